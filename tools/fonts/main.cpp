// SPDX-License-Identifier: MIT
// fontgen: renders the program's fonts into a C++ source file.
//
//   fontgen OUT.cpp [--verbose] --font FACE POINTS regular|bold SIZE FILE [--font ...]
//
// SIZE is the em size, "14px" or "8pt" (points at 96 dpi). The first font is the system font.
// Exits non-zero with a message naming the problem (a missing font file, a bad argument).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "emit.h"
#include "render.h"

namespace {

// "14px" -> 14 * 64; "8pt" -> 8 * 96 / 72 pixels, in 1/64 pixels, rounded.
bool ParseSize(std::string_view s, int& emPx64) {
  const bool px = s.ends_with("px");
  const bool pt = s.ends_with("pt");
  if (!px && !pt) return false;
  s.remove_suffix(2);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (pt) v = v * 96.0 / 72.0;
  if (!(v >= 4.0 && v <= 64.0)) return false;
  emPx64 = static_cast<int>(v * 64.0 + 0.5);
  return true;
}

bool ParsePoints(std::string_view s, int& points) {
  if (s.empty() || s.size() > 2) return false;
  points = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    points = points * 10 + (c - '0');
  }
  return points > 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: fontgen OUT.cpp [--verbose] --font FACE POINTS regular|bold SIZE FILE "
               "[--font ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string outPath = argv[1];
  bool verbose = false;
  std::vector<fontgen::FaceRequest> requests;
  for (int i = 2; i < argc;) {
    const std::string_view arg = argv[i];
    if (arg == "--verbose") {
      verbose = true;
      ++i;
      continue;
    }
    if (arg != "--font" || i + 5 >= argc) return Usage();
    fontgen::FaceRequest request;
    request.pmFace = argv[i + 1];
    const std::string_view weight = argv[i + 3];
    if (request.pmFace.empty() || !ParsePoints(argv[i + 2], request.points) ||
        (weight != "regular" && weight != "bold") || !ParseSize(argv[i + 4], request.emPx64)) {
      std::fprintf(stderr, "fontgen: bad --font arguments for \"%s\"\n", argv[i + 1]);
      return 2;
    }
    request.bold = weight == "bold";
    request.file = argv[i + 5];
    requests.push_back(request);
    i += 6;
  }
  if (requests.empty()) return Usage();

  std::vector<fontgen::RenderedFont> fonts(requests.size());
  for (size_t f = 0; f < requests.size(); ++f) {
    std::string error;
    if (!fontgen::RenderFace(requests[f], fonts[f], error)) {
      std::fprintf(stderr, "fontgen: %s\n", error.c_str());
      return 1;
    }
    if (verbose) {
      const fontgen::RenderedFont& r = fonts[f];
      std::printf(
          "%d.%s%s: ascent %d descent %d height %d leading %d avg %d max %d x %d "
          "alpha %zu bytes\n",
          r.request.points, r.request.pmFace.c_str(), r.request.bold ? ".Bold" : "", r.ascent,
          r.descent, r.ascent + r.descent, r.externalLeading, r.avgCharWidth, r.maxCharInc,
          r.xHeight, r.alpha.size());
    }
  }
  std::string error;
  if (!fontgen::WriteIfChanged(outPath, fontgen::EmitSource(fonts), error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
