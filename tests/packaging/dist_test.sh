#!/usr/bin/env bash
# make dist's source archive, made from a throwaway clone of this one: it holds
# exactly the commit's files under tavoreth-<version>/, leaves out (and says
# so) a change not committed, comes out byte for byte the same twice, and
# when it cannot be written fails with a message, leaving no archive.
# Usage: dist_test.sh SOURCE_DIR
set -euo pipefail
source="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "dist_test: $*" >&2; exit 1; }

git clone -q --no-hardlinks "$source" "$work/clone"
clone="$work/clone"
version="$(sed -n 's/^project(Tavoreth VERSION \([0-9.]*\) .*/\1/p' "$clone/CMakeLists.txt")"
archive="tavoreth-$version.tar.gz"

echo "not committed" >> "$clone/README.md"
mkdir "$work/first" "$work/second"
"$clone/scripts/dist.sh" "$work/first" > "$work/out" 2> "$work/err" || { cat "$work/err" >&2; fail "dist.sh failed"; }
[ "$(cat "$work/out")" = "$work/first/$archive" ] || fail "dist.sh names $(cat "$work/out"), not $work/first/$archive"
grep -q 'not committed' "$work/err" || fail "dist.sh does not say that a change is left out"

tar -tzf "$work/first/$archive" | grep -v '/$' | sort > "$work/archived"
git -C "$clone" ls-files | sed "s|^|tavoreth-$version/|" | sort > "$work/committed"
diff -u "$work/committed" "$work/archived" || fail "the archive holds other files than the commit"
tar -xzf "$work/first/$archive" -C "$work" "tavoreth-$version/README.md"
cmp -s "$work/tavoreth-$version/README.md" <(git -C "$clone" show HEAD:README.md) ||
  fail "the archive's README.md is not the commit's"

"$clone/scripts/dist.sh" "$work/second" > /dev/null 2>&1 || fail "dist.sh failed a second time"
cmp -s "$work/first/$archive" "$work/second/$archive" || fail "two archives of one commit differ"

# A folder where the archive is written first makes the write fail.
mkdir "$work/blocked" "$work/blocked/$archive.partial"
if "$clone/scripts/dist.sh" "$work/blocked" > /dev/null 2> "$work/err"; then
  fail "dist.sh succeeded where it could not write"
fi
grep -q 'could not write' "$work/err" || { cat "$work/err" >&2; fail "dist.sh's failure does not say what failed"; }
[ ! -e "$work/blocked/$archive" ] || fail "a failed dist.sh left $archive"
echo "dist_test: ok"
