# SPDX-License-Identifier: MIT
# The Debian package (`make deb`): the files of dist/CMakeLists.txt under /usr, stripped, with
# the run-time libraries it needs found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME noctra)
set(CPACK_PACKAGE_CONTACT "Noctra maintainers <noctra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "minimal screen blanker that draws nothing but black")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Noctra covers the whole X screen with a black window and hides the pointer\n"
  "when the pointer has been still for longer than the wait time, or rests in\n"
  "the chosen corner of the screen. Moving the pointer out of the corner, or\n"
  "pressing a key, brings the desktop back. Meant for servers and machines where\n"
  "resources are too precious for animated savers.")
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
# One package of everything installed, with the documents only the package carries
# (dist/CMakeLists.txt).
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
