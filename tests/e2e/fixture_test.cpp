// SPDX-License-Identifier: MIT
// The fixture itself: a program that reports a fault, ends with another status than 0 or does
// not end on SIGTERM fails the test, with its output; a healthy one does not.
#include <gmock/gmock.h>

#include "e2e_fixture.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

struct Fault {
  const char* name;
  bool needsSanitizer;
  const char* told;  // in what the fixture says; "" when it says nothing
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class FixtureOnX : public Desktop, public ::testing::WithParamInterface<Fault> {
 protected:
  FixtureOnX() {
    windowManager = false;
    bin = NOCTRA_FAULTY_BIN;
    patience = 5s;  // for the program that does not end
  }
};

TEST_P(FixtureOnX, FailsTheTestOnAFaultOfTheProgram) {
  const Fault f = GetParam();
  if (f.needsSanitizer && !NOCTRA_SANITIZED) GTEST_SKIP() << "a build without sanitizers";
  args = {f.name};
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const std::string said = EndApp();
  if (*f.told == 0) {
    EXPECT_EQ(said, "");
  } else {
    EXPECT_THAT(said, HasSubstr(f.told));
    EXPECT_THAT(said, HasSubstr("The program's output:"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FixtureOnX,
    ::testing::Values(Fault{"none", false, ""},
                      Fault{"use-after-free", true, "ERROR: AddressSanitizer: heap-use-after-free"},
                      Fault{"overflow", true, "runtime error: signed integer overflow"},
                      Fault{"leak", true, "ERROR: LeakSanitizer: detected memory leaks"},
                      Fault{"exit-status", false, "the program ended with exit status 3"},
                      Fault{"ignores-sigterm", false, "did not end within 5000 ms of SIGTERM"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (c == '-') c = '_';
      return n;
    });

TEST(SanitizerReport, FindsTheFirstReportLine) {
  const struct {
    const char* output;
    const char* line;
  } cases[] = {
      {"", ""},
      {"noctra: cannot open display :9\n", ""},
      {"a\n==7==ERROR: AddressSanitizer: SEGV on unknown address\nb\n",
       "==7==ERROR: AddressSanitizer: SEGV on unknown address"},
      {"x.cpp:3:5: runtime error: load of misaligned address\n",
       "x.cpp:3:5: runtime error: load of misaligned address"},
      {"==9==ERROR: LeakSanitizer: detected memory leaks\n",
       "==9==ERROR: LeakSanitizer: detected memory leaks"},
      {"==9==ERROR: UndefinedBehaviorSanitizer: SEGV\n",
       "==9==ERROR: UndefinedBehaviorSanitizer: SEGV"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizerReport(c.output), c.line) << c.output;
}

}  // namespace
}  // namespace e2e
