# Quick start: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-fast test-asan fuzz package clean format fleet-demo \
  windows windows-deps test-windows windows-package

all: build

$(BUILD)/.deps-ok:
	./tools/install-deps.sh
	mkdir -p $(BUILD) && touch $@

deps: $(BUILD)/.deps-ok

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	mkdir -p run
	cd run && ../$(BUILD)/bexprog --simulate

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The fast tests only: everything but the pseudo-terminal, tmux and installation tests.
test-fast: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) -LE slow

# The Debian package bexprog_<version>_<arch>.deb, in $(BUILD).
package: build
	cmake --build $(BUILD) --target package

# bexprog.exe for Windows, cross-built with MinGW-w64 and linked statically, with its share folder
# beside it, in $(WINDOWS_BUILD). The data compilers run on this machine: they are the host
# build's (only they are built there for this).
$(WINDOWS_BUILD)/.deps-ok:
	./tools/install-deps.sh --windows
	mkdir -p $(WINDOWS_BUILD) && touch $@

windows-deps: $(WINDOWS_BUILD)/.deps-ok

windows: deps windows-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target qslc frmc mkdefaults bexschema
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64.cmake) \
	  -DBEX_HOST_TOOLS=$(abspath $(BUILD)) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)

# The Windows tests under Wine (one Wine prefix for the run, in $(WINDOWS_BUILD)/wine-prefix): the
# unit and scenario tests cross-compiled, bexprog.exe's batch commands and full screen beside
# the Linux program's against the Linux bexsim, and the packages installed and removed.
test-windows: build windows
	cmake -S . -B $(WINDOWS_BUILD) -DBEX_WINDOWS_TESTS=ON -DBEX_HOST_BUILD=$(abspath $(BUILD)) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	cmake --build $(WINDOWS_BUILD) --target windows_package
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j$(JOBS)

# The Windows zip and NSIS installer, in $(WINDOWS_BUILD).
windows-package: windows
	cmake --build $(WINDOWS_BUILD) --target windows_package

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBEX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# Every libFuzzer target for FUZZ_SECONDS each (clang, AddressSanitizer and UBSan); fails on any
# crash, leak or hang.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBEX_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_programs
	tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Eight simulated radios programmed at once: bexsim --count 8 (in a session of its own, so a
# Ctrl+C reaches bexprog only and the radios stay to be told), then bexprog program with the
# supplied data and a --port for each of its terminals, its progress and its summary table; the
# radios and the scratch folder are removed at the end.
fleet-demo: build
	@bin=$(abspath $(BUILD)); dir=$$(mktemp -d /tmp/bexprog-fleet-demo.XXXXXX) || exit 1; \
	sim=; trap 'test -n "$$sim" && kill $$sim 2>/dev/null; rm -rf "$$dir"' EXIT; \
	trap 'exit 130' INT TERM; \
	setsid $$bin/bexsim --model 3 --file $$bin/share/DEFLT03.EEP --count 8 >"$$dir/ports" & \
	sim=$$!; \
	for i in $$(seq 50); do test $$(wc -l <"$$dir/ports") -ge 8 && break; sleep 0.1; done; \
	test $$(wc -l <"$$dir/ports") -ge 8 || { echo "fleet-demo: bexsim did not start" >&2; exit 1; }; \
	ports=$$(sed 's/^/--port /' "$$dir/ports"); \
	echo "bexprog program DEFLT03.EEP --what B --id-from 101 --log fleet.csv" \
	  "--port ... (8 simulated radios)"; \
	cd "$$dir" && $$bin/bexprog program $$bin/share/DEFLT03.EEP --what B \
	  --id-from 101 --log fleet.csv $$ports; status=$$?; \
	echo; echo "fleet.csv:"; cat fleet.csv 2>/dev/null; exit $$status

format:
	find core radio_link model editors files_reports ui platform tools tests bench \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
