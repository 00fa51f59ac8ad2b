#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need, and
# only those that are missing. Runs apt-get as root, or through sudo.
#   scripts/install-deps.sh           what `make test` needs (and `make run`)
#   scripts/install-deps.sh window    only what building and running the
#                                     window needs, for `make run`
#   scripts/install-deps.sh mingw     also the MinGW-w64 compiler, for `make mingw`
#   scripts/install-deps.sh windows-build
#                                     also what `make package-windows` needs
#                                     (Qt and GMP built for MinGW, NSIS)
#   scripts/install-deps.sh windows   also wine and a virtual display, for
#                                     `make test-windows`
#   scripts/install-deps.sh handout   also Chromium, which the handout test
#                                     and scripts/check-handout.sh open the
#                                     HTML handouts in (without it those skip)
#   scripts/install-deps.sh arm64     only debootstrap, which makes the arm64
#                                     build root (scripts/arm64-root.sh); all
#                                     else the arm64 build needs is in that root
set -euo pipefail

# Building and running the window.
window=(
  cmake make g++ pkg-config
  # Exact fractions for the exact side (its C++ interface, gmpxx).
  libgmp-dev
  # FLINT, for the exact solution, the ranks and the inverse.
  libflint-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  # A Japanese font, so that the window's texts render as glyphs; the form's
  # font (a full stop that reads as one); Qt's own texts in the user's
  # language.
  fonts-ipafont-gothic fontconfig fonts-vlgothic qt6-translations-l10n
)
# Everything else `make test` builds and runs.
tests=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # Locale sources, from which a test compiles a locale with a decimal comma.
  locales
  # The validators of the desktop entry and metainfo, the Debian package
  # tools (CPack's shlibdeps, lintian), and man, which renders the manual
  # pages as a user reads them.
  desktop-file-utils appstream dpkg-dev lintian man-db
  # The aarch64 cross check: compiler, user-mode emulator, and GoogleTest's
  # sources to build it for that target.
  g++-aarch64-linux-gnu qemu-user googletest
  # The independent exact model that the tests compare solve-trace with.
  python3
  # The printing test reads the PDF it printed back as text; the handout
  # test compiles the LaTeX copy with the setup the README names.
  poppler-utils texlive-latex-base
)
packages=("${window[@]}" "${tests[@]}")
# The Windows cross build's compiler (about 630 MB) and wine are large, so
# only for the Windows targets. The Windows package also needs what builds Qt,
# GMP, MPFR and FLINT (scripts/qt-mingw.sh, gmp-mingw.sh and flint-mingw.sh
# fetch Debian's sources with apt-get source, which unpacks with dpkg-dev; the
# host's libmpfr-dev and libflint-dev name the versions; FLINT's build runs
# Python), the font the program carries, Qt's translations and lrelease,
# which builds them from their source, and the installer's compiler; its run
# under wine a display (Xvfb), keys (xdotool) and the clipboard (xclip).
windows_build=(g++-mingw-w64-x86-64 ninja-build perl m4 python3 debian-archive-keyring fonts-vlgothic
  qt6-translations-l10n qt6-l10n-tools libmpfr-dev libflint-dev nsis)
case "${1:-}" in
  "") ;;
  window) packages=("${window[@]}") ;;
  mingw) packages+=(g++-mingw-w64-x86-64) ;;
  windows-build) packages+=("${windows_build[@]}") ;;
  windows) packages+=("${windows_build[@]}" wine wine64 xvfb xauth xdotool xclip) ;;
  handout) packages+=(chromium) ;;
  arm64) packages=(debootstrap) ;;
  *)
    echo "usage: scripts/install-deps.sh [window|mingw|windows-build|windows|handout|arm64]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: missing packages (${missing[*]}) and no apt-get to install them" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: missing packages (${missing[*]}); run as root or install sudo" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another apt run (an update, a second build) may hold the lock for a while.
apt_options=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${apt_options[@]}" update -qq
"${sudo[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
