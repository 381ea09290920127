# tarvolin_windows_resources(<target> LANGUAGE <LANGID in hex> DESCRIPTION <text> [ICON <file>])
# Gives a Windows program what Windows shows and asks of it: the version
# resource (product, version, company, description; Explorer's properties,
# the Task Manager) in the language of its texts, the application manifest
# (packaging/windows/program.manifest.in) and, with ICON, its icon.
function(tarvolin_windows_resources target)
    cmake_parse_arguments(ARG "" "LANGUAGE;DESCRIPTION;ICON" "" ${ARGN})
    set(TARVOLIN_RC_NAME ${target})
    set(TARVOLIN_RC_LANGUAGE ${ARG_LANGUAGE})
    set(TARVOLIN_RC_DESCRIPTION ${ARG_DESCRIPTION})
    # The holder of the licence is the company.
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE holderLine REGEX "^Copyright \\(c\\) ")
    string(REGEX REPLACE "^Copyright \\(c\\) " "" TARVOLIN_RC_COPYRIGHT "${holderLine}")
    string(REGEX REPLACE "^[0-9, -]+ " "" TARVOLIN_RC_COMPANY "${TARVOLIN_RC_COPYRIGHT}")
    set(TARVOLIN_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    string(REPLACE "." "," TARVOLIN_RC_VERSION_COMMAS ${TARVOLIN_RC_VERSION_DOTS})
    set(TARVOLIN_RC_ICON "")
    if(ARG_ICON)
        set(TARVOLIN_RC_ICON "1 ICON \"${ARG_ICON}\"")
    endif()
    set(TARVOLIN_RC_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${TARVOLIN_RC_MANIFEST} @ONLY)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${TARVOLIN_RC_MANIFEST};${ARG_ICON}")
endfunction()
