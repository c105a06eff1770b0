find_package(Qt6 REQUIRED COMPONENTS Widgets)

# UI sources: the "ui/" subfolder of every layout folder, the main window in
# app/ and the Qt side of the platform layer.
set(BQ_UI_SOURCES)
foreach(dir ${BQ_LAYOUT_DIRS})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/ui/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/ui/*.h)
  list(APPEND BQ_UI_SOURCES ${_src})
endforeach()
file(GLOB _app CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/host/*.h)
list(REMOVE_ITEM _app ${CMAKE_SOURCE_DIR}/app/main.cpp)
file(GLOB _platform CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/ui/*.cpp ${CMAKE_SOURCE_DIR}/platform/ui/*.h)
# A part with a POSIX implementation has a null one for other systems.
if(BQ_PLATFORM STREQUAL "posix")
  list(FILTER _platform EXCLUDE REGEX "/endrequests_null\\.cpp$")
else()
  list(FILTER _platform EXCLUDE REGEX "_posix\\.cpp$")
endif()
list(APPEND BQ_UI_SOURCES ${_app} ${_platform})

add_library(bq_ui STATIC ${BQ_UI_SOURCES})
target_link_libraries(bq_ui PUBLIC bq_core Qt6::Widgets)
set_target_properties(bq_ui PROPERTIES AUTOMOC ON)

# The program's icon in every drawn size, as ":/icons/<size>.png".
set(BQ_ICON_SIZES 16 32 48 64 128 256)
set(_icons)
foreach(size ${BQ_ICON_SIZES})
  set(_png ${CMAKE_SOURCE_DIR}/data/icons/branchquill-${size}.png)
  set_source_files_properties(${_png} PROPERTIES QT_RESOURCE_ALIAS ${size}.png)
  list(APPEND _icons ${_png})
endforeach()
qt_add_resources(bq_ui bq_icons PREFIX /icons FILES ${_icons})

# The hot key and the external editor's window on an X server; without the
# X libraries the null hot key and the portable desktop serve alone.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(BQ_XCB IMPORTED_TARGET xcb xcb-xtest xcb-keysyms)
endif()
if(BQ_XCB_FOUND)
  file(GLOB _x11 CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/ui/x11/*.cpp ${CMAKE_SOURCE_DIR}/platform/ui/x11/*.h)
  target_sources(bq_ui PRIVATE ${_x11})
  target_compile_definitions(bq_ui PRIVATE BQ_HAVE_X11)
  target_link_libraries(bq_ui PUBLIC PkgConfig::BQ_XCB)
  set(BQ_HAVE_X11 ON)
else()
  message(STATUS "xcb, xcb-xtest or xcb-keysyms not found: no hot key, no editor windows")
endif()

add_executable(bquill app/main.cpp)
target_link_libraries(bquill PRIVATE bq_ui)

# The default settings folder beside the program, written by our own tool so
# that it always matches the code.
set(BQ_SEED_DIR ${CMAKE_BINARY_DIR}/opt/default)
add_custom_command(
  OUTPUT ${BQ_SEED_DIR}/outline.dat ${BQ_SEED_DIR}/icon.ini ${BQ_SEED_DIR}/key.ini ${BQ_SEED_DIR}/icon.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BQ_SEED_DIR}
  COMMAND bqtool seed ${BQ_SEED_DIR}
  DEPENDS bqtool
  COMMENT "Writing the default settings folder")
add_custom_target(bq_seed ALL DEPENDS ${BQ_SEED_DIR}/outline.dat)
add_dependencies(bquill bq_seed)

include(cmake/install.cmake)
