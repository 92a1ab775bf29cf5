// SPDX-License-Identifier: MIT
// The Release program (build/release, what `make run` and `make install` build) through a short
// session under valgrind's memcheck with its default options: the menu, both dialogs, a
// blanking by the corner ended by a key, and SIGTERM. Any error that memcheck finds fails it
// (valgrind's exit status 99); the sanitizers cannot look at this build. NOCTRA_VALGRIND_BIN
// names another program to run so (an older build, to compare).
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <sstream>

#include "e2e_fixture.h"

namespace e2e {
namespace {

class ValgrindOnX : public Desktop {
 protected:
  ValgrindOnX() {
    bin = std::getenv("NOCTRA_VALGRIND_BIN") ? std::getenv("NOCTRA_VALGRIND_BIN")
                                             : NOCTRA_RELEASE_BIN;
    wrapper = {"valgrind", "--error-exitcode=99"};
    patience = 90s;  // memcheck runs the program many times slower
  }
  void SetUp() override {
    if (system("valgrind --version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "valgrind is not installed (apt-get install valgrind)";
    if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no Release program at " << bin;
    Desktop::SetUp();
  }
  void Keys(std::initializer_list<const char*> names) {
    for (const char* k : names) Key(k);
  }
};

TEST_F(ValgrindOnX, AShortSessionOfTheReleaseProgramHasNoMemoryErrors) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  const Window main = MainWindow();
  ASSERT_TRUE(WaitFocus(main));
  Move(100, 600);

  Keys({"F10", "Down", "Return"});
  Window dlg = 0;
  ASSERT_TRUE(WaitFor([&] { return (dlg = Named("Activation Corner")) != 0; }))
      << "no Activation Corner dialog";
  ASSERT_TRUE(WaitFocus(dlg));
  Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Named("Activation Corner") == 0; }));

  ASSERT_TRUE(WaitFocus(main));
  Keys({"F10", "Right", "Down", "Up", "Return"});
  ASSERT_TRUE(WaitFor([&] { return (dlg = Named("About Tarvo's Noctra!")) != 0; }))
      << "no About dialog";
  ASSERT_TRUE(WaitFocus(dlg));
  Key("Escape");
  ASSERT_TRUE(WaitFor([&] { return Named("About Tarvo's Noctra!") == 0; }));

  Move(500, 400);
  ASSERT_TRUE(WaitTicks(2));
  Move(2, 765);  // the default corner, lower left
  ASSERT_TRUE(WaitFor([&] { return Cover() != 0; })) << "no blanking";
  Key("space");
  ASSERT_TRUE(WaitFor([&] { return Cover() == 0; })) << "the key did not end the blanking";

  kill(app, SIGTERM);
  EXPECT_EQ(WaitExit(), 0) << Output();
  std::istringstream lines(Output());
  for (std::string line; std::getline(lines, line);)
    if (line.find("ERROR SUMMARY") != std::string::npos ||
        line.find("definitely lost") != std::string::npos)
      std::cout << line << "\n";
}

}  // namespace
}  // namespace e2e
