# SPDX-License-Identifier: GPL-3.0-or-later
# make        builds build/kunnat (only the program: its build packages, no test packages)
# make run    builds and starts kunnat on the example data
# make test   installs the test packages too, builds everything and runs every test
# make install, make uninstall: to $(DESTDIR)$(PREFIX) (default /usr/local)
# make deb    builds the Debian package build-deb/kunnat_VERSION-1_ARCH.deb (maintainer: DEBFULLNAME
#             and DEBEMAIL, or KUNNAT_MAINTAINER="NAME <ADDRESS>")
# make bench  builds and runs the benchmarks
# make test-sanitize, make fuzz: the same tests under ASan+UBSan, the fuzz targets (clang)
# make tidy   clang-tidy over src/ with .clang-tidy, in parallel; fails on any finding
# WERROR=ON (with test, test-sanitize, bench, fuzz): warnings are errors, as in CI
JOBS ?= $(shell nproc)
WERROR ?= OFF
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

.PHONY: all build run test bench test-sanitize fuzz tidy deps test-deps install uninstall deb clean

all: build

deps:
	@scripts/deps.sh

test-deps:
	@scripts/deps.sh --tests

# A first configure leaves the tests out, so that the program builds without their packages;
# once `make test` has switched them on, they stay on and `make` still builds only the program.
build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(wildcard build/CMakeCache.txt),,-DKUNNAT_TESTS=OFF) >/dev/null
	@cmake --build build -j $(JOBS) --target kunnat

run: build
	cd examples && ../build/kunnat

test: test-deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUNNAT_TESTS=ON -DKUNNAT_WERROR=$(WERROR) >/dev/null
	@cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

# First into a stage, to learn which folders the install is about to make: those not there yet are
# recorded (without DESTDIR, deepest first) in build/install_dirs.txt, for `make uninstall` to
# remove once empty. A folder that was there before (/usr/local/share/man) stays; a second install
# keeps the first one's record.
install: build
	@rm -rf build/install-stage
	@DESTDIR="$(CURDIR)/build/install-stage" cmake --install build --prefix "$(PREFIX)" >/dev/null
	@{ cat build/install_dirs.txt 2>/dev/null; \
	  (cd build/install-stage && find . -mindepth 1 -type d | sed 's|^\.||' | \
	   while read -r d; do [ -d "$(DESTDIR)$$d" ] || echo "$$d"; done); } | sort -ru >build/install_dirs.new
	@rm -rf build/install-stage && mv build/install_dirs.new build/install_dirs.txt
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Removes what the last `make install` wrote: CMake lists it, without DESTDIR, in
# build/install_manifest.txt, and then the folders it made, where they are empty. Give the same
# DESTDIR as to the install.
uninstall:
	@[ -f build/install_manifest.txt ] || { echo "make uninstall: nothing installed from build/" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' build/install_manifest.txt | xargs -d '\n' rm -f --
	@for d in share/kunnat share/doc/kunnat/examples share/doc/kunnat; do \
	  [ ! -d "$(DESTDIR)$(PREFIX)/$$d" ] || rmdir --ignore-fail-on-non-empty "$(DESTDIR)$(PREFIX)/$$d"; done
	@[ ! -f build/install_dirs.txt ] || while read -r d; do \
	  [ ! -d "$(DESTDIR)$$d" ] || rmdir --ignore-fail-on-non-empty "$(DESTDIR)$$d"; done <build/install_dirs.txt
	rm -f build/install_manifest.txt build/install_dirs.txt

# The package is compiled as Debian compiles its own: with dpkg-buildflags' flags and every hardening
# feature, under the build type None, which adds no flags of its own (NDEBUG as in `make`'s build).
# CMake reads no CPPFLAGS, so they go before CXXFLAGS; CFLAGS would be for C, which there is none of.
# The maintainer is KUNNAT_MAINTAINER="NAME <ADDRESS>", else from DEBFULLNAME and DEBEMAIL as dch
# finds it (cmake/maintainer.cmake).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CPPFLAGS_MAINT_APPEND=-DNDEBUG dpkg-buildflags
deb: test-deps
	@cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DKUNNAT_TESTS=OFF -DKUNNAT_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr \
	  -DKUNNAT_MAINTAINER="$(KUNNAT_MAINTAINER)" -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) --get CPPFLAGS) $$($(DEB_FLAGS) --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) --get LDFLAGS)" >/dev/null
	@cmake --build build-deb -j $(JOBS)
	@rm -f build-deb/kunnat_*.deb
	@cd build-deb && cpack -G DEB >/dev/null
	@ls build-deb/kunnat_*.deb

test-sanitize: test-deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKUNNAT_SANITIZE=ON -DKUNNAT_WERROR=$(WERROR) >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

bench: test-deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKUNNAT_TESTS=OFF -DKUNNAT_BENCH=ON -DKUNNAT_WERROR=$(WERROR) >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@# Every bench runs, so that one missed aim hides no other figure; any miss fails the run.
	@status=0; for b in build-bench/bench/bench_*; do echo "== $$b"; $$b || status=1; done; exit $$status

# From the build's compile_commands.json; configuring is enough, nothing is compiled.
tidy: test-deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(wildcard build/CMakeCache.txt),,-DKUNNAT_TESTS=OFF) >/dev/null
	@JOBS=$(JOBS) scripts/tidy.sh build

fuzz:
	@scripts/deps.sh clang libclang-rt-14-dev libvterm-dev
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -DKUNNAT_TESTS=OFF -DKUNNAT_FUZZ=ON -DKUNNAT_WERROR=$(WERROR) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@# The targets run side by side; any finding fails the run.
	@pids=; for f in build-fuzz/fuzz/fuzz_*; do n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build-fuzz/corpus/$$n fuzz/corpus/$$n \
	    >build-fuzz/$$n.log 2>&1 & pids="$$pids $$!"; done; \
	  status=0; for p in $$pids; do wait $$p || status=1; done; \
	  for f in build-fuzz/fuzz/fuzz_*; do n=$$(basename $$f); echo "== $$n"; tail -n 12 build-fuzz/$$n.log; done; \
	  exit $$status

clean:
	rm -rf build build-sanitize build-bench build-fuzz build-deb
