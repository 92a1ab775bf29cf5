// SPDX-License-Identifier: MIT
// noctra-rc: compiles a resource script into the C++ source of the program's resource table.
//   noctra-rc [-I dir]... [-R image-dir]... -o table.cpp [-d table.d] script.rc
// Exit status 1 with "file:line: reason" on stderr when the script or an image is refused.
#include <cstdio>
#include <string>

#include "compiler.h"
#include "emit.h"

namespace {

int Usage() {
  std::fputs("usage: noctra-rc [-I dir]... [-R image-dir]... -o out.cpp [-d out.d] script.rc\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  rc::Options options;
  std::string output, depfile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (arg.size() > 2) {
        into = arg.substr(2);
        return true;
      }
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg.rfind("-I", 0) == 0) {
      if (!value(v)) return Usage();
      options.includeDirs.push_back(v);
    } else if (arg.rfind("-R", 0) == 0) {
      if (!value(v)) return Usage();
      options.imageDirs.push_back(v);
    } else if (arg.rfind("-o", 0) == 0) {
      if (!value(output)) return Usage();
    } else if (arg.rfind("-d", 0) == 0) {
      if (!value(depfile)) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (options.script.empty()) {
      options.script = arg;
    } else {
      return Usage();
    }
  }
  if (options.script.empty() || output.empty()) return Usage();

  const rc::CompileResult result = rc::Compile(options);
  if (!result.compiled) {
    std::fprintf(stderr, "%s\n", result.error->Format().c_str());
    return 1;
  }
  std::string error;
  if (!rc::WriteIfChanged(output, rc::EmitTable(*result.compiled, options.script), error) ||
      (!depfile.empty() &&
       !rc::WriteIfChanged(depfile, rc::EmitDepfile(output, *result.compiled), error))) {
    std::fprintf(stderr, "noctra-rc: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
