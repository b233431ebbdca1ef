# SPDX-License-Identifier: MIT
# Each fuzz target replays its corpus in the ordinary build: the target's own code under a main
# that feeds it every file of tests/fuzz/corpus/<corpus> once. No fuzzing here; a regression
# input kept in a corpus fails the test if its fault comes back.
set(cheques_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(cheques_fuzz_replays
    "fuzz_dbasefile dbase core"
    "fuzz_paradoxfile paradox core"
    "fuzz_indexfiles indexfiles core"
    "fuzz_bitmapfile bitmapfile ui"
    "fuzz_reportfile reportfile report"
    "fuzz_settingsfile settingsfile ui")
foreach(entry ${cheques_fuzz_replays})
    separate_arguments(entry)
    list(GET entry 0 target)
    list(GET entry 1 corpus)
    list(GET entry 2 library)
    add_executable(replay_${target} ${cheques_fuzz_dir}/${target}.cpp
                   ${cheques_fuzz_dir}/replaymain.cpp)
    target_include_directories(replay_${target} PRIVATE ${CMAKE_SOURCE_DIR} ${cheques_fuzz_dir})
    target_link_libraries(replay_${target} PRIVATE ${library})
    add_test(NAME ${target}_corpus
             COMMAND replay_${target} ${cheques_fuzz_dir}/corpus/${corpus})
    # Under AddressSanitizer an allocation the system refuses returns nothing, as it does
    # without it (a page may claim a string of gigabytes, which Qt's reader then gives up).
    set_tests_properties(${target}_corpus PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=allocator_may_return_null=1;LSAN_OPTIONS=suppressions=${cheques_fuzz_dir}/lsan.supp"
        TIMEOUT 600)
endforeach()
