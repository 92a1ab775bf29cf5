// SPDX-License-Identifier: MIT
// The settings load and save through the whole program: stored entries in, settings out, and
// settings in, stored entries out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/app_run.h"

namespace {

// Runs the whole program against a real Noctra.INI to check how stored entries turn into Settings
// and back. Write and Read use the profile calls directly, so a load test seeds the file before
// Run and a save test inspects it after Run. The steps given to host.Then run inside Run, after
// the load and before the save at the end, which is where the global Settings is checked or
// changed. An AppRun has to exist before the profile is touched, because the bare file name ends
// up in that run's dir.
const char* kApp = "Tarvo's Noctra!";

// A case's label as a test name: letters and digits, the rest '_'.
std::string CaseName(std::string n) {
  // gtest accepts only letters, digits and underscores in a parameter's name. The cast matters
  // because isalnum is undefined for a negative char.
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// An absent entry (nullopt) and an empty one are different cases: no wait loads as 5, an empty
// wait as 0. The cases fill the members by position, so their order must stay.
struct Stored {
  std::optional<std::string> minimize;         // text, absent when nullopt
  std::optional<std::vector<uint8_t>> corner;  // data
  std::optional<std::string> wait;             // text
};

void Write(const Stored& s) {
  HINI h = PrfOpenProfile(NULLHANDLE, "Noctra.INI");
  // A fatal assertion leaves only this function; the calling test carries on.
  ASSERT_NE(h, NULLHANDLE);
  if (s.minimize) PrfWriteProfileString(h, kApp, "Minimize On Load", s.minimize->c_str());
  if (s.corner) {
    std::vector<uint8_t> bytes = *s.corner;
    PrfWriteProfileData(h, kApp, "Activation Corner", bytes.data(),
                        static_cast<ULONG>(bytes.size()));
  }
  if (s.wait) PrfWriteProfileString(h, kApp, "Time To Wait", s.wait->c_str());
  PrfCloseProfile(h);
}

Stored Read() {
  Stored s;
  HINI h = PrfOpenProfile(NULLHANDLE, "Noctra.INI");
  ULONG n = 0;
  char buf[64];
  // The size query fails for a missing entry, which leaves the member nullopt. An empty text still
  // counts as present, so a saved wait of 0 reads back as "" and not as absent.
  if (PrfQueryProfileSize(h, kApp, "Minimize On Load", &n)) {
    PrfQueryProfileString(h, kApp, "Minimize On Load", "", buf, sizeof buf);
    s.minimize = buf;
  }
  if (PrfQueryProfileSize(h, kApp, "Activation Corner", &n)) {
    // The buffer takes the entry's stored size, so the comparison also catches a wrong number of
    // bytes.
    std::vector<uint8_t> v(n);
    PrfQueryProfileData(h, kApp, "Activation Corner", v.data(), &n);
    s.corner = v;
  }
  if (PrfQueryProfileSize(h, kApp, "Time To Wait", &n)) {
    PrfQueryProfileString(h, kApp, "Time To Wait", "", buf, sizeof buf);
    s.wait = buf;
  }
  PrfCloseProfile(h);
  return s;
}

struct LoadCase {
  const char* name;
  Stored stored;
  LONG wait;
  ULONG corner;
  ULONG minimize;
};

// Cases print as their label, so test names stay short and the same from build to build.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, StoredEntriesBecomeSettings) {
  const LoadCase& c = GetParam();
  test::AppRun app;
  // Must come before Run, since the load happens in it.
  Write(c.stored);
  bool minimized = false;
  app.host.Then("loaded", [&](auto& h) {
    EXPECT_EQ(Settings.waitMinutes, c.wait);
    EXPECT_EQ(Settings.activationCorner, c.corner);
    EXPECT_EQ(Settings.minimizeOnLoad, c.minimize);
    // One minimized window among all of the host's is enough. The result is kept outside the step
    // and compared after Run.
    for (auto id : h.Windows()) minimized |= h.Find(id)->state == pm::host::ShowState::Minimized;
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(minimized, c.minimize == 1);
}

// The wait is the code of the text's first character: "30" gives '3', which is 51, and code 200
// read as a signed char gives 200 - 256 = -56. The corner is binary with the low byte first, so 01
// 02 00 00 gives 0x201, and a single DE gives 222. Only the exact text TRUE minimizes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"absent", {}, 5, 221, 0}, LoadCase{"minimize TRUE", {"TRUE", {}, {}}, 5, 221, 1},
        LoadCase{"minimize true", {"true", {}, {}}, 5, 221, 0},
        LoadCase{"minimize True", {"True", {}, {}}, 5, 221, 0},
        LoadCase{"minimize FALSE", {"FALSE", {}, {}}, 5, 221, 0},
        LoadCase{"wait empty is 0", {{}, {}, ""}, 0, 221, 0},
        LoadCase{"wait 60", {{}, {}, std::string(1, char(60))}, 60, 221, 0},
        LoadCase{"wait typed as 30", {{}, {}, "30"}, 51, 221, 0},
        LoadCase{"wait code 200", {{}, {}, std::string(1, char(200))}, -56, 221, 0},
        LoadCase{"corner one byte DE", {{}, std::vector<uint8_t>{0xDE}, {}}, 5, 222, 0},
        LoadCase{"corner DF 00 00 00", {{}, std::vector<uint8_t>{0xDF, 0, 0, 0}, {}}, 5, 223, 0},
        LoadCase{
            "corner out of range kept", {{}, std::vector<uint8_t>{1, 2, 0, 0}, {}}, 5, 0x201, 0}),
    [](const auto& info) { return CaseName(info.param.name); });

struct SaveCase {
  const char* name;
  LONG wait;
  ULONG corner;
  ULONG minimize;
  Stored want;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SettingsSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SettingsSave, SettingsBecomeStoredEntries) {
  const SaveCase& c = GetParam();
  test::AppRun app;
  app.host.Then("change", [&](auto&) {
    // The wait goes through SetWait because the save reads the slider once more; a value put only
    // in Settings.waitMinutes would be overwritten. The other two have no such control and are set
    // directly.
    test::AppRun::SetWait(c.wait);
    Settings.activationCorner = c.corner;
    Settings.minimizeOnLoad = c.minimize;
  });
  EXPECT_EQ(app.Run(), 0);
  const Stored got = Read();
  EXPECT_EQ(got.minimize, c.want.minimize);
  EXPECT_EQ(got.corner, c.want.corner);
  EXPECT_EQ(got.wait, c.want.wait);
}

// The corner is saved as four bytes, low byte first: 224 becomes E0 00 00 00. The wait becomes one
// character with that code, so 60 is "<" and 0 leaves an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSave,
    ::testing::Values(
        SaveCase{"defaults", 5, 221, 0, {"FALSE", std::vector<uint8_t>{0xDD, 0, 0, 0}, "\x05"}},
        SaveCase{"minimize any nonzero",
                 5,
                 221,
                 7,
                 {"TRUE", std::vector<uint8_t>{0xDD, 0, 0, 0}, "\x05"}},
        SaveCase{"wait 0 is the empty text",
                 0,
                 224,
                 1,
                 {"TRUE", std::vector<uint8_t>{0xE0, 0, 0, 0}, ""}},
        SaveCase{"wait 60", 60, 222, 0, {"FALSE", std::vector<uint8_t>{0xDE, 0, 0, 0}, "<"}},
        SaveCase{"wait 10 is a newline",
                 10,
                 223,
                 0,
                 {"FALSE", std::vector<uint8_t>{0xDF, 0, 0, 0}, "\n"}}),
    [](const auto& info) { return CaseName(info.param.name); });

// 10 is the code of a line feed, the value most easily lost in a file read by lines.
TEST(SettingsRoundTrip, AWaitOf10SurvivesTheFile) {
  {
    test::AppRun app;
    app.host.Then("change", [](auto&) { test::AppRun::SetWait(10); });
    EXPECT_EQ(app.Run(), 0);
    // Loaded back by a second start in the same directory.
    Settings.waitMinutes = 5;
    test::AppRun again;
    // The second run has its own folder, so the file is carried over before its Run loads it.
    // Settings is global and was put back to 5, so a 10 can only come from the file.
    std::filesystem::copy_file(app.dir / "Noctra.INI", again.dir / "Noctra.INI");
    again.host.Then("loaded", [](auto&) { EXPECT_EQ(Settings.waitMinutes, 10); });
    EXPECT_EQ(again.Run(), 0);
  }
}

// Names in the program's folder, sorted.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsProfile, NoFileUntilTheSaveAndNothingBesideIt) {
  test::AppRun app;
  app.host.Then("loaded", [&](auto&) {
    // A program killed now leaves the folder as it found it.
    EXPECT_TRUE(Listing(app.dir).empty());
  });
  EXPECT_EQ(app.Run(), 0);
  // The exact list also fails on a leftover temporary or backup file.
  EXPECT_EQ(Listing(app.dir), std::vector<std::string>{"Noctra.INI"});
}

TEST(SettingsProfile, AProfileThatCannotBeUsedIsToldOnceAndTheProgramEndsInOrder) {
  test::AppRun app;
  // A directory in the file's place makes reading the profile fail.
  std::filesystem::create_directory(app.dir / "Noctra.INI");
  ::testing::internal::CaptureStderr();
  app.host.Then("loaded", [&](auto&) { Settings.waitMinutes = 7; });
  EXPECT_EQ(app.Run(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Comparing the whole output proves the message comes once: a second one at the save would break
  // the equality.
  EXPECT_EQ(err, (app.dir / "Noctra.INI").string() +
                     ": cannot read the profile; nothing is read from it or saved to it (Is a "
                     "directory)\n");
  EXPECT_EQ(Settings.activationCorner, 221u);
}

// The folder the program was started in, removed while it runs (a temporary session folder
// cleaned away, say): the save at the end cannot land, and the message says where and that the
// change is lost.
TEST(SettingsProfile, AStartFolderRemovedWhileItRunsIsToldByItsPathAtTheSave) {
  test::AppRun app;
  ::testing::internal::CaptureStderr();
  app.host.Then("loaded", [&](auto&) {
    Settings.waitMinutes = 7;
    // Removed only after the load, so the failure falls on the save alone.
    std::filesystem::remove_all(app.dir);
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            (app.dir / "Noctra.INI").string() +
                ": cannot save the profile; its changes are lost (No such file or directory)\n");
}

}  // namespace
