# SPDX-License-Identifier: MIT
# The command-line program, tested from outside: each test runs the built cheques-calc. The
# comparison with the window needs the window fixture, so they all link the ui test support.
cheques_add_tests(cli uitestsupport)
file(GLOB cli_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tst_*.cpp)
foreach(source ${cli_tests})
    get_filename_component(name ${source} NAME_WE)
    add_dependencies(${name} cheques-calc)
    target_compile_definitions(${name} PRIVATE CHEQUES_CALC="$<TARGET_FILE:cheques-calc>"
        CHEQUES_CALC_MANUAL_PAGE="${CHEQUES_CALC_MANUAL_PAGE}")
endforeach()
