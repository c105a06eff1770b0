find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB BQ_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  add_executable(bq_bench ${BQ_BENCH_SOURCES})
  target_link_libraries(bq_bench PRIVATE bq_core benchmark::benchmark benchmark::benchmark_main)
else()
  message(STATUS "Google Benchmark not found: bq_bench is not built")
endif()

# The same figures for the real window, on Qt's offscreen platform.
if(benchmark_FOUND AND BQ_BUILD_UI)
  file(GLOB BQ_UI_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/ui/*.cpp)
  add_executable(bq_ui_bench ${BQ_UI_BENCH_SOURCES})
  target_link_libraries(bq_ui_bench PRIVATE bq_ui benchmark::benchmark)
endif()

# Start-up of the whole program on a note file: time to idle and peak memory.
if(BQ_BUILD_UI AND UNIX)
  add_executable(bq_startup_bench ${CMAKE_SOURCE_DIR}/bench/startup/startup_bench.cpp)
  target_compile_definitions(bq_startup_bench PRIVATE BQ_PROGRAM="$<TARGET_FILE:bquill>" BQ_TOOL="$<TARGET_FILE:bqtool>")
  add_dependencies(bq_startup_bench bquill bqtool)
endif()

# The Search Pad in the real window: Enter to the painted hit list, beside grep.
if(benchmark_FOUND AND BQ_BUILD_UI)
  add_executable(bq_searchpad_bench ${CMAKE_SOURCE_DIR}/bench/searchpad/searchpad_bench.cpp)
  target_link_libraries(bq_searchpad_bench PRIVATE bq_ui benchmark::benchmark)
endif()

# Typing in the memo view: a key press in a 2 MB memo beside a small one.
if(BQ_BUILD_UI)
  add_executable(bq_typing_bench ${CMAKE_SOURCE_DIR}/bench/typing/typing_bench.cpp)
  target_link_libraries(bq_typing_bench PRIVATE bq_ui)
endif()

# Big text in the memo view: a 1 MB unbreakable line and a 1,000,000-line
# memo selected, each beside a reference of the same run.
if(BQ_BUILD_UI)
  add_executable(bq_bigtext_bench ${CMAKE_SOURCE_DIR}/bench/bigtext/bigtext_bench.cpp)
  target_link_libraries(bq_bigtext_bench PRIVATE bq_ui)
endif()

# Big clipboard texts from another program (xclip, under an X server): the
# clipboard category following them, a paste of 50 MB, and the program
# started while 50 MB are on the clipboard.
if(BQ_BUILD_UI AND UNIX)
  add_executable(bq_clipboard_bench ${CMAKE_SOURCE_DIR}/bench/clipboard/clipboard_bench.cpp)
  target_link_libraries(bq_clipboard_bench PRIVATE bq_ui)
  target_compile_definitions(bq_clipboard_bench PRIVATE BQ_PROGRAM="$<TARGET_FILE:bquill>")
  add_dependencies(bq_clipboard_bench bquill)
endif()

# A 1,000,000-memo document in the real window: reading, the first and later
# searches, and saving, each beside a floor of the same run.
if(BQ_BUILD_UI AND UNIX)
  add_executable(bq_million_bench ${CMAKE_SOURCE_DIR}/bench/million/million_bench.cpp)
  target_link_libraries(bq_million_bench PRIVATE bq_ui)
endif()
