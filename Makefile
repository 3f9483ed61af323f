# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run package test lint deps build build-asan build-tsan test-default test-asan test-tsan test-windows conformance bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@bash scripts/configure.sh default
	@cmake --build --preset default -j $(JOBS)

# The package folder a person hands to setuplauncher: Setup.ini and Stashpoint.cab.
package: build
	@echo "package: build/default/package/ (Setup.ini, Stashpoint.cab)"

# Installs the build into the device through setuplauncher and appmgr, then opens pocketsim.
run: build
	@bash scripts/run.sh $(ARGS)

build-asan: deps
	@bash scripts/configure.sh asan
	@cmake --build --preset asan -j $(JOBS)

build-tsan: deps
	@bash scripts/configure.sh tsan
	@cmake --build --preset tsan -j $(JOBS)

test-default: build
	ctest --preset default

test-asan: build-asan
	ctest --preset asan

test-tsan: build-tsan
	ctest --preset tsan

test-windows: deps
	@bash scripts/test-windows.sh

# Wine's user32 conformance tests on the emulated platform (CONFORMANCE_ONLY=edit runs one file);
# `make test` runs it too.
conformance: build
	@JOBS=$(JOBS) bash scripts/conformance.sh

test: deps
	@bash scripts/run-all-tests.sh

# The layout and clang-tidy over the whole tree; `make test` runs it too.
lint: build
	@JOBS=$(JOBS) bash scripts/lint.sh

bench: build
	@bash scripts/bench.sh

fuzz: deps
	@bash scripts/fuzz.sh

clean:
	rm -rf build
