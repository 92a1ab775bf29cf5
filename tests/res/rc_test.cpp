// SPDX-License-Identifier: MIT
// The resource compiler: what the script language accepts and writes, and how it refuses a bad
// script, as the build sees it: "file:line: reason" and a failing exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler.h"
#include "res/dialog_template.h"
#include "res/menu_template.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory, named after the process and the test so that parallel runs
// do not meet. Write puts scripts and images there; then RunTool runs the built program, for exit
// status and messages, or CompileText calls the compiler in this process, for the resource bytes.
class RcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("noctra_rc_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& content) {
    const fs::path p = dir_ / name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the compiler opens it. An existing file is replaced.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  // Runs the real tool; returns its exit status and puts its stderr in `output`.
  int RunTool(const std::string& script, std::string& output) {
    const std::string cmd = std::string(NOCTRA_RC) + " " + NOCTRA_INCLUDE_DIRS + " -o " +
                            (dir_ / "out.cpp").string() + " -d " + (dir_ / "out.d").string() + " " +
                            script + " 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    output.clear();
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    // The loop has read to the end of the output first, so the tool cannot be stuck on a full
    // pipe. An end by signal gives -1, which no test expects.
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  rc::CompileResult CompileText(const std::string& text) {
    rc::Options options;
    options.script = Write("t.rc", text);
    options.includeDirs = {NOCTRA_RES_DIR "/../include", NOCTRA_RES_DIR "/../pm/include"};
    return rc::Compile(options);
  }

  // The result refers into r, so r must outlive it. When there is not exactly one resource, the
  // static empty one is returned and the caller's own checks have to fail on it.
  const rc::CompiledResource& Only(const rc::CompileResult& r) {
    EXPECT_TRUE(r.compiled) << (r.error ? r.error->Format() : "");
    static const rc::CompiledResource none;
    if (!r.compiled || r.compiled->resources.size() != 1) return none;
    return r.compiled->resources[0];
  }

  fs::path dir_;
};

// A pointer file that the readers accept: monochrome, 8 x 1 pixels.
std::string TinyPointer() {
  // Layout: 14 bytes of file header, 12 of info header, two 3-byte colours, which puts the pixel
  // bits at 32, then two rows padded to 4 bytes, 40 bytes in all. The height given is 2 because
  // the mask holds two images for a pointer one pixel high.
  std::string p = "PT";
  auto u16 = [&](int v) {
    p += static_cast<char>(v & 0xFF);
    p += static_cast<char>(v >> 8);
  };
  auto u32 = [&](int v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u32(26), u16(0), u16(0), u32(32), u32(12), u16(8), u16(2), u16(1), u16(1);
  // The lengths are explicit, as a string built from the literal alone would stop at its first NUL
  // and be empty.
  p += std::string("\0\0\0\xFF\xFF\xFF", 6);
  p += std::string(8, '\0');
  return p;
}

// Each script is wrong at one place, and the line is that of the cause: an unclosed comment or #if
// is reported where it opens, a missing brace at the last line of the script.
TEST_F(RcTest, ScriptErrorsNameFileAndLine) {
  Write("garbage.ptr", "not an image at all");
  Write("tiny.ptr", TinyPointer());
  // BAD and FN do no harm by being included: the error comes where a script uses them, and on the
  // script's line, not the header's.
  Write("bad.h", "#define GOOD 1\n#define BAD ((foo\n#define FN(x) (x)\n");
  const struct Case {
    const char* script;
    int line;
    const char* reason;
  } cases[] = {
      {"MENU 1\n{\n  MENUITEM \"a\", IDM_NOPE\n}\n", 3, "unknown name 'IDM_NOPE'"},
      {"MENU 1\n{\n  MENUITEM \"a\" 5\n}\n", 3, "',' expected"},
      {"MENU 1\n{\n  MENUITEM \"a\", 5\n", 3, "unexpected end"},
      {"\n\nPOINTER 1 missing.ptr\n", 3, "image file 'missing.ptr' not found"},
      {"\nPOINTER 1 garbage.ptr\n", 2, "garbage.ptr: not a pointer or icon file"},
      {"\n\n\nBITMAP 1 tiny.ptr\n", 4, "tiny.ptr: not a bitmap file"},
      {"POINTER 1 tiny.ptr\nPOINTER 1 tiny.ptr\n", 2, "defined twice"},
      {"#include \"nothere.h\"\n", 1, "cannot find include file 'nothere.h'"},
      {"#include \"bad.h\"\nMENU GOOD {\n MENUITEM \"a\", BAD\n}\n", 3, "'BAD'"},
      {"#include \"bad.h\"\nMENU FN(1) {}\n", 2, "function-like macro"},
      {"DLGTEMPLATE 1 {\n DIALOG \"t\", 1, 0, 0, 40000, 10, 0\n}\n", 2, "cx 40000 out of range"},
      {"DLGTEMPLATE 1 {\n DIALOG \"t\", 1, 0, 0, 1, 1, 0 {\n  CONTROL \"x\", 1, 0, 0, 1, 1, 7, 0\n "
       "}\n}\n",
       3, "class must be a WC_ class"},
      {"MENU 70000 {}\n", 1, "does not fit 16 bits"},
      {"MENU 1 {\n MENUITEM \"open\n}\n", 2, "string not closed"},
      {"/* never closed\nMENU 1 {}\n", 1, "comment not closed"},
      {"#if 1\nMENU 1 {}\n", 1, "#if without #endif"},
      {"STRINGTABLE {}\n", 1, "resource statement expected"},
      {"MENU 1 {\n MENUITEM \"a\", 1 / 0\n}\n", 2, "division by zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string script = Write("bad.rc", c.script);
    std::string output;
    EXPECT_EQ(RunTool(script, output), 1);
    const std::string where = script + ":" + std::to_string(c.line) + ": ";
    // rfind with position 0 matches at the start only, so the message must open with the location.
    EXPECT_EQ(output.rfind(where, 0), 0u) << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
  }
}

// The values follow from the macros: A is 0x10, B is 0x10 | 2 = 0x12, LOCAL is 0x13 and
// LONG_MACRO, joined over two lines, is 0x110. As A is over 4, PICK is 7. The header is included
// twice, and its guard must skip the second copy.
TEST_F(RcTest, HeaderValuesSuffixesCastsAndExpressions) {
  Write("ids.h",
        "#ifndef IDS_H\n#define IDS_H\n#pragma once\n"
        "typedef const char* PCSZ;  /* declarations are skipped */\n"
        "#define A 0x10UL\n#define B (A | 2L)\n#define CLS ((PCSZ)0xffff0005UL)\n"
        "#define NEG (-2)\n#define LONG_MACRO (A | \\\n  0x100)\n#define EMPTY\n"
        "#if defined(A) && A > 4\n#define PICK 7\n#else\n#define PICK 8\n#endif\n"
        "#ifdef NOT_THERE\n#define PICK 9\n#endif\n#endif\n");
  auto r = CompileText(
      "#include \"ids.h\"\n#include \"ids.h\"\n#define LOCAL (B + 1)  // comment\n"
      "DLGTEMPLATE PICK 437 {\n"
      "  DIALOG \"t\", LOCAL, NEG, -3, 1 << 4, (2 + 3) * 2, LONG_MACRO, ~0xFFFFFFFE {\n"
      "    CONTROL \"a\" \"b\", -1, 0, 0, 1, 1, CLS, B\n  }\n}\n");
  const rc::CompiledResource& res = Only(r);
  EXPECT_EQ(res.id, 7);
  auto dlg = pm::res::ReadDialogTemplate(res.bytes);
  ASSERT_TRUE(dlg) << dlg.error();
  EXPECT_EQ(dlg->codepage, 437);
  const pm::res::DialogItem& frame = dlg->items[0];
  EXPECT_EQ(frame.id, 0x13);
  EXPECT_EQ(frame.x, -2);
  EXPECT_EQ(frame.y, -3);
  EXPECT_EQ(frame.cx, 16);
  EXPECT_EQ(frame.cy, 10);
  EXPECT_EQ(frame.style, 0x110u);
  EXPECT_EQ(frame.ctlData, (std::vector<uint8_t>{1, 0, 0, 0}));
  const pm::res::DialogItem& control = dlg->items[1];
  EXPECT_EQ(control.text, "ab");
  EXPECT_EQ(control.id, 0xFFFF);
  // Of the cast 0xffff0005 the class index keeps the low 16 bits.
  EXPECT_EQ(control.classIndex, 5);
  EXPECT_EQ(control.style, 0x12u);
}

// Items come parent first, then its children: dialog, box, the static inside the box, button. A
// parent counts its direct children, so the dialog has 2, not 3. Numbers in PRESPARAMS take four
// bytes each and in CTLDATA two, so 0x1234 is stored as 34 12.
TEST_F(RcTest, ClassNamesPresParamsControlDataAndNestedControls) {
  auto r = CompileText(
      "#include <pm/pm.h>\n"
      "DLGTEMPLATE 5 BEGIN\n"
      "  DIALOG \"t\", 5, 0, 0, 10, 10, WS_VISIBLE\n"
      "  BEGIN\n"
      "    CONTROL \"box\", 1, 0, 0, 5, 5, \"MyClass\", 0 PRESPARAMS PP_FONTNAMESIZE, \"8.Helv\"\n"
      "        PRESPARAMS 99, 1, 2 CTLDATA 6, 0x1234, 7\n"
      "    BEGIN\n"
      "      CONTROL 204, 2, 1, 1, 2, 2, WC_STATIC, SS_BITMAP\n"
      "    END\n"
      "    CONTROL \"\", 3, 0, 0, 1, 1, WC_BUTTON, 0\n"
      "  END\n"
      "END\n");
  auto dlg = pm::res::ReadDialogTemplate(Only(r).bytes);
  ASSERT_TRUE(dlg) << dlg.error();
  ASSERT_EQ(dlg->items.size(), 4u);
  EXPECT_EQ(dlg->items[0].children, 2);
  const pm::res::DialogItem& box = dlg->items[1];
  EXPECT_EQ(box.children, 1);
  EXPECT_EQ(box.className, "MyClass");
  ASSERT_EQ(box.presParams.size(), 2u);
  EXPECT_EQ(box.presParams[0].id, 15u);
  EXPECT_EQ(std::string(box.presParams[0].value.begin(), box.presParams[0].value.end()),
            std::string("8.Helv\0", 7));
  EXPECT_EQ(box.presParams[1].value, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(box.ctlData, (std::vector<uint8_t>{6, 0, 0x34, 0x12, 7, 0}));
  EXPECT_EQ(dlg->items[2].TextResourceId(), 204);
  EXPECT_EQ(dlg->items[3].children, 0);
  EXPECT_FALSE(dlg->items[3].hasCtlData);
}

// Left-out values get defaults: style 1 for an item, 0x11 for a submenu, attribute 0. The script
// also shows that statements need no line break between them.
TEST_F(RcTest, MenuDefaultsAndSeparator) {
  auto r = CompileText(
      "MENU 9 { SUBMENU \"File\", 10 { MENUITEM \"Open\", 11 MENUITEM SEPARATOR } "
      "MENUITEM \"Quit\", 12, 1, 0x4000 }\n");
  auto menu = pm::res::ReadMenuTemplate(Only(r).bytes);
  ASSERT_TRUE(menu) << menu.error();
  ASSERT_EQ(menu->items.size(), 2u);
  EXPECT_EQ(menu->codepage, 850);  // no CODEPAGE statement
  EXPECT_EQ(menu->items[0].style, 0x11);
  ASSERT_TRUE(menu->items[0].submenu);
  const auto& file = menu->items[0].submenu->items;
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0].style, 1);
  EXPECT_EQ(file[0].attribute, 0);
  EXPECT_EQ(file[1].id, 0xFFFF);
  EXPECT_EQ(file[1].style, 4);
  EXPECT_EQ(file[1].attribute, 0x4000);
  EXPECT_EQ(menu->items[1].attribute, 0x4000);
}

TEST_F(RcTest, OutputReplacedOnlyWhenItChanges) {
  Write("p.ptr", TinyPointer());
  const std::string script = Write("ok.rc", "POINTER 3 p.ptr\n");
  std::string output;
  ASSERT_EQ(RunTool(script, output), 0) << output;
  const fs::path out = dir_ / "out.cpp";
  // An hour back, so a rewrite shows whatever the file system's time resolution.
  const auto first = fs::last_write_time(out) - std::chrono::hours(1);
  fs::last_write_time(out, first);
  ASSERT_EQ(RunTool(script, output), 0) << output;
  // An unchanged output keeps its date, so that a build does not compile it again.
  EXPECT_EQ(fs::last_write_time(out), first);
  Write("ok.rc", "POINTER 4 p.ptr\n");
  ASSERT_EQ(RunTool(script, output), 0) << output;
  EXPECT_NE(fs::last_write_time(out), first);
  EXPECT_FALSE(fs::exists(dir_ / "out.cpp.tmp"));

  std::ifstream dep(dir_ / "out.d");
  const std::string deps((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
  EXPECT_NE(deps.find("ok.rc"), std::string::npos) << deps;
  // The build needs the images here as well as the script, or a changed picture would not cause a
  // new run.
  EXPECT_NE(deps.find("p.ptr"), std::string::npos) << deps;
}

// Compile is called directly, so the list of inputs can be checked: the ids header has to be in
// it, or a changed id would leave old resources in the build.
TEST_F(RcTest, TheProgramsScriptCompiles) {
  rc::Options options;
  options.script = NOCTRA_RES_DIR "/noctra.rc";
  options.includeDirs = {NOCTRA_RES_DIR "/../include", NOCTRA_RES_DIR "/../pm/include"};
  auto r = rc::Compile(options);
  ASSERT_TRUE(r.compiled) << r.error->Format();
  EXPECT_EQ(r.compiled->resources.size(), 6u);
  bool sawHeader = false;
  for (const std::string& in : r.compiled->inputs)
    sawHeader |= in.find("noctra_ids.h") != std::string::npos;
  EXPECT_TRUE(sawHeader);
}

}  // namespace
