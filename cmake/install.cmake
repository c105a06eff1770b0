# Installing like any desktop application, and the Debian package.
#
#   bin/bquill, bin/bqtool
#   share/branchquill/opt/default/      the shipped defaults
#   share/applications/, share/metainfo/, share/mime/packages/,
#   share/icons/hicolor/                 the desktop's view of the program
#
# The program knows it is installed when its own folder has no
# opt/default/ and the data folder, found from the program's folder by the
# relative path below, has: so a prefix moved elsewhere as a whole still
# works, and a build folder (opt/default/ beside bquill) behaves as before.
include(GNUInstallDirs)

set(BQ_APP_ID org.branchquill.BranchQuill)
set(BQ_DATA_DIR ${CMAKE_INSTALL_DATADIR}/branchquill)
file(RELATIVE_PATH BQ_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/branchquill)
target_compile_definitions(bquill PRIVATE BQ_DATA_FROM_BIN="${BQ_DATA_FROM_BIN}" BQ_APP_ID="${BQ_APP_ID}")

install(TARGETS bquill bqtool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${BQ_SEED_DIR} DESTINATION ${BQ_DATA_DIR}/opt)

install(FILES data/${BQ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${BQ_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
configure_file(data/${BQ_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${BQ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${BQ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${BQ_ICON_SIZES})
  install(FILES data/icons/branchquill-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${BQ_APP_ID}.png)
endforeach()
install(FILES data/icons/branchquill.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${BQ_APP_ID}.svg)

# cpack -G DEB. The mime, desktop and icon caches are brought up to date by
# the triggers of the packages that own them; the package needs no scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME branchquill)
set(CPACK_PACKAGE_VENDOR "BranchQuill Project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "outliner notepad that keeps notes as trees of memos")
# Debian wants the long description in lines of fewer than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "BranchQuill is an outliner notepad with a Japanese user interface.
One document holds several notes shown as tabs; each note owns a tree of
memos, and a memo's text is read and edited in a memo view window beside
the tree or handed to an external text editor. A Search Pad finds text
across the notes, a Memo Pad keeps deleted memos and the clipboard's text,
and notes can be read and written as layered text.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://bq.example/")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "BranchQuill Project <maintainers@bq.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese interface needs a Japanese font (any of these will do) and
# Qt's Japanese translation for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
