# FLINT, for the exact side's solution, ranks and inverse: Debian's
# libflint-dev here and in the arm64 root, a MinGW build on the Windows
# build's CMAKE_PREFIX_PATH. Found by its header and library, so that a
# cross build finds the target's copy (the toolchains confine find_* to the
# target's roots); pkg-config only adds the directories a .pc file names.
# Tavoreth::Flint is the imported target.
if(TARGET Tavoreth::Flint)
  return()
endif()
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(TAVORETH_FLINT_PC QUIET flint)
endif()
find_path(TAVORETH_FLINT_INCLUDE_DIR flint/fmpz_mat.h HINTS ${TAVORETH_FLINT_PC_INCLUDE_DIRS})
find_library(TAVORETH_FLINT_LIBRARY NAMES flint HINTS ${TAVORETH_FLINT_PC_LIBRARY_DIRS})
if(NOT TAVORETH_FLINT_INCLUDE_DIR OR NOT TAVORETH_FLINT_LIBRARY)
  message(FATAL_ERROR "FLINT is not found (the exact side needs it): scripts/install-deps.sh "
    "installs libflint-dev; a cross build needs FLINT for its target on CMAKE_PREFIX_PATH, "
    "or TAVORETH_BUILD_EXACT=OFF.")
endif()
add_library(Tavoreth::Flint UNKNOWN IMPORTED)
set_target_properties(Tavoreth::Flint PROPERTIES
  IMPORTED_LOCATION "${TAVORETH_FLINT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TAVORETH_FLINT_INCLUDE_DIR}")
# A static FLINT brings its own dependencies to the link (a MinGW import
# library, .dll.a, does not).
if(TAVORETH_FLINT_LIBRARY MATCHES "\\.a$" AND NOT TAVORETH_FLINT_LIBRARY MATCHES "\\.dll\\.a$")
  find_library(TAVORETH_MPFR_LIBRARY NAMES mpfr REQUIRED)
  find_library(TAVORETH_GMP_LIBRARY NAMES gmp REQUIRED)
  set_property(TARGET Tavoreth::Flint PROPERTY INTERFACE_LINK_LIBRARIES
    "${TAVORETH_MPFR_LIBRARY};${TAVORETH_GMP_LIBRARY}")
endif()
