# Quick start: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test test-fast test-asan fuzz package clean format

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

format:
	find core radio_link model editors files_reports ui platform tools tests bench \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
