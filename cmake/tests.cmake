find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB BQ_CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(bq_core_tests ${BQ_CORE_TEST_SOURCES})
target_link_libraries(bq_core_tests PRIVATE bq_core GTest::gtest GTest::gtest_main)
target_compile_definitions(bq_core_tests PRIVATE BQ_TEST_TOOL="$<TARGET_FILE:bqtool>")
add_dependencies(bq_core_tests bqtool)
gtest_discover_tests(bq_core_tests DISCOVERY_TIMEOUT 60)
