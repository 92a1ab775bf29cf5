// SPDX-License-Identifier: MIT
// The Prf* calls as the application uses them: text and data semantics, limits, defaults,
// byte transparency across a close and reopen, null and stale handles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "pm/pm.h"
#include "prf/prf_test_util.h"

namespace {

using prf_test::ReadFile;
using prf_test::TempDir;
using prf_test::WriteFile;

constexpr PCSZ kApp = "Tarvo's Noctra!";

// Gives each test its own directory and a live handle on a profile path inside it; opening creates
// no file. Tests write through hini_, call Reopen when the value has to come back from disk, and
// query through the new handle.
class PrfApi : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "Noctra.INI";
    hini_ = PrfOpenProfile(NULLHANDLE, path_.c_str());
    ASSERT_NE(hini_, NULLHANDLE);
  }
  void TearDown() override { PrfCloseProfile(hini_); }

  // Replaces the handle with one that has loaded the path afresh, so later queries answer from the
  // file's text and not from what the old handle held. A copy of hini_ taken earlier is stale
  // after this.
  void Reopen() {
    ASSERT_TRUE(PrfCloseProfile(hini_));
    hini_ = PrfOpenProfile(NULLHANDLE, path_.c_str());
    ASSERT_NE(hini_, NULLHANDLE);
  }

  // The members are destroyed after TearDown has run, so the profile is closed before its
  // directory goes.
  TempDir dir_;
  std::string path_;
  HINI hini_ = NULLHANDLE;
};

TEST_F(PrfApi, AnAbsentFileIsAnEmptyProfileUntilTheFirstWrite) {
  EXPECT_FALSE(std::filesystem::exists(path_));
  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(hini_, kApp, "Time To Wait", &size));
  char list[4] = "xyz";
  // An empty enumeration counts 0 although a NUL is written. An absent key cut to empty text
  // counts 1 instead, as limit 1 in the next test shows.
  EXPECT_EQ(PrfQueryProfileString(hini_, nullptr, nullptr, "", list, sizeof list), 0u);
  EXPECT_EQ(list[0], '\0');
  EXPECT_TRUE(PrfWriteProfileString(hini_, kApp, "Time To Wait", "\x05"));
  EXPECT_TRUE(std::filesystem::is_regular_file(path_));
}

TEST_F(PrfApi, AbsentTextGivesTheDefaultCutToTheLimit) {
  struct Case {
    ULONG limit;
    const char* expected;
  };
  // The limit counts the NUL: "FALSE" in 5 bytes is "FALS".
  for (const Case c :
       {Case{5, "FALS"}, Case{6, "FALSE"}, Case{64, "FALSE"}, Case{1, ""}, Case{2, "F"}}) {
    // One byte more than the largest limit, so buffer[c.limit] is a valid guard byte even for 64.
    std::array<char, 65> buffer;
    buffer.fill('#');
    const ULONG n =
        PrfQueryProfileString(hini_, kApp, "Minimize On Load", "FALSE", buffer.data(), c.limit);
    EXPECT_STREQ(buffer.data(), c.expected) << "limit " << c.limit;
    // The count includes the NUL and follows what was copied, not the limit: limit 5 gives "FALS"
    // and 5, limit 64 gives "FALSE" and 6.
    EXPECT_EQ(n, std::strlen(c.expected) + 1) << "limit " << c.limit;
    EXPECT_EQ(buffer[c.limit], '#') << "wrote past the limit " << c.limit;
  }
}

TEST_F(PrfApi, DefaultMayBeTheDestinationItself) {
  // The settings load passes its wait text as both default and destination.
  char wait[2] = {5, 0};
  // Source and destination overlap completely here, so the copy must not clear or end the buffer
  // before it has read the default.
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Time To Wait", wait, wait, 2), 2u);
  EXPECT_EQ(wait[0], 5);
  EXPECT_EQ(wait[1], 0);
}

TEST_F(PrfApi, PresentTextIsCopiedAndCut) {
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "Minimize On Load", "TRUE"));
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Minimize On Load", "FALSE", buffer, 5), 5u);
  EXPECT_STREQ(buffer, "TRUE");
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Minimize On Load", "FALSE", buffer, 3), 3u);
  EXPECT_STREQ(buffer, "TR");
  ULONG size = 0;
  // The size is that of the stored value and is unaffected by the cut to 3 bytes just before.
  EXPECT_TRUE(PrfQueryProfileSize(hini_, kApp, "Minimize On Load", &size));
  EXPECT_EQ(size, 5u);  // stored with its NUL
}

TEST_F(PrfApi, EmptyTextIsAPresentKey) {
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "Time To Wait", ""));
  Reopen();
  char wait[2] = {5, 0};
  // A return of 1 is the NUL alone. Were the key taken for absent, the default 5 would stay in
  // place and the count would be 2.
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Time To Wait", wait, wait, 2), 1u);
  EXPECT_EQ(wait[0], 0);
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini_, kApp, "Time To Wait", &size));
  EXPECT_EQ(size, 1u);
}

TEST_F(PrfApi, AbsentDataLeavesTheDestinationUntouched) {
  std::array<unsigned char, 4> corner = {0xDD, 0, 0, 0};
  ULONG length = 4;
  // Data queries take no default, so the caller puts one in the destination beforehand and relies
  // on a failed call changing neither it nor the length.
  EXPECT_FALSE(PrfQueryProfileData(hini_, kApp, "Activation Corner", corner.data(), &length));
  EXPECT_EQ(corner, (std::array<unsigned char, 4>{0xDD, 0, 0, 0}));
  EXPECT_EQ(length, 4u);
}

TEST_F(PrfApi, DataIsCopiedUpToTheGivenLength) {
  const unsigned char corner[4] = {0xDD, 0, 0, 0};
  // The cast drops the const, which the call's pointer parameter does not accept.
  ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, "Activation Corner", PVOID(corner), 4));
  const unsigned char one[1] = {0xDE};
  ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, "Short", PVOID(one), 1));
  Reopen();

  std::array<unsigned char, 6> out;
  out.fill(0xEE);
  // The length goes in as the room available and comes out as the bytes copied, so it has to be
  // set again before each query.
  ULONG length = 4;
  EXPECT_TRUE(PrfQueryProfileData(hini_, kApp, "Activation Corner", out.data(), &length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(out, (std::array<unsigned char, 6>{0xDD, 0, 0, 0, 0xEE, 0xEE}));

  // Longer than the buffer: the first bytes only, and FALSE since not all of it came.
  out.fill(0xEE);
  length = 2;
  EXPECT_FALSE(PrfQueryProfileData(hini_, kApp, "Activation Corner", out.data(), &length));
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(out, (std::array<unsigned char, 6>{0xDD, 0, 0xEE, 0xEE, 0xEE, 0xEE}));

  // Shorter than the buffer: only its bytes are replaced (222 from 221).
  std::array<unsigned char, 4> field = {0xDD, 0, 0, 0};
  length = 4;
  // TRUE means that the whole stored value came, not that the buffer was filled: 1 byte of a
  // possible 4 is still a success.
  EXPECT_TRUE(PrfQueryProfileData(hini_, kApp, "Short", field.data(), &length));
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(field, (std::array<unsigned char, 4>{0xDE, 0, 0, 0}));
}

TEST_F(PrfApi, EveryByteValueSurvivesTheFile) {
  // Starts at 1 because a zero byte would end the text; zero is covered by the data entry below.
  for (int b = 1; b <= 255; ++b) {
    const char text[2] = {static_cast<char>(b), 0};
    ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, ("text " + std::to_string(b)).c_str(), text));
  }
  std::string all;
  for (int b = 0; b <= 255; ++b) all.push_back(static_cast<char>(b));
  ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, "data", all.data(), ULONG(all.size())));
  // Skips the leading zero byte, leaving the 255 values from 1 to 255 and the string's own NUL.
  // That is why the query below expects 256.
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "every text byte", all.c_str() + 1));
  Reopen();

  for (int b = 1; b <= 255; ++b) {
    char out[2] = {'?', '?'};
    EXPECT_EQ(PrfQueryProfileString(hini_, kApp, ("text " + std::to_string(b)).c_str(), "", out, 2),
              2u);
    // Plain char may be signed, in which case byte 200 would compare as -56 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(out[0]), b);
  }
  std::string data(256, '?');
  ULONG length = 256;
  EXPECT_TRUE(PrfQueryProfileData(hini_, kApp, "data", data.data(), &length));
  EXPECT_EQ(length, 256u);
  EXPECT_EQ(data, all);
  char text[256];
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "every text byte", "", text, 256), 256u);
  EXPECT_EQ(std::string(text), all.substr(1));

  // Whatever the values hold, the file stays one printable ASCII line per entry.
  for (const char c : ReadFile(path_)) {
    const auto u = static_cast<unsigned char>(c);
    // The range also shuts out tab, CR and DEL, so such bytes have to be escaped in the file. The
    // int conversion makes a failure print the number and not the raw character.
    EXPECT_TRUE(u == '\n' || (u >= 0x20 && u < 0x7F)) << int(u);
  }
}

TEST_F(PrfApi, HandEditedDigitsAreTwoBytes) {
  // Closed before the file is replaced by hand, so that the handle opened next loads the new text.
  // TearDown closes that one.
  ASSERT_TRUE(PrfCloseProfile(hini_));
  WriteFile(path_, "[\"Tarvo's Noctra!\"]\n\"Time To Wait\" = \"30\"\n");
  hini_ = PrfOpenProfile(NULLHANDLE, path_.c_str());
  char wait[2] = {5, 0};
  // The digits are text, not a number: the first byte is the character '3', not the value 30. The
  // room for 2 bytes cuts off the '0', while the stored size is 3 with the NUL.
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "Time To Wait", wait, wait, 2), 2u);
  EXPECT_EQ(wait[0], '3');
  EXPECT_EQ(wait[1], 0);
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini_, kApp, "Time To Wait", &size));
  EXPECT_EQ(size, 3u);
}

TEST_F(PrfApi, NullDataDeletesTheKeyAndNullKeyTheApplication) {
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "a", "1"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "b", "2"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, "Other", "c", "3"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "a", nullptr));
  char out[8];
  // The count 5 is "gone" with its NUL, which shows that the default was used and the old value
  // "1" was not.
  EXPECT_EQ(PrfQueryProfileString(hini_, kApp, "a", "gone", out, 8), 5u);
  EXPECT_STREQ(out, "gone");
  ASSERT_TRUE(PrfWriteProfileData(hini_, kApp, "b", nullptr, 0));
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(hini_, kApp, "b", &size));
  // Puts the key back so that the application has something to lose. Without this, the check after
  // Reopen would pass on the earlier deletion alone.
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, "b", "2"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, kApp, nullptr, nullptr));
  Reopen();
  EXPECT_FALSE(PrfQueryProfileSize(hini_, kApp, "b", &size));
  EXPECT_TRUE(PrfQueryProfileSize(hini_, "Other", "c", &size));
}

// Names come in the order they were first written, not sorted: "B app" precedes "A app", and k3
// joins k1 under the existing application.
TEST_F(PrfApi, NullNamesEnumerate) {
  ASSERT_TRUE(PrfWriteProfileString(hini_, "B app", "k1", "1"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, "A app", "k2", "2"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, "B app", "k3", "3"));
  char list[32];
  const ULONG n = PrfQueryProfileString(hini_, nullptr, nullptr, "x", list, sizeof list);
  // The count leaves out the list's final NUL, so n + 1 takes it in: 6 + 6 + 1 = 13 bytes, n = 12.
  // The explicit length is needed because the literal holds NULs.
  EXPECT_EQ(std::string(list, n + 1), std::string("B app\0A app\0\0", 13));
  const ULONG k = PrfQueryProfileString(hini_, "B app", nullptr, "x", list, sizeof list);
  EXPECT_EQ(std::string(list, k + 1), std::string("k1\0k3\0\0", 7));
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(hini_, "B app", nullptr, &size));
  // The size does count the final NUL, so it is the buffer needed for the whole list: 7, where the
  // query above returned 6.
  EXPECT_EQ(size, 7u);
}

// A list longer than the buffer is cut with its last byte a NUL, so a caller walking the
// names never runs past the buffer; the count is the bytes copied, the buffer's size, where a
// whole list counts without its final NUL. Nothing is written past the buffer.
TEST_F(PrfApi, AnEnumerationCutShortEndsWithinTheBuffer) {
  ASSERT_TRUE(PrfWriteProfileString(hini_, "B app", "k1", "1"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, "A app", "k2", "2"));
  ASSERT_TRUE(PrfWriteProfileString(hini_, "B app", "k3", "3"));
  using namespace std::string_literals;
  struct Case {
    PCSZ app;  // null: the applications; else the keys of this one
    ULONG size;
    std::string copied;
  };
  const Case cases[] = {
      {nullptr, 13, "B app\0A app\0\0"s},  // exactly fits: whole
      {nullptr, 12, "B app\0A app\0"s},    // only the second NUL is missing
      {nullptr, 8, "B app\0A\0"s},        {nullptr, 5, "B ap\0"s},  {nullptr, 1, "\0"s},
      {"B app", 7, "k1\0k3\0\0"s},        {"B app", 5, "k1\0k\0"s}, {"B app", 2, "k\0"s},
  };
  for (const Case& c : cases) {
    // 13 and 7 are the full sizes of the two lists. This test looks at the size alone, so a new
    // case must not pair 7 with the applications or 13 with the keys.
    const bool whole = c.size == 13 || c.size == 7;
    std::array<char, 16> text;
    text.fill('#');
    const ULONG n = PrfQueryProfileString(hini_, c.app, nullptr, "dflt", text.data(), c.size);
    EXPECT_EQ(std::string(text.data(), c.size), c.copied) << c.size;
    // A count equal to the buffer's size therefore signals a cut: size 12 gives 12 for a cut list,
    // size 13 gives 12 for a whole one. A caller has to compare it with the size it passed.
    EXPECT_EQ(n, whole ? c.size - 1 : c.size) << c.size;
    EXPECT_EQ(text[c.size], '#') << c.size;

    std::array<char, 16> data;
    data.fill('#');
    ULONG length = c.size;
    // The same list asked for as data has the same bytes and counts, and its result also says
    // directly whether the list was whole.
    EXPECT_EQ(PrfQueryProfileData(hini_, c.app, nullptr, data.data(), &length), whole) << c.size;
    EXPECT_EQ(std::string(data.data(), c.size), c.copied) << c.size;
    EXPECT_EQ(length, whole ? c.size - 1 : c.size) << c.size;
    EXPECT_EQ(data[c.size], '#') << c.size;
  }
}

TEST_F(PrfApi, BareNameIsTheCurrentDirectoryAtOpen) {
  const auto before = std::filesystem::current_path();
  TempDir other;
  // The current directory belongs to the whole process, so it is restored right after the open,
  // before an assertion can leave the test early.
  std::filesystem::current_path(other.path());
  const HINI hini = PrfOpenProfile(NULLHANDLE, "Noctra.INI");
  std::filesystem::current_path(before);  // moving away later does not move the profile
  ASSERT_NE(hini, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileString(hini, kApp, "Minimize On Load", "TRUE"));
  EXPECT_TRUE(PrfCloseProfile(hini));
  EXPECT_NE(ReadFile(other / "Noctra.INI").find("\"TRUE\""), std::string::npos);
}

TEST(PrfHandles, NullAndStaleHandlesDoNothing) {
  TempDir dir;
  const std::string path = dir / "p.ini";
  const HINI stale = PrfOpenProfile(NULLHANDLE, path.c_str());
  ASSERT_NE(stale, NULLHANDLE);
  ASSERT_TRUE(PrfCloseProfile(stale));
  const HINI reused = PrfOpenProfile(NULLHANDLE, path.c_str());  // may take the same slot
  // Even if the slot is taken again, the new handle's value must differ, or the stale handle would
  // reach the new profile.
  ASSERT_NE(reused, stale);

  for (const HINI bad : {HINI(NULLHANDLE), stale, HINI(0xFFFFFFFF), HINI(0x00010000)}) {
    char text[4] = "abc";
    unsigned char data[2] = {1, 2};
    ULONG length = 2;
    // A bad handle gives 0 and does not copy the default, unlike an absent key in an open profile.
    EXPECT_EQ(PrfQueryProfileString(bad, "a", "k", "dflt", text, 4), 0u);
    EXPECT_STREQ(text, "abc");
    EXPECT_FALSE(PrfQueryProfileData(bad, "a", "k", data, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_FALSE(PrfQueryProfileSize(bad, "a", "k", &length));
    EXPECT_FALSE(PrfWriteProfileString(bad, "a", "k", "v"));
    EXPECT_FALSE(PrfWriteProfileData(bad, "a", "k", data, 2));
    EXPECT_FALSE(PrfCloseProfile(bad));
  }
  // The live handle has the same path, so this also shows that no write through a bad handle
  // reached it.
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_TRUE(PrfCloseProfile(reused));
  EXPECT_FALSE(PrfCloseProfile(reused));  // closing twice is safe
}

TEST(PrfHandles, BadArgumentsAreRefused) {
  TempDir dir;
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, nullptr), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, ""), NULLHANDLE);
  // A missing file is an empty profile, but a missing folder is refused at the open.
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, (dir / "missing/p.ini").c_str()), NULLHANDLE);
  EXPECT_EQ(PrfOpenProfile(NULLHANDLE, dir.path().c_str()), NULLHANDLE);  // a directory

  // A good handle, so the refusals below can only come from the other arguments.
  const HINI hini = PrfOpenProfile(NULLHANDLE, (dir / "p.ini").c_str());
  ASSERT_NE(hini, NULLHANDLE);
  char out[4];
  EXPECT_EQ(PrfQueryProfileString(hini, "a", "k", "d", nullptr, 4), 0u);
  EXPECT_EQ(PrfQueryProfileString(hini, "a", "k", "d", out, 0), 0u);
  EXPECT_FALSE(PrfQueryProfileData(hini, "a", "k", out, nullptr));
  // A null application lists names in a query but is refused in a write. Likewise an empty key is
  // refused, whereas a null key deletes the application.
  EXPECT_FALSE(PrfWriteProfileString(hini, nullptr, "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(hini, "", "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(hini, "a", "", "v"));
  // The buffer has only 4 bytes, so the length must be refused before any of the data is read.
  EXPECT_FALSE(PrfWriteProfileData(hini, "a", "k", out, 65536));
  EXPECT_EQ(ReadFile(dir / "p.ini"), "");
  EXPECT_TRUE(PrfCloseProfile(hini));
}

}  // namespace
