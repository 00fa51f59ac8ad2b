#!/usr/bin/env bash
# Unpacks a Debian source package into a folder, through a deb-src entry of
# our own given to apt by options: the machine's apt sources, lists and caches
# are left as they are.
#   scripts/debian-source.sh [--download-only] PACKAGE=VERSION DESTINATION
# DESTINATION ends up holding the unpacked tree (DESTINATION/PACKAGE-UPSTREAM),
# or with --download-only the source package's files as the archive has them
# (the .dsc and its tarballs), which is what the Windows packages' sources
# tarball carries. With TAVORETH_DEBIAN_SOURCES set to a folder of such files,
# they come from there, without the network.
set -euo pipefail
source_options=()
if [ "$1" = --download-only ]; then
  source_options=(--download-only)
  shift
fi
source_package=$1
destination=$2

# Offline, from a folder of source packages (TAVORETH_DEBIAN_SOURCES, such as
# the debian/ folder of the Windows sources archive): the package's .dsc
# there, checked against the checksums it lists, and the files it names.
if [ -n "${TAVORETH_DEBIAN_SOURCES:-}" ]; then
  name=${source_package%%=*}
  version=${source_package#*=}
  dsc=$TAVORETH_DEBIAN_SOURCES/${name}_${version#*:}.dsc
  if [ ! -f "$dsc" ]; then
    echo "debian-source: no $(basename "$dsc") in $TAVORETH_DEBIAN_SOURCES" >&2
    exit 1
  fi
  mkdir -p "$destination"
  if [ ${#source_options[@]} -gt 0 ]; then
    cp "$dsc" "$destination/"
    sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc" | while read -r file; do
      cp "$TAVORETH_DEBIAN_SOURCES/$file" "$destination/"
    done
  else
    (cd "$destination" && dpkg-source -x "$(realpath "$dsc")" > /dev/null)
  fi
  exit 0
fi

# Where the archive is: the same mirror and suite the machine installs from.
mirror=${TAVORETH_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=${TAVORETH_DEBIAN_SUITE:-bookworm}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

if ! command -v dpkg-source > /dev/null; then
  echo "debian-source: dpkg-source is missing (Debian's dpkg-dev)" >&2
  exit 1
fi

apt_dir=$(mktemp -d)
trap 'rm -rf "$apt_dir"' EXIT
# apt downloads as its own user (_apt) where it can reach the folder.
chmod 755 "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
printf 'deb-src [signed-by=%s] %s %s main\n' "$keyring" "$mirror" "$suite" > "$apt_dir/sources.list"
apt_options=(
  -o Dir::Etc::sourcelist="$apt_dir/sources.list"
  -o Dir::Etc::sourceparts=/nonexistent
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
)

apt-get "${apt_options[@]}" -qq update
mkdir -p "$destination"
(cd "$destination" && apt-get "${apt_options[@]}" -qq source "${source_options[@]}" "$source_package")
