# The README's commands. Each makes sure the Debian packages are there first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps configure build play test bench balance install fuzz sanitize clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game: its assets are read from the source tree, so no test or tool is built first.
play: configure
	@cmake --build $(BUILD) --target rescue-run -j $(JOBS)
	$(BUILD)/rescue-run $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The program, its assets, the launcher entry and the icon under PREFIX (cmake --install).
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DRESCUE_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/run-benchmarks $(BUILD)-bench

# Never part of `make test`: every level in both autoplay styles, several seeds, into docs/balance.md and .png.
balance: configure
	@cmake --build $(BUILD) --target rescue-run balance -j $(JOBS)
	@BUILD=$(BUILD) JOBS=$(JOBS) scripts/balance

# Never part of `make test`: each fuzz target for FUZZ_SECONDS (default 60), stopping on a crash;
# FUZZ_PARALLEL targets at once (default 1).
fuzz: deps
	@FUZZ_SECONDS=$(or $(FUZZ_SECONDS),60) FUZZ_PARALLEL=$(or $(FUZZ_PARALLEL),1) JOBS=$(JOBS) scripts/fuzz $(TARGETS)

# The suite and autoplay of the fixture levels under AddressSanitizer and UBSan.
sanitize: deps
	@JOBS=$(JOBS) scripts/sanitize

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-sanitize
