# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: run package test lint deps build build-asan build-tsan test-default test-asan test-tsan test-windows conformance bench fuzz clean

# The packages are checked again only when dpkg's database or the list changed since they were
# all found installed (a check costs a warm make run more than the rest of its build step).
deps: build/deps.stamp

build/deps.stamp: scripts/install-deps.sh $(wildcard /var/lib/dpkg/status)
	@bash scripts/install-deps.sh
	@mkdir -p build && touch $@

# A build tree is configured when it is new or the presets changed; after that its build step
# configures it again by itself when a CMakeLists.txt or a cmake/ file changed.
build/%/CMakeFiles/preset.stamp: CMakePresets.json $(wildcard CMakeUserPresets.json) | deps
	@cmake --preset $* >/dev/null
	@touch $@

# The presets build with Ninja; Ninja is called directly, without cmake --build around it.
build: deps build/default/CMakeFiles/preset.stamp
	@ninja -C build/default -j $(JOBS)

# The package folder a person hands to setuplauncher: Setup.ini and Stashpoint.cab.
package: build
	@echo "package: build/default/package/ (Setup.ini, Stashpoint.cab)"

# Installs the build into the device through setuplauncher and appmgr, then opens pocketsim.
run: build
	@bash scripts/run.sh $(ARGS)

build-asan: deps build/asan/CMakeFiles/preset.stamp
	@ninja -C build/asan -j $(JOBS)

build-tsan: deps build/tsan/CMakeFiles/preset.stamp
	@ninja -C build/tsan -j $(JOBS)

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
