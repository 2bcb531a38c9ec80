# `cmake --install build --prefix P`: P/bin/rescue-run, P/share/rescue-run/assets, the launcher entry
# P/share/applications/rescue-run.desktop and the icon under P/share/icons/hicolor/<N>x<N>/apps.
include(GNUInstallDirs)

# The installed program finds its assets by this path from its own folder; run from the build
# folder it keeps the source tree's.
file(RELATIVE_PATH RESCUE_INSTALLED_ASSETS "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/rescue-run/assets")
target_compile_definitions(rescue_app PRIVATE RESCUE_INSTALLED_ASSETS="${RESCUE_INSTALLED_ASSETS}"
  RESCUE_BUILD_EXE_DIR="$<TARGET_FILE_DIR:rescue-run>")

install(TARGETS rescue-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rescue-run/assets)

# The icon is drawn by tools/icongen at build time.
set(RESCUE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(RESCUE_ICON_FILES "")
foreach(size 48 64 128 256)
  list(APPEND RESCUE_ICON_FILES ${RESCUE_ICON_DIR}/${size}x${size}/rescue-run.png)
  install(FILES ${RESCUE_ICON_DIR}/${size}x${size}/rescue-run.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${RESCUE_ICON_FILES}
  COMMAND icongen ${RESCUE_ICON_DIR}
  DEPENDS icongen
  COMMENT "Drawing the launcher icon")
add_custom_target(rescue-icons ALL DEPENDS ${RESCUE_ICON_FILES})

# The launcher names the program by its installed path, known only at install time (--prefix).
install(CODE "set(RESCUE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(RESCUE_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
set(RESCUE_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/dist/rescue-run.desktop.in\")
set(RESCUE_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/dist/rescue-run.desktop\")")
install(SCRIPT cmake/InstallDesktopEntry.cmake)
