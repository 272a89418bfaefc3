# `cmake --install` and the Debian package: the Linux layout, with the game's
# data where Application::resourceDir() looks for it from bin/heartline:
#   bin/heartline
#   share/heartline/{artworks,content,java/classes,promo}
#   share/applications/com.lumivorex.heartline.desktop
#   share/icons/hicolor/<size>/apps/heartline.png, scalable/apps/heartline.svg
#   share/metainfo/com.lumivorex.heartline.metainfo.xml
include(GNUInstallDirs)
set(HEARTLINE_APP_ID com.lumivorex.heartline)
set(data_dir ${CMAKE_INSTALL_DATADIR}/heartline)

install(TARGETS heartline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The route maps and the contact sheet are for reviewers, not for players.
install(DIRECTORY ${CMAKE_BINARY_DIR}/artworks/ DESTINATION ${data_dir}/artworks
  PATTERN routes EXCLUDE PATTERN contact_sheet.png EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/content/ DESTINATION ${data_dir}/content)
install(DIRECTORY ${HEARTLINE_JAVA_CLASSES}/ DESTINATION ${data_dir}/java/classes)
install(DIRECTORY ${CMAKE_BINARY_DIR}/promo/ DESTINATION ${data_dir}/promo)
install(FILES ${CMAKE_SOURCE_DIR}/install/${HEARTLINE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/install/${HEARTLINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB in the build folder makes heartline_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME heartline)
set(CPACK_PACKAGE_VENDOR Lumivorex)
set(CPACK_PACKAGE_CONTACT "Lumivorex <games@lumivorex.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chat-romance game: partners whose messages arrive in their own time")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Beside what the executable links: the libraries it opens while running
# (the sound mixer, libcurl), the Java side's VM, and the faces the fonts/
# links of the artworks point at.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-mixer-2.0-0, libcurl4, openjdk-17-jre-headless, fonts-noto-cjk")
# Colour emoji, reminders on the desktop, links opened in the browser, the route maps' pictures.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, libnotify-bin, xdg-utils, librsvg2-bin")
include(CPack)
