#!/usr/bin/env bash
# Qt for 64-bit Windows, built with Debian's MinGW-w64 from Debian's own
# qt6-base source (the same version as the host's moc, rcc and uic), as shared
# DLLs. The result is kept in a cache outside the work tree, in a folder keyed
# by Qt's version, the configure options and the compiler, so
# that only the first build on a machine pays for it (about 5 minutes at 10
# jobs, 19 on 2 cores; the build tree of 2.6 GB is deleted after installing).
#   scripts/qt-mingw.sh          builds Qt if needed, then prints its prefix
#   scripts/qt-mingw.sh --key    prints the cache folder without building
# TAVORETH_CACHE (default ~/.cache/tavoreth) holds the cache; QT_JOBS sets the
# build's parallelism (default: the processors, at most 8).
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/scripts/mingw-cache.sh"

# The source of the host's moc, rcc and uic.
qt_source=$(installed_source qt6-base-dev-tools qt6-base)
toolchain=$root/cmake/toolchains/x86_64-w64-mingw32.cmake

# The window needs Core, Gui, Widgets, PrintSupport and Test, with the windows
# platform and style plugins. Fonts, images and regular expressions come from the bundled
# libraries, so that nothing but Windows itself is needed beside the DLLs.
# Debian's tarball lacks 3rdparty/wintab, hence no tablet events.
configure_options=(
  -release -shared
  -xplatform win32-g++
  -qt-host-path /usr
  -nomake examples -nomake tests
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
  -no-opengl -no-dbus -no-icu -no-zstd
  -no-feature-sql -no-feature-network
  -no-feature-tabletevent
)
# What CMake needs beyond them: the compilers (this project's toolchain file,
# which names the compilers the key already holds), and where Debian keeps the
# host Qt's CMake files (under the multiarch folder, not lib/cmake).
cmake_options=(
  -G Ninja
  -DTAVORETH_MINGW_SHARED_RUNTIME=ON
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -print-multiarch)/cmake
)

# Qt's file and colour dialogs keep their state (the last folder, the custom
# colours) in the registry whatever the program chose (QSettings' native
# format, HKCU\Software\QtProject). Here they use the program's default format
# instead, so that the portable folder, which keeps its settings in an INI
# file beside it, writes nothing to the registry; an installed Tavoreth, whose
# default format is the registry's, is unchanged.
settings_edit='s/QSettings settings(QSettings::UserScope, /QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, /'
settings_files=(src/widgets/dialogs/qfiledialog.cpp src/gui/kernel/qplatformdialoghelper.cpp)

folder=$(mingw_cache_folder qt-mingw "$qt_source" \
  "${configure_options[*]} -- ${cmake_options[*]} -- $settings_edit ${settings_files[*]}")
build_qt() {
  local prefix=$1 work=$2
  local source
  source=$(mingw_cache_source "$qt_source" "$work")
  local file
  for file in "${settings_files[@]}"; do
    grep -q 'QSettings settings(QSettings::UserScope, ' "$source/$file"
    sed -i "$settings_edit" "$source/$file"
  done
  mkdir -p "$work/build"
  cd "$work/build"
  "$source/configure" -prefix "$prefix" "${configure_options[@]}" -- "${cmake_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  cmake --build . --parallel "$(mingw_cache_jobs)"
  cmake --install .
}

mingw_cache_main "$folder" build_qt "$@"
