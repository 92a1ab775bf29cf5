// SPDX-License-Identifier: MIT
// noctra-art: writes the committed images of res/ (monitor.ptr, blank.ptr, about.bmp).
//   noctra-art OUTDIR --script-font F --sans-font F [--preview DIR]
// --preview also writes PPM renderings (pointers composited over a checkerboard).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "about.h"
#include "os2_bitmap.h"
#include "pointers.h"
#include "preview.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into image files. Arguments are checked first, then the pictures are
// built in memory, and only then is anything written, so a font that fails to load leaves the
// output directory untouched. Each file is written under a temporary name and renamed into place,
// which keeps a failed write from truncating an existing target. The first failure stops the
// remaining writes, but files already renamed stay.
bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  // concat adds to the whole name, giving monitor.ptr.tmp beside monitor.ptr, so the rename stays
  // within one directory.
  const fs::path tmp = fs::path(path).concat(".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them
    // too, a missing directory included.
    if (!out.flush()) {
      std::fprintf(stderr, "noctra-art: cannot write %s\n", tmp.string().c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    std::fprintf(stderr, "noctra-art: cannot rename to %s: %s\n", path.string().c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: noctra-art OUTDIR --script-font FILE --sans-font FILE [--preview DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  fs::path out_dir;
  fs::path preview_dir;
  art::AboutFonts fonts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // An option in last place has no value, matches no branch below and ends in Usage().
    const bool has_value = i + 1 < args.size();
    if (a == "--script-font" && has_value) {
      fonts.script = args[++i];
    } else if (a == "--sans-font" && has_value) {
      fonts.sans = args[++i];
    } else if (a == "--preview" && has_value) {
      preview_dir = args[++i];
    } else if (!a.starts_with("--") && out_dir.empty()) {
      // Only the first plain argument is taken; a second one is a usage error.
      out_dir = a;
    } else {
      return Usage();
    }
  }
  if (out_dir.empty() || fonts.script.empty() || fonts.sans.empty()) return Usage();

  const art::PointerImage icon = art::MonitorIcon();
  const art::PointerImage blank = art::BlankPointer();
  art::IndexedImage about(art::kAboutWidth, art::kAboutHeight);
  if (const std::string err = art::AboutPicture(fonts, about); !err.empty()) {
    std::fprintf(stderr, "noctra-art: %s\n", err.c_str());
    return 1;
  }

  bool ok =
      WriteFile(out_dir / "monitor.ptr", art::EncodePointer(icon, art::PointerKind::kColorIcon));
  ok = ok &&
       WriteFile(out_dir / "blank.ptr", art::EncodePointer(blank, art::PointerKind::kColorPointer));
  ok = ok && WriteFile(out_dir / "about.bmp", art::EncodeBitmap2(about, art::kAboutCbImage));
  if (ok && !preview_dir.empty()) {
    ok = WriteFile(preview_dir / "monitor.ppm", art::PointerPreview(icon, 8)) &&
         WriteFile(preview_dir / "monitor-1x.ppm", art::PointerPreview(icon, 1)) &&
         WriteFile(preview_dir / "blank.ppm", art::PointerPreview(blank, 8)) &&
         WriteFile(preview_dir / "about.ppm", art::ImagePreview(about));
  }
  // 1 means a font or file failed, while Usage() returns 2 for a bad command line.
  return ok ? 0 : 1;
}
