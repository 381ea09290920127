# tarvolin_test(<name> [WINE_DISPLAY] [LIBS <lib>...])
# Builds <name>.cpp from the calling folder into a QtTest executable and
# registers it with CTest in a pinned, display-less environment.
# WINE_DISPLAY: under Wine (the emulator tools/windows/test.sh sets) the test
# runs on the run's virtual display (TARVOLIN_WINE_DISPLAY), the one Wine's
# desktop is on, as Wine draws a console's screen and a message box only on
# a display; Qt still runs offscreen. Run alone, as what it starts shows on
# the desktop every test shares.
function(tarvolin_test name)
    cmake_parse_arguments(ARG "WINE_DISPLAY" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(WIN32)
        # A static Qt links only its default platform plugin into a program;
        # the tests need offscreen as well (it goes only into tests that use
        # QtGui).
        if(NOT QT6_IS_SHARED_LIBS_BUILD)
            qt_import_plugins(${name} INCLUDE Qt6::QOffscreenIntegrationPlugin)
        endif()
        # The Czech setting of Windows: the ANSI code page is Windows-1250.
        # Wine derives it from LANG, and hands a variable QT_X to the program
        # only as WINEQT_X; Windows itself ignores both.
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WINEQT_QPA_PLATFORM=offscreen;LC_ALL=cs_CZ.UTF-8;LANG=cs_CZ.UTF-8;LANGUAGE=;TZ=UTC")
    else()
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=;TZ=UTC")
    endif()
    # Sanitizer run-time options, empty unless TARVOLIN_SANITIZE is on.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${TARVOLIN_TEST_ENVIRONMENT})
    if(ARG_WINE_DISPLAY AND CMAKE_CROSSCOMPILING_EMULATOR AND TARVOLIN_WINE_DISPLAY)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "DISPLAY=${TARVOLIN_WINE_DISPLAY}")
        set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
    endif()
endfunction()
