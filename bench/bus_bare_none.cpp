// SPDX-License-Identifier: MIT
// A program that does nothing at all: the base under the bare bus programs' unshared memory
// (bench/footprint), built and linked as they are.
// Usage: bus_bare_none   (runs until it is killed)
#include <unistd.h>

#include <cstdio>

int main() {
  std::puts("ready");
  std::fflush(stdout);
  for (;;) pause();
}
