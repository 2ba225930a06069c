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
    gtest_discover_tests(${name}
        PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()
