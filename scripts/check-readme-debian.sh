#!/usr/bin/env bash
# Follows README.md's Debian commands as a first-time user would, on a fresh
# minimal Debian 12 (debootstrap's minbase, made once and kept in the cache;
# every run starts from a fresh copy of it): root installs make; a user whose
# home has Debian 12's mode 0700 unpacks the source archive and tries
# `make run` without a display; the package is installed through /tmp as the
# README says, its manual pages read with LANG unset and in a Japanese UTF-8
# locale, the user's settings and recovery folder made, then the package
# removed and purged, which must leave them.
# With --build, also what needs the window's ~180 packages and a few minutes:
# install-deps.sh window, `make window`, the cmake --install under /usr/local
# and its undo. With --test, also install-deps.sh, `make test` (JOBS jobs,
# default 4), which takes the longest of all, and `make package`.
#   scripts/check-readme-debian.sh [--build] [--test] SOURCE_ARCHIVE DEB
# (make dist and make package make them). Needs root (debootstrap, chroot,
# mounts) and Debian's archive.
set -euo pipefail
build=0
test=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=1 ;;
    --test) test=1 ;;
    *) break ;;
  esac
  shift
done
[ $# -eq 2 ] || { echo "usage: scripts/check-readme-debian.sh [--build] [--test] SOURCE_ARCHIVE DEB" >&2; exit 2; }
archive="$(realpath "$1")"
deb="$(realpath "$2")"
fail() { echo "check-readme-debian: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mounts)"
[ -f "$archive" ] && [ -f "$deb" ] || fail "no such file: $archive or $deb"

release=bookworm
mirror="${TAVORETH_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
cache="${TAVORETH_CACHE:-$HOME/.cache/tavoreth}"
pristine="$cache/readme-root-$release"
mkdir -p "$cache"
exec 9> "$pristine.lock"
flock 9
if [ ! -d "$pristine" ]; then
  command -v debootstrap > /dev/null || apt-get install -y -qq --no-install-recommends debootstrap
  rm -rf "$pristine.partial"
  echo "check-readme-debian: bootstrapping a minimal Debian $release (once per machine)" >&2
  debootstrap --variant=minbase "$release" "$pristine.partial" "$mirror" > "$pristine.log" 2>&1 ||
    { tail -20 "$pristine.log" >&2; fail "debootstrap failed (log: $pristine.log)"; }
  mv "$pristine.partial" "$pristine"
fi
flock -u 9

root="$(mktemp -d /tmp/check-readme-debian.XXXXXX)"
trap 'rm -rf --one-file-system "$root"' EXIT
cp -a "$pristine/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$archive" "$deb" "$root/root/"

# The steps run in one shell inside the root, in a mount namespace of their
# own (nothing stays mounted when it ends); `as_user` runs a README command
# as the user, in a login environment without LANG, as a fresh console has.
steps="$(cat << 'STEPS'
set -eu
fail() { echo "check-readme-debian: $*" >&2; exit 1; }
as_user() { su learner -s /bin/sh -c "cd \"\$HOME/$source_folder\" 2> /dev/null || cd; $1"; }
export DEBIAN_FRONTEND=noninteractive

echo "== as root: apt install make"
apt-get install -y -qq --no-install-recommends make > /dev/null
useradd --create-home --shell /bin/bash learner
chmod 0700 /home/learner
archive_name=$(basename "$ARCHIVE")
source_folder=${archive_name%.tar.gz}
cp "/root/$archive_name" /home/learner/
chown learner: "/home/learner/$archive_name"

echo "== as the user: tar xzf $archive_name, then make run without a display"
su learner -s /bin/sh -c "cd && tar xzf $archive_name"
packages_before=$(dpkg-query -W | wc -l)
if as_user 'env -u DISPLAY -u WAYLAND_DISPLAY make run' > /tmp/run.out 2>&1; then
  cat /tmp/run.out; fail "make run without a display succeeded"
fi
cat /tmp/run.out
grep -q 'no display found' /tmp/run.out || fail "make run does not say that there is no display"
[ "$(dpkg-query -W | wc -l)" -eq "$packages_before" ] || fail "make run installed packages before finding no display"

deb_name=$(basename "$DEB")
cp "/root/$deb_name" "/home/learner/$source_folder/"
chown learner: "/home/learner/$source_folder/$deb_name"
echo "== as the user: cp tavoreth_*_amd64.deb /tmp/; as root: apt install /tmp/tavoreth_*_amd64.deb"
as_user 'cp tavoreth_*_amd64.deb /tmp/'
(cd "/home/learner/$source_folder" && apt install -y /tmp/tavoreth_*_amd64.deb) > /tmp/install.out 2>&1 ||
  { cat /tmp/install.out; fail "apt install of the package failed"; }
if grep -E 'unsandboxed|Permission denied|^[WE]:' /tmp/install.out; then fail "apt install warns"; fi
[ -x /usr/bin/tavoreth ] && [ -x /usr/bin/solve-trace ] || fail "the programs are not installed"
as_user "printf '2\\n0.7\\t1\\t-0.2\\n0.6\\t-0.3\\t1\\n' | solve-trace" | tail -2 > /tmp/answers
printf '1\t0.872340425531915\n2\t0.861702127659575\n' | diff -u - /tmp/answers || fail "solve-trace's answers"

echo "== as root: apt install man-db; as the user: man tavoreth, man solve-trace (LANG unset)"
apt-get install -y -qq --no-install-recommends man-db > /dev/null
for page in tavoreth solve-trace; do
  as_user "env -i PATH=/usr/bin:/bin MANWIDTH=80 man $page" > /tmp/man.out 2> /tmp/man.err ||
    { cat /tmp/man.err; fail "man $page failed"; }
  [ ! -s /tmp/man.err ] || { cat /tmp/man.err; fail "man $page with LANG unset warns"; }
  if LC_ALL=C grep -n '[^[:print:][:space:]]' /tmp/man.out; then fail "man $page: not ASCII"; fi
done
as_user "env -i PATH=/usr/bin:/bin MANWIDTH=80 man tavoreth" | grep -F 'Keisan' ||
  fail "man tavoreth with LANG unset does not name the button"

echo "== man tavoreth in ja_JP.UTF-8"
apt-get install -y -qq --no-install-recommends locales > /dev/null
echo 'ja_JP.UTF-8 UTF-8' > /etc/locale.gen
locale-gen > /dev/null
as_user "env -i PATH=/usr/bin:/bin LANG=ja_JP.UTF-8 MANWIDTH=80 man tavoreth" > /tmp/man.out 2> /tmp/man.err ||
  { cat /tmp/man.err; fail "man tavoreth in ja_JP.UTF-8 failed"; }
[ ! -s /tmp/man.err ] || { cat /tmp/man.err; fail "man tavoreth in ja_JP.UTF-8 warns"; }
grep -F '計算' /tmp/man.out || fail "man tavoreth in ja_JP.UTF-8 does not show 計算"

echo "== what stays: the user's settings and recovery folder through apt remove and purge"
as_user 'mkdir -p ~/.config/tavoreth ~/.local/share/tavoreth/recovery &&
  echo "[General]" > ~/.config/tavoreth/tavoreth.conf && echo 2 > ~/.local/share/tavoreth/recovery/kept'
user_files_stay() {
  [ -f /home/learner/.config/tavoreth/tavoreth.conf ] && [ -f /home/learner/.local/share/tavoreth/recovery/kept ] ||
    fail "$1 removed the user's files"
}
apt remove -y tavoreth > /dev/null 2>&1
apt autoremove -y > /dev/null 2>&1
[ ! -e /usr/bin/tavoreth ] || fail "apt remove left /usr/bin/tavoreth"
# With no configuration of its own, nothing of the package is left to purge.
if dpkg-query -W -f='${Status}\n' tavoreth 2> /dev/null | grep -v 'not-installed'; then
  fail "apt remove left the package's state behind"
fi
user_files_stay "apt remove"
apt install -y /tmp/tavoreth_*_amd64.deb > /dev/null 2>&1 || fail "installing again failed"
apt purge -y tavoreth > /dev/null 2>&1 || fail "apt purge failed"
[ ! -e /usr/bin/tavoreth ] || fail "apt purge left /usr/bin/tavoreth"
user_files_stay "apt purge"

if [ "$BUILD" = 1 ]; then
  echo "== as root: scripts/install-deps.sh window; as the user: make window"
  (cd "/home/learner/$source_folder" && scripts/install-deps.sh window) > /tmp/deps.out 2>&1 ||
    { tail -20 /tmp/deps.out; fail "install-deps.sh window failed"; }
  as_user "make window JOBS=${JOBS:-4}" > /tmp/window.out 2>&1 || { tail -30 /tmp/window.out; fail "make window failed"; }
  echo "== cmake --install build/window --prefix /usr/local, and its undo"
  (cd "/home/learner/$source_folder" && cmake --install build/window --prefix /usr/local > /dev/null)
  [ -x /usr/local/bin/tavoreth ] || fail "cmake --install did not install tavoreth"
  (cd "/home/learner/$source_folder" && xargs -d '\n' rm -f -- < build/window/install_manifest.txt)
  left=$(find /usr/local -type f | head -5)
  [ -z "$left" ] || fail "the undo left files: $left"
fi
if [ "$TEST" = 1 ]; then
  echo "== as root: scripts/install-deps.sh; as the user: make test"
  (cd "/home/learner/$source_folder" && scripts/install-deps.sh) > /tmp/deps.out 2>&1 ||
    { tail -20 /tmp/deps.out; fail "install-deps.sh failed"; }
  started=$(date +%s)
  as_user "make test JOBS=${JOBS:-4}" > /tmp/test.out 2>&1 || { tail -60 /tmp/test.out; fail "make test failed"; }
  echo "make test: $(( $(date +%s) - started )) s, build trees $(du -sh "/home/learner/$source_folder/build" | cut -f1)"
  grep -E 'tests passed' /tmp/test.out
  echo "== as the user: make package"
  as_user "make package JOBS=${JOBS:-4}" > /tmp/package.out 2>&1 || { tail -30 /tmp/package.out; fail "make package failed"; }
  ls "/home/learner/$source_folder"/tavoreth_*_amd64.deb > /dev/null || fail "make package left no package"
fi
echo "check-readme-debian: every command ran as written"
STEPS
)"

unshare --mount --propagation private -- sh -c '
  set -e
  root=$1
  shift
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb "$@"
' check "$root" ARCHIVE="$archive" DEB="$deb" BUILD="$build" TEST="$test" JOBS="${JOBS:-4}" bash -c "$steps"
