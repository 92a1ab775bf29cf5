// SPDX-License-Identifier: MIT
#include "compiler.h"

#include <filesystem>

#include "parser.h"
#include "pm/pmres.h"
#include "preprocessor.h"
#include "res/bitmap.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"
#include "templates.h"

namespace rc {
namespace fs = std::filesystem;
namespace {

// Runs the compile in stages: the script is preprocessed and parsed, then menus and dialogs are
// laid out and read back, and image files are found, read and decoded. Any stage gives up by
// throwing CompileError, which Compile alone turns into the result's error, so a half-filled
// Compiled is never returned. FindImage tries the script's directory first and then imageDirs in
// order; the first regular file wins.
std::string FindImage(const Options& options, const ImageDef& image) {
  std::vector<fs::path> candidates{fs::path(options.script).parent_path() / image.file};
  for (const std::string& dir : options.imageDirs) candidates.push_back(fs::path(dir) / image.file);
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) return c.lexically_normal().string();
  }
  Fail(image.where, "image file '" + image.file + "' not found");
}

Compiled Run(const Options& options) {
  Preprocessed pre = Preprocess(options.script, options.includeDirs);
  const Location end{options.script, pre.tokens.empty() ? 1 : pre.tokens.back().where.line};
  const ScriptDef script = Parse(pre.tokens, pre.macros, end);

  Compiled out;
  out.inputs = pre.files;
  for (const MenuDef& menu : script.menus) {
    std::vector<uint8_t> bytes = WriteMenu(menu);
    if (auto check = pm::res::ReadMenuTemplate(bytes); !check) {
      Fail(menu.where, "menu does not read back: " + check.error());
    }
    out.resources.push_back({RT_MENU, menu.id, std::move(bytes), "menu"});
  }
  for (const DialogDef& dialog : script.dialogs) {
    std::vector<uint8_t> bytes = WriteDialog(dialog);
    if (auto check = pm::res::ReadDialogTemplate(bytes); !check) {
      Fail(dialog.where, "dialog template does not read back: " + check.error());
    }
    out.resources.push_back({RT_DIALOG, dialog.id, std::move(bytes), "dialog"});
  }
  for (const ImageDef& image : script.images) {
    const std::string path = FindImage(options, image);
    const std::string content = ReadFileOrFail(path, image.where);
    std::vector<uint8_t> bytes(content.begin(), content.end());
    // Decoding is only a check: the resource keeps the file's own bytes.
    auto decoded =
        image.type == RT_POINTER ? pm::res::ReadPointer(bytes) : pm::res::ReadBitmap(bytes);
    if (!decoded) Fail(image.where, image.file + ": " + decoded.error());
    // Images join the preprocessor's files here, so the dependency line covers them too.
    out.inputs.push_back(path);
    out.resources.push_back({image.type, image.id, std::move(bytes), image.file});
  }
  return out;
}

}  // namespace

CompileResult Compile(const Options& options) {
  CompileResult result;
  // Only CompileError is caught; other exceptions, such as a failed allocation, pass to the
  // caller.
  try {
    result.compiled = Run(options);
  } catch (const CompileError& e) {
    result.error = e.diagnostic;
  }
  return result;
}

}  // namespace rc
