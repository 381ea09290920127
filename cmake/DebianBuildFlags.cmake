# Debian's hardening flags for every native Linux build, so the programs
# that the package ships (and the tests run) are built as Debian builds its
# own: stack protector, fortified functions, read-only relocations bound at
# start. dpkg-buildflags says which they are on this release; the build
# type keeps deciding optimisation and debug information.
# Sanitizer and fuzz builds keep their own flags (_FORTIFY_SOURCE gets in
# the sanitizers' way).
# TARVOLIN_DEBIAN_HARDENED says whether they were applied.
set(TARVOLIN_DEBIAN_HARDENED OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING
   AND NOT TARVOLIN_SANITIZE AND NOT TARVOLIN_FUZZ)
    find_program(TARVOLIN_DPKG_BUILDFLAGS dpkg-buildflags)
    if(TARVOLIN_DPKG_BUILDFLAGS)
        set(TARVOLIN_DEBIAN_HARDENED ON)
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${TARVOLIN_DPKG_BUILDFLAGS} --get ${kind}
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
            separate_arguments(flags UNIX_COMMAND "${flags}")
            list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
            if(kind STREQUAL "LDFLAGS")
                add_link_options(${flags})
            else()
                add_compile_options(${flags})
            endif()
        endforeach()
    endif()
endif()
