# SPDX-License-Identifier: MIT
# The two commands of the README. Both install what is missing, then build with CMake + Ninja.
#   make run   - build the program and start it on $DISPLAY (or show it on a private screen)
#   make test  - build the Debian package, and everything with ASan/UBSan, and run every test;
#                beside them, each fuzz target for FUZZ_SECONDS (20) from its seed corpus
#                (scripts/test.sh)
# Installing:
#   make install [PREFIX=/usr/local] [DESTDIR=]  - the stripped program, noctra(1), the desktop
#                                                  entry and its icon
#   make uninstall [PREFIX=...] [DESTDIR=]       - removes those files again
#   make deb                                     - the Debian source and binary packages, made
#                                                  by dpkg-buildpackage (debian/), in build/deb
# The program is built with Debian's hardening flags everywhere it is installed from. Warnings
# stop the build only in make test (and so in CI).
.PHONY: run test build configure setup bench clean format install uninstall deb

BUILD_RUN  := build/release
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
RELEASE := -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF -DNOCTRA_HARDEN=ON

# Which sections of scripts/packages.txt each command installs (setup runs as their prerequisite
# and sees the variable of the command that asked for it). make run needs the demonstration's
# tools only without a display; scripts/run.sh installs them then.
SECTIONS ?= build
test: SECTIONS = build demo tests package kwin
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

deb: setup
	@scripts/deb.sh build/deb $(JOBS)

run: build
	@scripts/run.sh $(BUILD_RUN)/src/noctra

# The tests build the package as make deb does, with warnings as errors, so what `make deb` and
# `make install` compile is checked (optimisation brings warnings of its own); the package tests
# check that package, and the end-to-end tests of blanking and the windows run once more against
# its program, as does a short session under valgrind.
test: setup
	@scripts/test.sh $(JOBS) $(FUZZ_SECONDS)

bench: setup
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF -DNOCTRA_HARDEN=ON \
	  -DNOCTRA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/bench.sh build/bench

format: setup
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
