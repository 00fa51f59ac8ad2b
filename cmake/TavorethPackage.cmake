# `make package`: one Debian package of the programs and their desktop files.
# Its dependencies are those of the binaries (dpkg-shlibdeps) plus what the
# program needs at run time but does not link: the form's font and Qt's
# translations. The desktop database and the icon cache are brought up to date
# by the triggers of desktop-file-utils and the icon theme; no maintainer
# scripts are needed.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavoreth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavoreth developers")
set(CPACK_PACKAGE_CONTACT "${TAVORETH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "solve a system of linear equations and show every elimination step")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavoreth solves a square system of linear equations by Gauss-Jordan
elimination, in a window with grids for the coefficients and the constant
terms, and shows the whole trace: every factor, every product and the
coefficient matrix after every single update. Every intermediate result
carries a 64-bit significand and every number is shown with 15 significant
digits.

solve-trace runs the same calculation from standard input, for scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVORETH_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-vlgothic, qt6-translations-l10n")
# CPack asks dpkg for the architecture, which is the build machine's; a cross
# build for 64-bit ARM makes Debian's arm64 package.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()

include(CPack)
