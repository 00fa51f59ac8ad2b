#!/usr/bin/env bash
# The Windows packages of a windows build (`make package-windows`): a portable
# folder, zipped as tavoreth-<version>-windows-x86_64.zip, and the same folder
# as an NSIS installer, tavoreth-<version>-setup.exe, both in the project root.
#   scripts/package-windows.sh [BUILD_DIR]    (default build/windows)
# The folder holds the two programs, every DLL they load that Windows does not
# provide (Qt's, the MinGW runtime's, GMP's where the window uses it), Qt's
# windows platform and style plugins and its translations, qt.conf, and the
# documents and licences.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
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
cp "$qt"/translations/qtbase_*.qm "$stage/translations/"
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

# Without debugging symbols the folder is a third of its size.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The documents: ours, and the licences of everything shipped beside it, as
# Debian records them for the sources these binaries were built from.
cp "$root/README.md" "$stage/README.md"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/data/windows/THIRD-PARTY-NOTICES.txt" "$stage/"
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/qt6-base.copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/gcc-runtime.copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64.copyright.txt"
cp /usr/share/doc/fonts-vlgothic/copyright "$stage/licenses/fonts-vlgothic.copyright.txt"
cp /usr/share/doc/qt6-translations-l10n/copyright "$stage/licenses/qt6-translations.copyright.txt"
for license in LGPL-3 GPL-3 GPL-2; do
  cp "/usr/share/common-licenses/$license" "$stage/licenses/$license.txt"
done
if [ -e "$stage/libgmp-10.dll" ]; then
  cat "$root/data/windows/THIRD-PARTY-NOTICES-GMP.txt" >> "$stage/THIRD-PARTY-NOTICES.txt"
  cp /usr/share/doc/libgmp10/copyright "$stage/licenses/gmp.copyright.txt"
fi

zip=$root/$name.zip
rm -f "$zip"
(cd "$build/package" && cmake -E tar cf "$zip" --format=zip "$name")
echo "package-windows: wrote $zip"

# The uninstaller removes exactly the files the installer put there, and then
# the folders if they are empty, so that nothing of the user's goes with them.
{
  (cd "$stage" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|^|  Delete "$INSTDIR\\|; s|$|"|'
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) |
    sed 's|^\./||; s|/|\\|g; s|^|  RMDir "$INSTDIR\\|; s|$|"|'
} > "$build/package/uninstall-files.nsh"

setup=$root/tavoreth-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DSTAGE="$stage" -DUNINSTALL_FILES="$build/package/uninstall-files.nsh" \
  -DICON="$root/ui/desktop/tavoreth.ico" -DOUTFILE="$setup" \
  "$root/data/windows/installer.nsi"
echo "package-windows: wrote $setup"
