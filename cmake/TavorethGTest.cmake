# GoogleTest for the tests. A native build uses the installed package; a cross
# build compiles Debian's GoogleTest sources for the target, as the installed
# libraries are built for the host.
if(CMAKE_CROSSCOMPILING)
  set(TAVORETH_GTEST_SOURCE_DIR /usr/src/googletest
      CACHE PATH "GoogleTest sources, built for the target of a cross build")
  if(NOT EXISTS ${TAVORETH_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TAVORETH_GTEST_SOURCE_DIR} "
                        "(Debian package googletest; scripts/install-deps.sh installs it)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TAVORETH_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  # GCC 12 reports std::string copies in its sources as overlapping memcpy (a
  # known false positive).
  target_compile_options(gtest PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
else()
  find_package(GTest REQUIRED)
endif()
