# SPDX-License-Identifier: MIT
# The installed program and the Debian package: an install into a temporary prefix started as a
# new user would start it, the package's contents and lintian's verdict, and the desktop files
# checked by the desktop's own validators. Each works in temporary folders only.
set(cheques_packaging_tests ${CMAKE_CURRENT_LIST_DIR})

# A missing tool fails its test with the package to install, rather than skipping it.
function(cheques_packaging_test name tool package)
    find_program(tool_path ${tool})
    if(tool_path)
        add_test(NAME ${name} COMMAND ${ARGN})
    else()
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo
            "${tool} is missing: install ${package} (tools/install-deps)")
        set_tests_properties(${name} PROPERTIES WILL_FAIL ON) # the echo's success is the failure
    endif()
    unset(tool_path CACHE)
endfunction()

cheques_packaging_test(packaging_desktop_entry desktop-file-validate desktop-file-utils
    desktop-file-validate ${CMAKE_SOURCE_DIR}/packaging/cheques.desktop)
cheques_packaging_test(packaging_appstream appstreamcli appstream
    appstreamcli validate --no-net --pedantic ${CHEQUES_METAINFO})
cheques_packaging_test(packaging_manual_pages man man-db
    bash ${cheques_packaging_tests}/manualpages.sh ${CHEQUES_MANUAL_PAGES})
cheques_packaging_test(packaging_install bash bash
    bash ${cheques_packaging_tests}/install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
    ${CHEQUES_APPSTREAM_ID})
cheques_packaging_test(packaging_deb lintian lintian
    bash ${cheques_packaging_tests}/deb.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
    ${PROJECT_VERSION} ${CHEQUES_APPSTREAM_ID})
set_tests_properties(packaging_desktop_entry packaging_appstream packaging_manual_pages
    packaging_install packaging_deb PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" TIMEOUT 600)
# Both run the build's install script, which notes what it installed in the build folder.
set_tests_properties(packaging_install packaging_deb PROPERTIES RESOURCE_LOCK cheques_install)
