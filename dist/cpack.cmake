# SPDX-License-Identifier: MIT
# The Debian package (`make deb`): the files of dist/CMakeLists.txt under /usr, stripped, with
# the run-time libraries it needs found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noctra)
set(CPACK_PACKAGE_CONTACT "Noctra maintainers <noctra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "minimal screen blanker that draws nothing but black")
set(CPACK_PACKAGE_DESCRIPTION
  "Noctra covers the whole X screen with a black window and hides the pointer when the pointer\n"
  "has been still for longer than the wait time, or rests in the chosen corner of the screen.\n"
  "Moving the pointer out of the corner, or pressing a key, brings the desktop back. Meant for\n"
  "servers and machines where resources are too precious for animated savers.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
