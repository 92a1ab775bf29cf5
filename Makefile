# The two commands of the README. Both install what is missing, then build with CMake + Ninja.
#   make run   - build the program and start it on $DISPLAY (or show it on a private screen)
#   make test  - build everything with ASan/UBSan and run every test
.PHONY: run test build setup bench clean format

BUILD_RUN  := build/release
BUILD_TEST := build/test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

setup:
	@scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD_RUN)/src/noctra

test: setup
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNOCTRA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_TEST) -j $(JOBS)
	@cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: setup
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTRA_TESTS=OFF -DNOCTRA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/bench.sh build/bench

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
