#!/usr/bin/env bash
# Builds GMP again from the Windows sources archive alone, with no network
# (a network namespace of its own: needs root or user namespaces), in
# another folder, and compares its DLL with the one the Windows packages
# ship, byte for byte once both are stripped as the packages strip them (no
# time stamp; scripts/gmp-mingw.sh builds the same DLL wherever and whenever
# it runs).
# Part of `make test-windows`; about a minute.
set -euo pipefail
sources=$(realpath "$1")
zip=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tar -xJf "$sources" -C "$work"
tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
mkdir -p "$work/shipped"
(cd "$work/shipped" && cmake -E tar xf "$zip")
shipped=$(find "$work/shipped" -name libgmp-10.dll | head -1)
if [ -z "$shipped" ]; then
  echo "check-windows-sources: the zip ships no libgmp-10.dll" >&2
  exit 1
fi

start=$SECONDS
# The archive's own scripts, source packages and an empty cache: nothing
# comes from the network or from this machine's cache.
if ! prefix=$(cd "$tree" && TAVORETH_DEBIAN_SOURCES="$tree/debian" TAVORETH_CACHE="$work/cache" \
     unshare --net scripts/gmp-mingw.sh 2> "$work/build.log"); then
  echo "check-windows-sources: GMP did not build from the archive offline:" >&2
  tail -20 "$work/build.log" >&2
  exit 1
fi
built=$prefix/bin/libgmp-10.dll
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip --strip-unneeded -o "$work/built.dll" "$built"
if ! cmp -s "$work/built.dll" "$shipped"; then
  echo "check-windows-sources: the rebuilt libgmp-10.dll differs from the shipped one:" >&2
  cmp "$work/built.dll" "$shipped" >&2 || true
  exit 1
fi
echo "check-windows-sources: libgmp-10.dll rebuilt offline from the archive in" \
  "$((SECONDS - start)) s, the same $(stat -c %s "$shipped") bytes as shipped"
