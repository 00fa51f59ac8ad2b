#!/usr/bin/env bash
# The arm64 build root: a Debian 12 tree made with debootstrap, with the arm64
# architecture added inside it (never on this machine), holding Debian's arm64
# Qt and libraries, the cross compiler, qemu-user and the packaging tools. It
# is kept in the cache, keyed by the release and the package list, so only the
# first build on a machine pays for it.
#   scripts/arm64-root.sh                 makes the root if needed, prints its path
#   scripts/arm64-root.sh COMMAND [ARG…]  runs COMMAND inside it, in this project
# The project is bound into the root at its own path, in a mount namespace of
# the command's own, so nothing stays mounted when it ends. Needs root
# (debootstrap, chroot and the mounts do).
set -euo pipefail

project="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release=bookworm
mirror="${TAVORETH_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${TAVORETH_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"

packages=(
  # The target's libraries: Qt 6 Widgets and Test, OpenGL and xkbcommon
  # headers that Qt's CMake files ask for, GMP's C++ interface and FLINT.
  qt6-base-dev:arm64 libgl-dev:arm64 libxkbcommon-dev:arm64 libgmp-dev:arm64
  libflint-dev:arm64
  # The build machine's side: Qt's moc, uic and rcc, the cross compiler,
  # CMake, pkg-config, GoogleTest's sources and the user-mode emulator.
  qt6-base-dev-tools g++-aarch64-linux-gnu cmake make pkg-config googletest qemu-user
  # What the tests need at run time: the fonts, Qt's translations, a locale
  # source for the decimal comma, the exact model that solve-trace is
  # compared with, and a display for the unpacked window.
  fontconfig fonts-ipafont-gothic fonts-vlgothic qt6-translations-l10n locales python3
  xvfb xauth xdotool xclip
  # The package and its checks (man renders the manual pages as a user reads them).
  dpkg-dev file lintian desktop-file-utils appstream man-db
)

fail() { echo "arm64-root: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  fail "needs root: the build root is made with debootstrap and used through chroot and bind mounts (run as root, e.g. sudo make package-arm64)"
fi

cache="${TAVORETH_CACHE:-$HOME/.cache/tavoreth}"
key="$(printf '%s\n' "$release" "${packages[@]}" | sort | sha256sum | cut -c1-16)"
root="$cache/arm64-root-$key"

make_root() {
  command -v debootstrap > /dev/null || "$project/scripts/install-deps.sh" arm64
  local partial="$root.partial"
  rm -rf "$partial"
  mkdir -p "$partial"
  echo "arm64-root: bootstrapping Debian $release into $root (once per machine)" >&2
  debootstrap --variant=minbase "$release" "$partial" "$mirror" > "$cache/arm64-root-$key.log" 2>&1 ||
    { tail -20 "$cache/arm64-root-$key.log" >&2; fail "debootstrap failed (log: $cache/arm64-root-$key.log)"; }
  cat > "$partial/etc/apt/sources.list" << EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
EOF
  # Installed packages' documentation is of no use in the root.
  printf 'path-exclude /usr/share/doc/*\npath-include /usr/share/doc/*/copyright\npath-exclude /usr/share/man/*\n' \
    > "$partial/etc/dpkg/dpkg.cfg.d/01-nodoc"
  echo "arm64-root: installing ${#packages[@]} packages" >&2
  in_root "$partial" sh -c "
    set -e
    dpkg --add-architecture arm64
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${packages[*]}
    apt-get clean
  " >> "$cache/arm64-root-$key.log" 2>&1 ||
    { tail -20 "$cache/arm64-root-$key.log" >&2; fail "installing the packages failed (log: $cache/arm64-root-$key.log)"; }
  mv "$partial" "$root"
}

# in_root ROOT COMMAND…: runs COMMAND in ROOT with /proc, /dev, /tmp's own
# tmpfs and the project at its own path, in a private mount namespace.
in_root() {
  local tree=$1
  shift
  cp /etc/resolv.conf "$tree/etc/resolv.conf"
  unshare --mount --propagation private -- sh -c '
    set -e
    tree=$1 project=$2
    shift 2
    mount -t proc proc "$tree/proc"
    mount --rbind /dev "$tree/dev"
    mount -t tmpfs tmpfs "$tree/tmp"
    # After /tmp, so that a project under /tmp is bound over the tmpfs.
    mkdir -p "$tree$project"
    mount --bind "$project" "$tree$project"
    exec chroot "$tree" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
      TERM="${TERM:-dumb}" sh -c "cd \"\$0\" && exec \"\$@\"" "$project" "$@"
  ' in_root "$tree" "$project" "$@"
}

mkdir -p "$cache"
# One maker at a time; a second caller waits, then finds the root made.
exec 9> "$cache/arm64-root-$key.lock"
flock 9
if [ ! -d "$root" ]; then
  started=$SECONDS
  make_root
  echo "arm64-root: made $root in $((SECONDS - started)) s" >&2
fi
flock -u 9

if [ $# -eq 0 ]; then
  echo "$root"
else
  in_root "$root" "$@"
fi
