#!/usr/bin/env bash
# The Windows packages of a windows build (`make package-windows`): a portable
# folder, zipped as tavoreth-<version>-windows-x86_64.zip, the same folder
# as an NSIS installer, tavoreth-<version>-setup.exe, and the source of what
# they ship built from source, tavoreth-<version>-windows-sources.tar.xz
# (Debian's source packages of Qt and GMP and the scripts that built them),
# all in the project root.
#   scripts/package-windows.sh [BUILD_DIR]    (default build/windows)
# The folder holds the two programs, every DLL they load that Windows does not
# provide (Qt's, the MinGW runtime's, GMP's where the window uses it), Qt's
# windows platform and style plugins and its translations, qt.conf, and the
# documents and licences, as text files with Windows line ends.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/scripts/mingw-cache.sh"
build=$(realpath "${1:-$root/build/windows}")
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

version=$(cache_value CMAKE_PROJECT_VERSION)
# The compiler of cmake/toolchains/x86_64-w64-mingw32.cmake.
compiler=x86_64-w64-mingw32-g++-posix
IFS=';' read -r -a prefixes <<< "$(cache_value CMAKE_PREFIX_PATH)"
qt=
for prefix in "${prefixes[@]}"; do
  [ -f "$prefix/bin/Qt6Core.dll" ] && qt=$prefix
done
if [ -z "$qt" ]; then
  echo "package-windows: $build was not configured on Qt for Windows (make windows)" >&2
  exit 1
fi

name=tavoreth-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations" "$stage/licenses"

cp "$build/ui/tavoreth.exe" "$build/tools/solve-trace.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp "$("$root/scripts/qt-translations.sh")"/translations/qtbase_*.qm "$stage/translations/"
# Qt looks for its plugins and translations beside the program.
printf '[Paths]\r\nPlugins = plugins\r\nTranslations = translations\r\n' > "$stage/qt.conf"

# Every DLL an executable or DLL of the folder imports, found in the
# libraries' bin folders or the compiler's runtime, goes beside tavoreth.exe;
# what is found nowhere is Windows' own (KERNEL32.dll, USER32.dll, ...).
dll_folders=()
for prefix in "${prefixes[@]}"; do
  dll_folders+=("$prefix/bin")
done
for runtime_dll in libstdc++-6.dll libwinpthread-1.dll; do
  dll_folders+=("$(dirname "$(realpath "$("$compiler" -print-file-name="$runtime_dll")")")")
done
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
pending=("$stage"/*.exe "$stage"/plugins/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(imports "$file"); do
    [ -e "$stage/$dll" ] && continue
    for folder in "${dll_folders[@]}"; do
      if [ -f "$folder/$dll" ]; then
        cp "$folder/$dll" "$stage/"
        pending+=("$stage/$dll")
        break
      fi
    done
  done
done

# Without debugging symbols the folder is a third of its size. strip writes
# the time into each file it rewrites unless SOURCE_DATE_EPOCH says which:
# with none given, none, so that a DLL built again from the sources archive
# is the shipped one, byte for byte (scripts/check-windows-sources.sh).
find "$stage" \( -name '*.exe' -o -name '*.dll' \) \
  -exec env SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-0}" x86_64-w64-mingw32-strip --strip-unneeded {} +

# The documents: the guide for Windows users, ours, and the licences of
# everything shipped beside it, as Debian records them for the sources these
# binaries were built from. The sources are those of the host's packages, as
# the builds take them.
qt_source=$(installed_source qt6-base-dev-tools qt6-base)
translations_source=$(installed_source qt6-translations-l10n qt6-translations)
gmp_source=$(installed_source libgmp-dev gmp)
mpfr_source=$(installed_source libmpfr-dev mpfr4)
flint_source=$(installed_source libflint-dev flint)
sources_name=tavoreth-$version-windows-sources
# Every text of the folder has Windows line ends, which every Notepad shows
# as lines, the last line's too (a file without a final line end would end
# in a lone CR).
crlf() { sed -e '$a\' | sed -e 's/\r$//' -e 's/$/\r/'; }
# Ours also get this package's names; the guide starts with a byte order
# mark, by which Notepad knows it is UTF-8 and shows its Japanese.
described() { printf '%s, version %s' "${1%%=*}" "${1#*=}"; }
shipped() { (cd "$stage" && ls $1 2> /dev/null | paste -sd, | sed 's/,/, /g'); }
ours() {
  sed -e "s|@VERSION@|$version|g" -e "s|@SOURCES@|$sources_name.tar.xz|g" \
    -e "s|@QT_SOURCE@|$(described "$qt_source")|g" \
    -e "s|@QT_DLLS@|$(shipped 'Qt6*.dll')|g" \
    -e "s|@TRANSLATIONS_SOURCE@|$(described "$translations_source")|g" \
    -e "s|@GMP_SOURCE@|$(described "$gmp_source")|g" -e "s|@GMP_DLLS@|$(shipped 'libgmp*.dll')|g" \
    -e "s|@MPFR_SOURCE@|$(described "$mpfr_source")|g" -e "s|@MPFR_DLLS@|$(shipped 'libmpfr*.dll')|g" \
    -e "s|@FLINT_SOURCE@|$(described "$flint_source")|g" -e "s|@FLINT_DLLS@|$(shipped 'libflint*.dll')|g" \
    "$1" | crlf
}
{ printf '\xef\xbb\xbf'; ours "$root/data/windows/README-Windows.txt"; } > "$stage/README-Windows.txt"
crlf < "$root/LICENSE" > "$stage/LICENSE.txt"
ours "$root/data/windows/THIRD-PARTY-NOTICES.txt" > "$stage/THIRD-PARTY-NOTICES.txt"
# A Debian copyright record points to the licence texts in
# /usr/share/common-licenses, which Windows has not: each one it names is
# shipped in licenses\ and named there instead.
referenced_licenses=$build/package/referenced-licenses
: > "$referenced_licenses"
copyright() {
  grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$1" | sed 's|.*/||' \
    >> "$referenced_licenses" || true
  sed 's|/usr/share/common-licenses/\([A-Za-z0-9.+-]*[A-Za-z0-9+]\)|licenses\\\1.txt|g' "$1" | crlf \
    > "$stage/licenses/$2.copyright.txt"
}
copyright /usr/share/doc/libqt6core6/copyright qt6-base
copyright /usr/share/doc/qt6-translations-l10n/copyright qt6-translations
copyright /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright gcc-runtime
copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64
copyright /usr/share/doc/fonts-vlgothic/copyright fonts-vlgothic
# The source packages whose binaries the folder holds, for the sources
# archive below; Qt and its translations always.
shipped_sources=("$qt_source" "$translations_source")
notice() {
  ours "$root/data/windows/THIRD-PARTY-NOTICES-$1.txt" >> "$stage/THIRD-PARTY-NOTICES.txt"
  copyright "$2" "$3"
  shipped_sources+=("$4")
}
[ -n "$(shipped 'libgmp*.dll')" ] && notice GMP /usr/share/doc/libgmp10/copyright gmp "$gmp_source"
[ -n "$(shipped 'libmpfr*.dll')" ] && notice MPFR /usr/share/doc/libmpfr6/copyright mpfr "$mpfr_source"
[ -n "$(shipped 'libflint*.dll')" ] && notice FLINT /usr/share/doc/libflint17/copyright flint "$flint_source"
for license in $(sort -u "$referenced_licenses"); do
  crlf < "/usr/share/common-licenses/$license" > "$stage/licenses/$license.txt"
done

zip=$root/$name.zip
rm -f "$zip"
(cd "$build/package" && cmake -E tar cf "$zip" --format=zip "$name")
echo "package-windows: wrote $zip"

# The program's files and folders, for the uninstaller: it checks that every
# file can go before it removes any, removes exactly these files, and then
# the folders that are empty, so that nothing of the user's goes with them.
{
  (cd "$stage" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|^|!insertmacro ProgramFile "|; s|$|"|'
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) |
    sed 's|^\./||; s|/|\\|g; s|^|!insertmacro ProgramFolder "|; s|$|"|'
} > "$build/package/uninstall-files.nsh"

# uninstall.exe, which runs the uninstaller the installer writes and waits for
# it (data/windows/uninstall.c), with the programs' manifest and the icon.
launcher=$build/package/uninstall.exe
sed -e 's/@RESOURCE_ASSEMBLY@/io.github.tavoreth.Tavoreth.Uninstall/' \
  -e "s/@PROJECT_VERSION_MAJOR@.@PROJECT_VERSION_MINOR@/$(echo "$version" | cut -d. -f1-2)/" \
  -e 's/@RESOURCE_DESCRIPTION@/Tavoreth uninstaller/' \
  "$root/cmake/windows/program.manifest.in" > "$build/package/uninstall.manifest"
printf '1 24 "%s"\n1 ICON "%s"\n' "$build/package/uninstall.manifest" "$root/ui/desktop/tavoreth.ico" \
  > "$build/package/uninstall.rc"
x86_64-w64-mingw32-windres "$build/package/uninstall.rc" -O coff -o "$build/package/uninstall.res"
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -municode -mwindows -s -o "$launcher" \
  "$root/data/windows/uninstall.c" "$build/package/uninstall.res"

# The installer's licence page: the program's licence, then the notice of
# what it ships, as UTF-8 that the page knows by its byte order mark.
licence=$build/package/licence.txt
{
  printf '\xef\xbb\xbf'
  cat "$stage/LICENSE.txt"
  printf '\r\n\r\n'
  cat "$stage/THIRD-PARTY-NOTICES.txt"
} > "$licence"
python3 "$root/scripts/installer-pictures.py" "$root/data/icons/256x256/io.github.tavoreth.Tavoreth.png" \
  "$build/package/header.bmp" "$build/package/wizard.bmp"

setup=$root/tavoreth-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DUNINSTALL_FILES="$build/package/uninstall-files.nsh" \
  -DUNINSTALL_LAUNCHER="$launcher" \
  -DICON="$root/ui/desktop/tavoreth.ico" -DLICENCE="$licence" \
  -DHEADER_BITMAP="$build/package/header.bmp" -DWIZARD_BITMAP="$build/package/wizard.bmp" \
  -DOUTFILE="$setup" "$root/data/windows/installer.nsi"
echo "package-windows: wrote $setup"

# The corresponding source of the LGPL'd libraries and of Qt's translations:
# Debian's source packages as the archive has them (fetched once into the
# cache), and this project's scripts and files that built and packaged them.
# The scripts build from the archive's own debian/ folder, offline, with
# TAVORETH_DEBIAN_SOURCES (scripts/check-windows-sources.sh does so for GMP).
sources=$build/package/$sources_name
mkdir -p "$sources/debian"
for package in "${shipped_sources[@]}"; do
  folder=$cache_root/debian-sources/${package//[:=]/_}
  if [ ! -f "$folder/.complete" ]; then
    rm -rf "$folder"
    "$root/scripts/debian-source.sh" --download-only "$package" "$folder"
    touch "$folder/.complete"
  fi
  cp "$folder"/* "$sources/debian/"
done
(cd "$root" && cp --parents scripts/debian-source.sh scripts/mingw-cache.sh scripts/qt-mingw.sh \
  scripts/qt-translations.sh scripts/gmp-mingw.sh scripts/flint-mingw.sh scripts/package-windows.sh \
  scripts/installer-pictures.py cmake/toolchains/x86_64-w64-mingw32.cmake \
  cmake/windows/program.manifest.in data/windows/installer.nsi data/windows/uninstall.c "$sources/")
crlf > "$sources/README.txt" << END
The source of the libraries and of Qt's translations shipped in Tavoreth
$version for Windows (tavoreth-$version-windows-x86_64.zip and
tavoreth-$version-setup.exe).

debian/   Debian's source packages, as in the Debian archive:
$(printf '            %s\n' "${shipped_sources[@]}")
          Unpack one with dpkg-source -x FILE.dsc.
scripts/  Tavoreth's scripts that built them for 64-bit Windows with Debian's
          MinGW-w64 (qt-mingw.sh, gmp-mingw.sh, flint-mingw.sh for MPFR and
          FLINT, qt-translations.sh; the configure options are in them) and
          packaged the result (package-windows.sh).
cmake/    the cross compiler's CMake toolchain file they use, and the
          manifest of the uninstaller.
data/     the installer's script and the uninstaller's launcher.

To build a library again from these files alone, without the network, on a
Debian 12 with the packages scripts/install-deps.sh names for windows-build
(from Tavoreth's source):

  TAVORETH_DEBIAN_SOURCES=\$PWD/debian TAVORETH_CACHE=\$PWD/build scripts/gmp-mingw.sh

prints the folder of the built GMP (likewise qt-mingw.sh, flint-mingw.sh,
qt-translations.sh); its DLLs are those shipped but for the time stamps.

Tavoreth's own source is in its repository, at the version $version.
END
archive=$root/$sources_name.tar.xz
rm -f "$archive"
# The tarballs inside are compressed already.
(cd "$build/package" && XZ_OPT=-0 tar -cJf "$archive" --owner=0 --group=0 "$sources_name")
echo "package-windows: wrote $archive"
