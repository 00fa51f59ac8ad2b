# The two commands a newcomer needs: `make run` and `make test`. Both install
# missing system packages first (scripts/install-deps.sh; `make run` only
# what the window needs), then configure and build with the CMake presets.

JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)

.PHONY: run window dist test verify deps release sanitize debug aarch64 mingw windows package-windows \
  test-windows screenshot-windows bench screenshot package package-arm64 test-arm64 clean

# The window alone, in build/window: no test or benchmark is configured, so
# their packages are not needed. `make run` looks for a display before it
# installs or builds anything, so that a terminal without one learns it at
# once; `make window` only builds.
run:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run it on a desktop, or build the window alone with make window" >&2; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory window
	./build/window/ui/tavoreth

window:
	@scripts/install-deps.sh window
	cmake --preset window
	cmake --build --preset window -j$(JOBS)

test: release sanitize aarch64
	ctest --preset release -j$(CTEST_JOBS)
	ctest --preset sanitize -j$(CTEST_JOBS)
	ctest --preset aarch64 -j$(CTEST_JOBS)

deps:
	@scripts/install-deps.sh

# One target per build preset: release, the sanitizers, a debug build, and
# the core cross-built for 64-bit ARM (`make test` runs its tests under
# qemu-user).
release sanitize debug aarch64: deps
	cmake --preset $@
	cmake --build --preset $@ -j$(JOBS)

# The core with solve-trace.exe cross-built for 64-bit Windows; its compiler
# is installed only here, as nothing else needs it.
mingw:
	@scripts/install-deps.sh mingw
	cmake --preset $@
	cmake --build --preset $@ -j$(JOBS)

# The window for 64-bit Windows, on Qt, GMP, MPFR and FLINT cross-built from
# Debian's sources (cached outside the tree: the first build on a machine
# takes some minutes, later ones none).
windows:
	@scripts/install-deps.sh windows-build
	qt=$$(scripts/qt-mingw.sh) && gmp=$$(scripts/gmp-mingw.sh) && flint=$$(scripts/flint-mingw.sh) && \
	  translations=$$(scripts/qt-translations.sh) && \
	  cmake --preset windows -DCMAKE_PREFIX_PATH="$$qt;$$gmp;$$flint" \
	    -DTAVORETH_QT_TRANSLATIONS="$$translations/translations"
	cmake --build --preset windows -j$(JOBS)

# tavoreth-<version>-windows-x86_64.zip, tavoreth-<version>-setup.exe and
# tavoreth-<version>-windows-sources.tar.xz (the source of the shipped Qt,
# its translations, GMP, MPFR and FLINT) here.
package-windows: windows
	scripts/package-windows.sh build/windows

# The Windows build's tests and expected traces under wine, then the
# installer and the zip on a virtual display; not part of `make test`, as
# wine is large.
test-windows:
	@scripts/install-deps.sh windows
	$(MAKE) package-windows
	CTEST_JOBS=$(CTEST_JOBS) scripts/test-windows.sh build/windows

# docs/window-windows.png, drawn by the portable folder's Qt under wine, and
# the installer's pages, docs/installer-*.png.
screenshot-windows:
	@scripts/install-deps.sh windows
	$(MAKE) package-windows
	scripts/screenshot-windows.sh build/windows
	scripts/screenshot-installer.sh tavoreth-$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)-setup.exe

bench: release
	./build/release/bench/trace_bench
	./build/release/bench/extended_bench
	./build/release/bench/exact_bench
	./build/release/bench/diagnosis_bench

# The long differential runs against the x87 unit and glibc (x86-64 Linux),
# never part of `test`: VERIFY_COUNT operations of each kind, then
# VERIFY_CASES texts read and values written, 10^8 each unless given.
VERIFY_COUNT ?= 100000000
VERIFY_CASES ?= 100000000
VERIFY_THREADS ?= $(JOBS)
verify: release
	./build/release/tests/extended_verify $(VERIFY_COUNT)
	TAVORETH_DIFFERENTIAL_CASES=$(VERIFY_CASES) TAVORETH_DIFFERENTIAL_THREADS=$(VERIFY_THREADS) \
	  ./build/release/tests/conversions_differential_tests

# docs/window.png and docs/steps.png, the same bytes on every run.
screenshot:
	@scripts/install-deps.sh window
	cmake --preset window
	scripts/screenshot.sh build/window

# The Debian package, built in build/release and copied here for
# `apt install ./tavoreth_*.deb`.
package: release
	rm -f build/release/tavoreth_*.deb
	cmake --build --preset release --target package
	cp build/release/tavoreth_*.deb .

# tavoreth-<version>.tar.gz here: the source archive of the commit checked
# out, published beside the packages.
dist:
	scripts/dist.sh

# The program for 64-bit ARM Linux: built inside a Debian 12 build root with
# Debian's arm64 Qt (made once with debootstrap and kept in
# ${TAVORETH_CACHE:-~/.cache/tavoreth}; needs root), leaving
# tavoreth_<version>_arm64.deb here. test-arm64 also runs every test under
# qemu-user and the programs unpacked from the package; not part of `make test`.
package-arm64:
	JOBS=$(JOBS) CTEST_JOBS=$(CTEST_JOBS) scripts/arm64.sh package

test-arm64:
	JOBS=$(JOBS) CTEST_JOBS=$(CTEST_JOBS) scripts/arm64.sh test

clean:
	rm -rf build tavoreth_*.deb tavoreth-*.tar.gz tavoreth-*-windows-x86_64.zip tavoreth-*-setup.exe \
	  tavoreth-*-windows-sources.tar.xz
