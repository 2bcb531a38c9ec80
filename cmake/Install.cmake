# `cmake --install build [--prefix DIR]` (or `make install PREFIX=DIR`): the program in bin/, its
# assets in share/rescue-run/assets (where the program looks first), and the desktop entry and icon
# where the desktop finds them.
include(GNUInstallDirs)
install(TARGETS rescue-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/rescue-run/assets)
install(FILES packaging/rescue-run.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/rescue-run.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
