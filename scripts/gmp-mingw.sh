#!/usr/bin/env bash
# GMP with its C++ interface (gmpxx) for 64-bit Windows, built with Debian's
# MinGW-w64 from Debian's own gmp source (the host's libgmp-dev version), as
# DLLs: GMP is LGPL-3 (or GPL-2), and a shipped DLL is what lets a user
# replace it. Cached like Qt (scripts/mingw-cache.sh); about a minute to build.
#   scripts/gmp-mingw.sh          builds GMP if needed, then prints its prefix
#   scripts/gmp-mingw.sh --key    prints the cache folder without building
# The prefix has include/gmp.h, gmpxx.h, the import libraries in lib/, the
# DLLs in bin/ and gmp.pc, gmpxx.pc in lib/pkgconfig.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/scripts/mingw-cache.sh"

gmp_source=$(installed_source libgmp-dev gmp)

# Generic x86-64 code (no tuning for the building machine's processor), as the
# DLL runs on any 64-bit Windows.
configure_options=(
  --host=x86_64-w64-mingw32
  --enable-cxx --enable-shared --disable-static
)

# The build's folder is mapped to one name, and the link leaves out the time.
reproducible='-ffile-prefix-map=WORK=/tavoreth-build -Wl,--no-insert-timestamp'
folder=$(mingw_cache_folder gmp-mingw "$gmp_source" "${configure_options[*]} $reproducible")
build_gmp() {
  local prefix=$1 work=$2
  if ! command -v m4 > /dev/null; then
    echo "gmp-mingw: m4 is missing (Debian's m4)" >&2
    exit 1
  fi
  local source
  source=$(mingw_cache_source "$gmp_source" "$work")
  # Debian's tarball has no doc/ (its manual is not free); Debian's own patch
  # drops it from configure.ac and Makefile.am and regenerates both. The same
  # two edits on the generated files spare the autotools.
  sed -i 's| doc/Makefile | |' "$source/configure"
  sed -i 's|^\(SUBDIRS = .*\) doc$|\1|' "$source/Makefile.in"
  mkdir -p "$work/build"
  cd "$work/build"
  # The same DLLs wherever they are built (the cache's folder is in the
  # source file names GMP's checks print) and whenever (no link time stamp),
  # so that a build from the sources archive can be compared byte for byte.
  local same="-ffile-prefix-map=$work=/tavoreth-build"
  "$source/configure" --prefix="$prefix" "${configure_options[@]}" \
    CC="$mingw_cc $same" CXX="$mingw_cxx $same" LDFLAGS=-Wl,--no-insert-timestamp
  make -j"$(mingw_cache_jobs)"
  make install
}

mingw_cache_main "$folder" build_gmp "$@"
