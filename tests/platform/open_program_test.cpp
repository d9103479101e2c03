/*
 * Checks that OpenWithAssociatedProgram starts the program named in ZARK_OPEN_PROGRAM with the
 * given text as its only argument, without a shell, and reports failure when that program cannot
 * be started. ScopedOpener sets the variable for one test and puts the earlier value back. The
 * opener is `touch`, and `touch` creates the file it is handed. Because the opener runs on its
 * own, the tests poll for that file with AppearsSoon rather than expecting it at once.
 */
#include "platform/system/open_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Puts ZARK_OPEN_PROGRAM back as it was.
class ScopedOpener {
 public:
  // Remembers whether the variable was set, and to what, before overwriting it, so the destructor
  // can restore exactly that state.
  explicit ScopedOpener(const char* program) {
    if (const char* old = std::getenv("ZARK_OPEN_PROGRAM")) {
      had_ = true;
      old_ = old;
    }
    setenv("ZARK_OPEN_PROGRAM", program, 1);
  }
  ~ScopedOpener() {
    if (had_) {
      setenv("ZARK_OPEN_PROGRAM", old_.c_str(), 1);
    } else {
      unsetenv("ZARK_OPEN_PROGRAM");
    }
  }

 private:
  // Kept apart from old_ so that a variable that was unset is removed again rather than set to an
  // empty string.
  bool had_ = false;
  std::string old_;
};

// The opener runs on its own; wait (bounded) for the file it makes.
bool AppearsSoon(const fs::path& path) {
  // Polls 1000 times at 10 ms, so a test waits at most about ten seconds before giving up.
  for (int i = 0; i < 1000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(OpenWithAssociatedProgram, PassesTheTextAsOneArgumentWithoutAShell) {
  zark::test::TempDir dir;
  ScopedOpener opener("touch");  // found in PATH; makes the file it is given
  // The name holds `;`, `$( )` and backticks; if a shell parsed it, touch would also create evil,
  // evil2 or evil3.
  const fs::path target = dir.Path() / "a b; touch evil $(touch evil2) `touch evil3`";
  ASSERT_TRUE(OpenWithAssociatedProgram(target.string()));
  EXPECT_TRUE(AppearsSoon(target));
  EXPECT_FALSE(fs::exists(dir.Path() / "evil"));
  // Checks the current folder as well as the temporary one, because commands run by a shell would
  // resolve these relative names there.
  EXPECT_FALSE(fs::exists("evil"));
  EXPECT_FALSE(fs::exists("evil2"));
}

TEST(OpenWithAssociatedProgram, KeepsALeadingDashFromReadingAsAnOption) {
  zark::test::TempDir dir;
  // Makes the temporary folder current so that the relative name "-r" is created inside it.
  zark::test::ScopedCurrentDir here(dir.Path());
  ScopedOpener opener("touch");
  // Passed plainly, touch would take "-r" as an option; the file must still appear under that
  // exact name.
  ASSERT_TRUE(OpenWithAssociatedProgram("-r"));
  EXPECT_TRUE(AppearsSoon(dir.Path() / "-r"));
}

TEST(OpenWithAssociatedProgram, ReportsWhatCannotBeStarted) {
  {
    // Each scope restores the variable before the next case sets its own opener.
    ScopedOpener opener("/nonexistent/opener");
    EXPECT_FALSE(OpenWithAssociatedProgram("file.txt"));
  }
  {
    ScopedOpener opener("no-such-opener-program");
    EXPECT_FALSE(OpenWithAssociatedProgram("file.txt"));
  }
  {
    // Executable by its mode but not by its content: the exec itself fails.
    zark::test::TempDir dir;
    dir.Write("opener", "\x7F\x01\x02 not a program");
    fs::permissions(dir.Path() / "opener", fs::perms::owner_all);
    // The file is owner-executable, so only the start of the program itself can reveal the
    // failure.
    ScopedOpener opener((dir.Path() / "opener").c_str());
    EXPECT_FALSE(OpenWithAssociatedProgram("file.txt"));
  }
  ScopedOpener opener("true");
  // "true" always exits successfully, so these refusals come from the argument itself: empty text,
  // and text with an embedded NUL (three bytes here).
  EXPECT_FALSE(OpenWithAssociatedProgram(""));
  EXPECT_FALSE(OpenWithAssociatedProgram(std::string("a\0b", 3)));
  // Shell characters such as & and ? inside a URL are accepted, since nothing interprets them.
  EXPECT_TRUE(OpenWithAssociatedProgram("https://example.invalid/?a=1&b=2"));
}

}  // namespace
