# The two commands a newcomer needs: `make run` and `make test`. Both install
# missing system packages first (scripts/install-deps.sh), then configure and
# build with the CMake presets.

JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)

.PHONY: run test deps release sanitize bench verify screenshot clean

run: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS) --target tavoreth
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "make run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run it on a desktop" >&2; \
	  exit 1; \
	fi
	./build/release/ui/tavoreth

test: release sanitize
	ctest --preset release -j$(CTEST_JOBS)
	ctest --preset sanitize -j$(CTEST_JOBS)

deps:
	@scripts/install-deps.sh

release: deps
	cmake --preset release
	cmake --build --preset release -j$(JOBS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j$(JOBS)

bench: release
	./build/release/bench/trace_bench
	./build/release/bench/extended_bench

# The long differential run of the arithmetic against the x87 unit (x86-64):
# VERIFY_COUNT operations of each kind, 10^8 unless given. Not part of `test`.
verify: release
	./build/release/tests/extended_verify $(VERIFY_COUNT)

screenshot: release
	scripts/screenshot.sh

clean:
	rm -rf build
