#!/usr/bin/env bash
# Builds the Debian package from a release build and checks it as a user and
# Debian's tools see it: the files it holds and their owners and modes, its
# dependencies, the compressed files, lintian, the stripped programs, and the
# solve-trace unpacked from it solving the sample (through the emulator given,
# for a cross build).
# Usage: package_test.sh BUILD_DIR SOURCE_DIR [EMULATOR ...]
set -euo pipefail
build="$1"
source="$2"
shift 2
emulator=("$@")
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/tavoreth_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one tavoreth_*.deb, found: ${debs[*]}"
deb="${debs[0]}"

# dpkg-deb -c: mode owner/group size date time path
dpkg-deb -c "$deb" > "$work/contents"
awk '$1 !~ /^d/ { print $6 }' "$work/contents" | sort > "$work/files"
diff -u "$here/expected-files.txt" "$work/files" || fail "the package holds other files than expected"
awk '$2 != "root/root" { print }' "$work/contents" | grep . && fail "files not owned by root"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$work/contents" | grep . && fail "directory modes"
awk '$1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print }
     $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { print }' "$work/contents" |
  grep . && fail "file modes"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in fonts-vlgothic qt6-translations-l10n libqt6widgets6 libgmp10 libflint17 libc6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

# gzip -n leaves the time stamp (bytes 4 to 7) zero, so the package is reproducible.
for gz in usr/share/man/man1/tavoreth.1.gz usr/share/man/man1/solve-trace.1.gz \
          usr/share/doc/tavoreth/changelog.gz; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./$gz" > "$work/file.gz"
  gzip -t "$work/file.gz" || fail "$gz is not gzip"
  [ "$(od -An -tx1 -j4 -N4 "$work/file.gz" | tr -d ' ')" = 00000000 ] || fail "$gz has a time stamp"
done

lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
  { cat "$work/lintian" >&2; fail "lintian reports errors or warnings"; }

dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/*; do
  if readelf -S "$program" | grep -qF .symtab; then fail "$(basename "$program") is not stripped"; fi
done
LC_ALL=C "${emulator[@]}" "$work/root/usr/bin/solve-trace" < "$source/tests/data/traces/sample.in" > "$work/sample.out" ||
  fail "the unpacked solve-trace failed"
diff -u "$source/tests/data/traces/sample.out" "$work/sample.out" || fail "the unpacked solve-trace"
echo "package_test: $(basename "$deb") ok"
