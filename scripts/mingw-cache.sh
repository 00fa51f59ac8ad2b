# The cache of libraries cross-built for Windows (sourced by qt-mingw.sh and
# gmp-mingw.sh). A library lives in ${TAVORETH_CACHE:-~/.cache/tavoreth}/NAME-KEY,
# where KEY is a hash of everything that decides its binaries: the source
# package's version, the configure options and the MinGW compilers. A folder is used only once its build has finished.

cache_root=${TAVORETH_CACHE:-$HOME/.cache/tavoreth}
mingw_cc=x86_64-w64-mingw32-gcc-posix
mingw_cxx=x86_64-w64-mingw32-g++-posix

# installed_source PACKAGE SOURCE: the Debian source package, as NAME=VERSION,
# that the installed binary package PACKAGE was built from (its source
# package is SOURCE). The Windows builds take their sources from here, so that
# they are always the version of the host's headers and tools (Qt's moc, rcc
# and uic above all): a Debian point release that updates the host moves the
# Windows build with it. With TAVORETH_DEBIAN_SOURCES (a folder of source
# packages, scripts/debian-source.sh), the version is that of SOURCE's .dsc
# there: a build from the Windows sources archive builds what it holds.
installed_source() {
  local source
  if [ -n "${TAVORETH_DEBIAN_SOURCES:-}" ]; then
    local dsc
    for dsc in "$TAVORETH_DEBIAN_SOURCES/$2"_*.dsc; do
      if [ -f "$dsc" ] && [ "$(sed -n 's/^Source: //p' "$dsc")" = "$2" ]; then
        echo "$2=$(sed -n 's/^Version: //p' "$dsc")"
        return
      fi
    done
    echo "no source package $2 in $TAVORETH_DEBIAN_SOURCES" >&2
    exit 1
  fi
  source=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2> /dev/null) || {
    echo "$1 is not installed (scripts/install-deps.sh)" >&2
    exit 1
  }
  echo "$source"
}

# mingw_cache_folder NAME SOURCE OPTIONS  prints the library's folder
mingw_cache_folder() {
  local name=$1 source=$2 options=$3
  if ! command -v "$mingw_cxx" > /dev/null; then
    echo "$name: $mingw_cxx is missing (Debian's g++-mingw-w64-x86-64-posix)" >&2
    exit 1
  fi
  local key
  key=$({
    printf '%s\n%s\n' "$source" "$options"
    "$mingw_cc" --version
    "$mingw_cxx" --version
    dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
      mingw-w64-x86-64-dev 2> /dev/null || true
  } | sha256sum | cut -c1-16)
  echo "$cache_root/$name-$key"
}

# The build's parallelism: QT_JOBS, else the processors but at most 8.
mingw_cache_jobs() {
  local jobs=${QT_JOBS:-$(nproc)}
  [ "$jobs" -gt 8 ] && [ -z "${QT_JOBS:-}" ] && jobs=8
  echo "$jobs"
}

# mingw_cache_provide FOLDER BUILD_FUNCTION
# Builds into FOLDER unless a finished build is there, then prints FOLDER.
# BUILD_FUNCTION PREFIX WORK installs into PREFIX, using WORK as scratch
# space, which is deleted afterwards. One build at a time per folder.
mingw_cache_provide() {
  local folder=$1 build=$2
  local stamp=$folder/.tavoreth-complete
  if [ ! -f "$stamp" ]; then
    mkdir -p "$cache_root"
    exec 9> "$folder.lock"
    flock 9
    if [ ! -f "$stamp" ]; then
      echo "$(basename "$folder"): building into $folder (once per machine)" >&2
      local work=$folder.work
      rm -rf "$folder" "$work"
      mkdir -p "$work"
      # A failed build leaves nothing behind: its tree can be gigabytes.
      if ! (set -e; "$build" "$folder" "$work") >&2; then
        rm -rf "$folder" "$work"
        echo "$(basename "$folder"): the build failed" >&2
        exit 1
      fi
      rm -rf "$work"
      touch "$stamp"
    fi
    exec 9>&-
  fi
  echo "$folder"
}

# mingw_cache_source PACKAGE=VERSION WORK: unpacks Debian's source package
# into WORK/source and prints the unpacked tree.
mingw_cache_source() {
  "$(dirname "${BASH_SOURCE[0]}")/debian-source.sh" "$1" "$2/source" >&2
  find "$2/source" -mindepth 1 -maxdepth 1 -type d
}

# mingw_cache_main FOLDER BUILD_FUNCTION [--key]: a library script's command
# line: with --key, prints the folder without building.
mingw_cache_main() {
  if [ "${3:-}" = --key ]; then
    echo "$1"
  else
    mingw_cache_provide "$1" "$2"
  fi
}
