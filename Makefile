# SPDX-License-Identifier: MIT
# The two commands of the README. Both install what is missing, then build with CMake + Ninja.
#   make run   - build the program and start it on $DISPLAY (or show it on a private screen)
#   make test  - build the program, and everything with ASan/UBSan, and run every test; then
#                run each fuzz target for FUZZ_SECONDS (20) from its seed corpus
# Installing:
#   make install [PREFIX=/usr/local] [DESTDIR=]  - the stripped program, noctra(1), the desktop
#                                                  entry and its icon
#   make uninstall [PREFIX=...] [DESTDIR=]       - removes those files again
#   make deb                                     - a Debian package of the same, in build/deb
# The program is built with Debian's hardening flags everywhere it is installed from. Warnings
# stop the build only in make test (and so in CI).
.PHONY: run test build configure setup bench clean format install uninstall deb

BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_TEST_RELEASE := build/test-release
BUILD_FUZZ := build/fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
RELEASE := -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF -DNOCTRA_HARDEN=ON

# Which sections of scripts/packages.txt each command installs (setup runs as their prerequisite
# and sees the variable of the command that asked for it).
SECTIONS ?= build
run: SECTIONS = build demo
test: SECTIONS = build demo tests package
deb: SECTIONS = build package
bench: SECTIONS = build demo bench
format: SECTIONS = format

setup:
	@scripts/setup.sh $(SECTIONS)

configure: setup
	@cmake -S . -B $(BUILD_RUN) $(RELEASE) -DNOCTRA_WERROR=OFF >/dev/null

build: configure
	@cmake --build $(BUILD_RUN) -j $(JOBS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_RUN) --strip --prefix "$(PREFIX)"

uninstall: configure
	@DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -P $(BUILD_RUN)/uninstall.cmake

deb: build
	@cpack --config $(BUILD_RUN)/CPackConfig.cmake -B build/deb

run: build
	@scripts/run.sh $(BUILD_RUN)/src/noctra

# The tests build the release program too, in a tree of their own with warnings as errors, so
# what `make run` and `make install` compile is checked (optimisation brings warnings of its
# own); the package tests pack that program, and a short session of it runs under valgrind
# (NOCTRA_RELEASE_BIN).
test: setup
	@cmake -S . -B $(BUILD_TEST_RELEASE) $(RELEASE) -DNOCTRA_WERROR=ON >/dev/null
	@cmake --build $(BUILD_TEST_RELEASE) -j $(JOBS)
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOCTRA_SANITIZE=ON \
	  -DNOCTRA_WERROR=ON -DNOCTRA_TEST_ONLY= -DNOCTRA_RELEASE_BUILD=$(CURDIR)/$(BUILD_TEST_RELEASE) \
	  -DNOCTRA_RELEASE_BIN=$(CURDIR)/$(BUILD_TEST_RELEASE)/src/noctra >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS) --timeout 300
	@echo "Fuzz targets, $(FUZZ_SECONDS) s each, from their seed corpora:"
	@cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DNOCTRA_TESTS=OFF \
	  -DNOCTRA_WERROR=ON -DNOCTRA_FUZZ=ON -DNOCTRA_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	@cd $(BUILD_FUZZ) && ctest -L fuzz --output-on-failure -j $(JOBS)
	@echo "End-to-end tests once more, against the Release program:"
	@NOCTRA_E2E_BIN=$(CURDIR)/$(BUILD_TEST_RELEASE)/src/noctra $(BUILD_TEST)/tests/e2e/e2e_tests \
	  --gtest_brief=1 --gtest_filter='BlankingOnX.*:MainWindowOnX.*:DialogsOnX.About*:NoDisplay.*'

bench: setup
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF -DNOCTRA_HARDEN=ON \
	  -DNOCTRA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/bench.sh build/bench

format: setup
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
