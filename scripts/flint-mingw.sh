#!/usr/bin/env bash
# MPFR and FLINT for 64-bit Windows, built with Debian's MinGW-w64 from
# Debian's own mpfr4 and flint sources (the host's libmpfr-dev and
# libflint-dev versions) on the GMP of scripts/gmp-mingw.sh, as DLLs: both are
# LGPL-3 (or later), and a shipped DLL is what lets a user replace them.
# Cached like GMP (scripts/mingw-cache.sh), keyed also by that GMP's folder;
# a few minutes to build.
#   scripts/flint-mingw.sh          builds them if needed, then prints the prefix
#   scripts/flint-mingw.sh --key    prints the cache folder without building
# The prefix has include/mpfr.h, include/flint/*.h, the import libraries in
# lib/, the DLLs in bin/ and mpfr.pc, flint.pc in lib/pkgconfig. GMP stays in
# its own prefix, which goes beside this one on CMAKE_PREFIX_PATH.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/scripts/mingw-cache.sh"

mpfr_source=$(installed_source libmpfr-dev mpfr4)
flint_source=$(installed_source libflint-dev flint)
gmp=$(TAVORETH_CACHE=$cache_root "$root/scripts/gmp-mingw.sh" "$@")
toolchain=$root/cmake/toolchains/x86_64-w64-mingw32.cmake

mpfr_options=(
  --host=x86_64-w64-mingw32
  --enable-shared --disable-static
)
# Generic x86-64 code, as GMP's: no POPCNT instruction (FLINT would otherwise
# find the building machine's processor has it), no BLAS, no NTL.
flint_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF -DWITH_NTL=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_CBLAS=ON
  -DHAS_FLAG_MPOPCNT=OFF -DFLINT_USES_POPCNT=OFF
  -DTAVORETH_MINGW_SHARED_RUNTIME=ON
)

folder=$(mingw_cache_folder flint-mingw "$mpfr_source $flint_source" \
  "$(basename "$gmp") ${mpfr_options[*]} -- ${flint_options[*]} -ffile-prefix-map=WORK=/tavoreth-build -Wl,--no-insert-timestamp")
build_flint() {
  local prefix=$1 work=$2
  local mpfr flint
  mpfr=$(mingw_cache_source "$mpfr_source" "$work/mpfr")
  flint=$(mingw_cache_source "$flint_source" "$work/flint")

  # The same DLLs wherever and whenever they are built, as GMP's.
  local same="-ffile-prefix-map=$work=/tavoreth-build"
  mkdir -p "$work/mpfr-build"
  (cd "$work/mpfr-build" &&
    "$mpfr/configure" --prefix="$prefix" "${mpfr_options[@]}" --with-gmp="$gmp" \
      CC="$mingw_cc $same" LDFLAGS=-Wl,--no-insert-timestamp &&
    make -j"$(mingw_cache_jobs)" && make install)

  cmake -S "$flint" -B "$work/flint-build" "${flint_options[@]}" \
    -DCMAKE_C_FLAGS="$same" -DCMAKE_CXX_FLAGS="$same" \
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix;$gmp" \
    -DGMP_INCLUDE_DIRS="$gmp/include" -DGMP_LIBRARIES="$gmp/lib/libgmp.dll.a" \
    -DMPFR_INCLUDE_DIRS="$prefix/include" -DMPFR_LIBRARIES="$prefix/lib/libmpfr.dll.a"
  cmake --build "$work/flint-build" --parallel "$(mingw_cache_jobs)"
  cmake --install "$work/flint-build"

  # FLINT 2.9 installs no pkg-config file (Debian's neither): this one lets a
  # build that asks pkg-config find it, as it finds GMP and MPFR.
  local version=${flint_source#*=}
  version=${version%%-*}
  mkdir -p "$prefix/lib/pkgconfig"
  cat > "$prefix/lib/pkgconfig/flint.pc" << END
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: FLINT
Description: Fast Library for Number Theory
Version: $version
Requires: gmp mpfr
Libs: -L\${libdir} -lflint
Cflags: -I\${includedir}
END
}

mingw_cache_main "$folder" build_flint "$@"
