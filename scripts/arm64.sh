#!/usr/bin/env bash
# The program for 64-bit ARM Linux, built on this machine inside the arm64
# build root (scripts/arm64-root.sh) with the preset arm64 (build/arm64).
#   scripts/arm64.sh package   leaves tavoreth_<version>_arm64.deb in the project
#   scripts/arm64.sh test      the package, then every test under qemu-user, then
#                              the programs unpacked from the package on the sample
# JOBS and CTEST_JOBS set the parallelism (default: the number of cores).
set -euo pipefail
project="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$project"
command=${1:?usage: scripts/arm64.sh package|test}
jobs=${JOBS:-$(nproc)}
ctest_jobs=${CTEST_JOBS:-$jobs}

if [ "${TAVORETH_ARM64_ROOT:-}" != inside ]; then
  exec scripts/arm64-root.sh env TAVORETH_ARM64_ROOT=inside JOBS="$jobs" CTEST_JOBS="$ctest_jobs" \
    scripts/arm64.sh "$command"
fi

build_package() {
  cmake --preset arm64
  cmake --build --preset arm64 -j"$jobs"
  rm -f build/arm64/tavoreth_*.deb tavoreth_*_arm64.deb
  cmake --build --preset arm64 --target package
  cp build/arm64/tavoreth_*_arm64.deb .
}

case $command in
  package)
    build_package
    ;;
  test)
    build_package
    ctest --preset arm64 -j"$ctest_jobs"
    debs=(tavoreth_*_arm64.deb)
    tests/packaging/unpacked_programs_test.sh "${debs[0]}" tests/data/traces qemu-aarch64 -L /
    ;;
  *)
    echo "usage: scripts/arm64.sh package|test" >&2
    exit 2
    ;;
esac
