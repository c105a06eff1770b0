find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB BQ_CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(bq_core_tests ${BQ_CORE_TEST_SOURCES})
target_link_libraries(bq_core_tests PRIVATE bq_core GTest::gtest GTest::gtest_main)
target_compile_definitions(bq_core_tests PRIVATE BQ_TEST_TOOL="$<TARGET_FILE:bqtool>")
add_dependencies(bq_core_tests bqtool)
gtest_discover_tests(bq_core_tests DISCOVERY_TIMEOUT 60)

# UI tests drive the real windows on Qt's offscreen platform: no display needed.
if(BQ_BUILD_UI)
  file(GLOB BQ_UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp ${CMAKE_SOURCE_DIR}/tests/ui/*.h)
  add_executable(bq_ui_tests ${BQ_UI_TEST_SOURCES})
  # Qt's test library sends key events the way the window system does,
  # shortcuts first, which the key-binding tests rely on.
  find_package(Qt6 REQUIRED COMPONENTS Test)
  target_link_libraries(bq_ui_tests PRIVATE bq_ui GTest::gtest Qt6::Test)
  set_target_properties(bq_ui_tests PROPERTIES AUTOMOC ON)
  target_compile_definitions(bq_ui_tests PRIVATE BQ_SEED_DIR="${BQ_SEED_DIR}")
  add_dependencies(bq_ui_tests bq_seed)
  gtest_discover_tests(bq_ui_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/runtime"
    DISCOVERY_EXTRA_ARGS "" )

  # The X11 tests need an X server (ctest runs under xvfb-run) and take its
  # keyboard and focus, so they run one at a time; without a display they
  # skip themselves.
  if(BQ_HAVE_X11)
    add_executable(bq_fake_editor tests/x11/fakeeditor.cpp)
    target_link_libraries(bq_fake_editor PRIVATE PkgConfig::BQ_XCB)
    file(GLOB BQ_X11_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/x11/*_test.cpp
         ${CMAKE_SOURCE_DIR}/tests/x11/main.cpp ${CMAKE_SOURCE_DIR}/tests/x11/*.h)
    add_executable(bq_x11_tests ${BQ_X11_TEST_SOURCES})
    target_link_libraries(bq_x11_tests PRIVATE bq_ui GTest::gtest PkgConfig::BQ_XCB)
    set_target_properties(bq_x11_tests PROPERTIES AUTOMOC ON)
    target_compile_definitions(bq_x11_tests PRIVATE BQ_SEED_DIR="${BQ_SEED_DIR}"
                               BQ_FAKE_EDITOR="$<TARGET_FILE:bq_fake_editor>")
    add_dependencies(bq_x11_tests bq_seed bq_fake_editor)
    gtest_discover_tests(bq_x11_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/runtime" RESOURCE_LOCK x11_display)
  endif()
endif()

# The installed program as a desktop sees it, and the Debian package.
if(BQ_BUILD_UI)
  foreach(kind prefix deb)
    add_test(NAME install_${kind} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${kind} ${CMAKE_BINARY_DIR})
    set_tests_properties(install_${kind} PROPERTIES TIMEOUT 600)
  endforeach()
endif()

# OPML and Markdown exchanged with pandoc; skipped where pandoc is missing.
add_test(NAME interchange.pandoc COMMAND bash ${CMAKE_SOURCE_DIR}/tests/interchange/pandoc_check.sh $<TARGET_FILE:bqtool>)
set_tests_properties(interchange.pandoc PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
