# Shared build settings: the warning set and the one helper that adds a test.

add_library(ostrel_warnings INTERFACE)
target_compile_options(ostrel_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(OSTREL_WERROR)
    target_compile_options(ostrel_warnings INTERFACE -Werror)
endif()

# ostrel_add_test(name SOURCES ... LIBS ... LABEL unit|integration|gui|corpus)
# Builds one GoogleTest program and registers each of its tests with CTest.
function(ostrel_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_LABEL)
        message(FATAL_ERROR "ostrel_add_test(${name}): LABEL is required")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock
                                          ostrel_warnings)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        OSTREL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
    # Tests keep their settings (dialog data, Qt's own) in the build folder, never in the
    # user's configuration folder.
    gtest_discover_tests(${name}
        PROPERTIES LABELS ${ARG_LABEL}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config"
        DISCOVERY_TIMEOUT 60)
endfunction()

# ostrel_add_fuzzer(name SOURCES ... LIBS ...)
# Builds one libFuzzer program (clang, OSTREL_FUZZ) into the tests folder, and registers a short
# run (30 s) on the fuzz regressions and the DXF corpus, with the DXF dictionary, as a unit test.
# New inputs go to the build's fuzz-work folder, never into the corpus.
function(ostrel_add_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ostrel_warnings)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-work)
    file(MAKE_DIRECTORY ${work})
    # The corpus seeds the run where it lies beside the checkout; a clone elsewhere starts from
    # the regressions alone, as libFuzzer stops at a seed folder that does not exist.
    set(seeds ${work} ${PROJECT_SOURCE_DIR}/tests/dxf/fuzz-regressions)
    if(IS_DIRECTORY "${OSTREL_DXF_CORPUS}")
        list(APPEND seeds ${OSTREL_DXF_CORPUS})
    endif()
    add_test(NAME ${name}_short
        COMMAND ${name} -max_total_time=30 -max_len=131072 -timeout=10 -rss_limit_mb=2048
                -dict=${PROJECT_SOURCE_DIR}/tests/dxf/dxf.dict ${seeds})
    set_tests_properties(${name}_short PROPERTIES LABELS unit TIMEOUT 300)
endfunction()
