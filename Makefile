# The README's two commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
HAS_DISPLAY := $(or $(DISPLAY),$(WAYLAND_DISPLAY))

.PHONY: setup build debug asan test test-asan fuzz play bench serve format clean

setup:
	@tools/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

test: debug
	@ctest --preset debug -j $(JOBS)

test-asan: asan
	@ctest --preset asan -j $(JOBS)

# The fuzz targets, a few seconds each over their corpus (clang's own build folder).
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@ctest --preset fuzz

play: build
ifeq ($(HAS_DISPLAY),)
	@echo "No display (DISPLAY and WAYLAND_DISPLAY unset): playing one headless autoplay match."
	@build/release/hexpeg --headless --autoplay --seed 1
else
	@build/release/hexpeg
endif

# Interleaved repetitions: this machine's cores differ, and a fixed order would favour one side.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
              --benchmark_report_aggregates_only=true

bench: build
	@build/release/bench/hexpeg-bench $(BENCH_ARGS)

# The tournament service in the foreground: a throwaway PostgreSQL cluster and the server.
serve: build
	@tools/service up --foreground

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
