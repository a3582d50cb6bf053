# make        builds build/kunnat
# make run    builds and starts kunnat on the example data
# make test   builds and runs every test
# make bench  builds and runs the benchmarks
# make test-sanitize, make fuzz: the same tests under ASan+UBSan, the fuzz targets (clang)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench test-sanitize fuzz deps clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	cd examples && ../build/kunnat

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKUNNAT_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKUNNAT_TESTS=OFF -DKUNNAT_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz:
	@scripts/deps.sh clang libclang-rt-14-dev
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -DKUNNAT_TESTS=OFF -DKUNNAT_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@# The targets run side by side; any finding fails the run.
	@pids=; for f in build-fuzz/fuzz/fuzz_*; do n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus/$$n fuzz/corpus/$$n \
	    >build-fuzz/$$n.log 2>&1 & pids="$$pids $$!"; done; \
	  status=0; for p in $$pids; do wait $$p || status=1; done; \
	  for f in build-fuzz/fuzz/fuzz_*; do n=$$(basename $$f); echo "== $$n"; tail -n 12 build-fuzz/$$n.log; done; \
	  exit $$status

clean:
	rm -rf build build-sanitize build-bench build-fuzz
