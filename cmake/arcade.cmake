# Small helpers so that every folder declares its library and tests the same way.

# arcade_library(NAME SOURCES a.cpp ... DEPS lib ...)
function(arcade_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# arcade_test(NAME SOURCES a_test.cpp ... DEPS lib ...): one GoogleTest binary, registered with CTest.
function(arcade_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE ARCADE_ASSETS_DIR="${ARCADE_ASSETS_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# arcade_bench(NAME SOURCES a.cpp ... DEPS lib ...)
function(arcade_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE ARCADE_ASSETS_DIR="${ARCADE_ASSETS_DIR}")
endfunction()
