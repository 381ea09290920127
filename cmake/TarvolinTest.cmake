# tarvolin_test(<name> [LIBS <lib>...])
# Builds <name>.cpp from the calling folder into a QtTest executable and
# registers it with CTest in a pinned, display-less environment.
function(tarvolin_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;LANGUAGE=;TZ=UTC")
    # Sanitizer run-time options, empty unless TARVOLIN_SANITIZE is on.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${TARVOLIN_TEST_ENVIRONMENT})
endfunction()
