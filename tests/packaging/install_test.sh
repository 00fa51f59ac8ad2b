#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: everything lands under the
# prefix, and no installed file holds a path of the build or source tree
# (no RPATH, no generated path).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" > /dev/null
[ -x "$prefix/usr/bin/tavoreth" ] && [ -x "$prefix/usr/bin/solve-trace" ] ||
  fail "the programs are not in $prefix/usr/bin"
while read -r installed; do
  [[ "$installed" == "$prefix/usr/"* ]] || fail "installed outside the prefix: $installed"
done < "$build/install_manifest.txt"

# Man pages and the changelog are compressed, so look inside them too.
for tree in "$build" "$source"; do
  if grep -rlF "$tree" "$prefix"; then fail "installed files name $tree"; fi
  for gz in $(find "$prefix" -name '*.gz'); do
    if zcat "$gz" | grep -qF "$tree"; then fail "$gz names $tree"; fi
  done
done
for program in "$prefix"/usr/bin/*; do
  if readelf -d "$program" | grep -E 'RPATH|RUNPATH'; then fail "$program has a run path"; fi
done
echo "install_test: $(wc -l < "$build/install_manifest.txt") files ok"
