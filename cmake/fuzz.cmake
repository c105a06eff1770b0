if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BQ_BUILD_FUZZ needs clang (CXX=clang++)")
endif()

# Coverage for the fuzzer's guidance in everything the targets call.
target_compile_options(bq_core PRIVATE -fsanitize=fuzzer-no-link)

# Seed inputs, each made by the program's own writers.
add_executable(bq_fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds.cpp)
target_link_libraries(bq_fuzz_seeds PRIVATE bq_core)
set(BQ_FUZZ_CORPUS ${CMAKE_BINARY_DIR}/fuzz/corpus)
add_custom_command(
  OUTPUT ${BQ_FUZZ_CORPUS}/.written
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BQ_FUZZ_CORPUS}
  COMMAND bq_fuzz_seeds ${BQ_FUZZ_CORPUS}
  COMMAND ${CMAKE_COMMAND} -E touch ${BQ_FUZZ_CORPUS}/.written
  DEPENDS bq_fuzz_seeds
  COMMENT "Writing the fuzz targets' seed inputs")
add_custom_target(bq_fuzz_corpus ALL DEPENDS ${BQ_FUZZ_CORPUS}/.written)

# Each target also runs under CTest for a fixed number of inputs from its
# seeds, the way CI runs them; what it finds besides goes to a scratch
# folder, never among the seeds.
set(BQ_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target tries under CTest")
file(GLOB BQ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${BQ_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE bq_core)
  add_dependencies(${name} bq_fuzz_corpus)
  if(BQ_BUILD_TESTS)
    set(scratch ${CMAKE_BINARY_DIR}/fuzz/scratch/${name})
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME fuzz.${name}
      COMMAND $<TARGET_FILE:${name}> -runs=${BQ_FUZZ_RUNS} -seed=1 -max_len=4096
              -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/ ${scratch} ${BQ_FUZZ_CORPUS}/${name})
  endif()
endforeach()
