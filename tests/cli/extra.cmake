# SPDX-License-Identifier: MIT
# The command-line program, tested from outside: each test runs the built cheques-calc. The
# comparison with the window needs the window fixture, so they all link the ui test support.
set(cli_tests tst_clicalc tst_cliwindow)
cheques_add_tests(cli uitestsupport ${cli_tests})
foreach(name ${cli_tests})
    add_dependencies(${name} cheques-calc)
    target_compile_definitions(${name} PRIVATE CHEQUES_CALC="$<TARGET_FILE:cheques-calc>"
        CHEQUES_CALC_MANUAL_PAGE="${CHEQUES_CALC_MANUAL_PAGE}")
endforeach()
