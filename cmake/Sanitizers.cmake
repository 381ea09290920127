# Sanitizer flags for the whole tree (TARVOLIN_SANITIZE)
#
# Every target, tests included, is built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Nothing is allowed to recover: a report stops
# the process with a failing status, so CTest sees it as a failed test.
if(TARVOLIN_SANITIZE)
    set(TARVOLIN_SANITIZER_FLAGS
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${TARVOLIN_SANITIZER_FLAGS})
    add_link_options(${TARVOLIN_SANITIZER_FLAGS})

    # The run-time side: every report aborts the test, leaks included. The
    # suppressions only name third-party libraries (see the file).
    set(TARVOLIN_TEST_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
        "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

    # tarvolin_test gives its tests these options itself. Tests registered
    # with a plain add_test (scripts that start the programs) get them from
    # CTest's own environment, which this file sets when CTest starts.
    set(environmentScript "${CMAKE_BINARY_DIR}/SanitizerEnvironment.cmake")
    set(assignments "")
    foreach(assignment IN LISTS TARVOLIN_TEST_ENVIRONMENT)
        string(REGEX MATCH "^([^=]+)=(.*)$" matched "${assignment}")
        string(APPEND assignments "set(ENV{${CMAKE_MATCH_1}} [==[${CMAKE_MATCH_2}]==])\n")
    endforeach()
    file(WRITE "${environmentScript}" "${assignments}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environmentScript}")
else()
    set(TARVOLIN_TEST_ENVIRONMENT "")
endif()
