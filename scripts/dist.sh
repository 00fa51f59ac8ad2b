#!/usr/bin/env bash
# The source archive published beside the packages: tavoreth-<version>.tar.gz,
# every file of the commit checked out, under one folder tavoreth-<version>/.
# gzip, not xz, so that a minimal Debian unpacks it with what it has (tar and
# gzip are essential there; xz-utils is not). The archive is the commit, not
# the work tree: changes not committed are left out, and said so.
#   scripts/dist.sh [DESTINATION_FOLDER]    (default: the project's folder)
set -euo pipefail
project="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
destination="$(cd "${1:-$project}" && pwd)"
fail() { echo "dist: $*" >&2; exit 1; }

cd "$project"
git rev-parse --is-inside-work-tree > /dev/null 2>&1 ||
  fail "needs a git clone: an unpacked source archive already is the source"
version="$(sed -n 's/^project(Tavoreth VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "dist: changes not committed are not in the archive" >&2
fi

name="tavoreth-$version"
archive="$destination/$name.tar.gz"
partial="$archive.partial"
trap 'rm -f "$partial"' EXIT
# gzip -n: no name or time stamp in the header, so the same commit gives the
# same bytes (git archive dates the files by the commit).
git archive --format=tar --prefix="$name/" HEAD | gzip -9n > "$partial" ||
  fail "could not write $partial"
gzip -t "$partial" || fail "$partial is not a whole gzip file"
mv -f "$partial" "$archive" || fail "could not rename $partial to $archive"
echo "$archive"
