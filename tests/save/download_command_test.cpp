// The URL command with the real download behind it, from the local test
// server: the waiting interpreter, the response in its string variable, and
// an interpreter that moves or goes away while the download runs.
#include <chrono>
#include <memory>
#include <thread>

#include "common/settings_file.h"
#include "interpreter/shell_services.h"
#include "interpreter_record/event_interpreter_record.h"
#include "presentation/text_compiler.h"
#include "save/net_download.h"
#include "tests/interpreter/command_list_test.h"
#include "tests/support/http_test_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zark::test::CommandListTest;
using zark::test::End;
using zark::test::gInterpreterReports;
using zark::test::MakeCommand;

class DownloadCommandTest : public CommandListTest {
 protected:
  static void SetUpTestSuite() { server_ = new zark::test::HttpTestServer(); }
  static void TearDownTestSuite() { delete server_; }

  void SetUp() override {
    CommandListTest::SetUp();
    ASSERT_NE(server_->Port(), 0);
    folder_ = gGameFolder;
    gGameFolder = dir_.Text();
    gProxy = "NO";
    InstallDownloadWiring();
  }
  void TearDown() override {
    AbortDownload();
    gInterpreterRecordHooks.dropWaitLink = nullptr;
    gInterpreterRecordHooks.moveWaitLink = nullptr;
    SetDownloadTextStore(nullptr);
    ClearInterpreterShellServices();
    gGameFolder = folder_;
    CommandListTest::TearDown();
  }

  static EventCommand Url(std::int32_t flags, std::int32_t target, const std::string& path) {
    return MakeCommand(260, {flags, target}, {server_->Url(path), ""});
  }

  // Polls as the frame loop does (running `in` each frame when `frames`)
  // until `done` holds, for 30 seconds at most.
  template <typename Done>
  void PollUntil(Done done, bool frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      PollDownload();
      if (frames) {
        gCommandStepCount = 0;
        RunInterpreterFrame(in);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static bool DownloadEnded() { return gNetDownload.Busy == 0; }

  static zark::test::HttpTestServer* server_;
  zark::test::TempDir dir_;
  std::string folder_;
};

zark::test::HttpTestServer* DownloadCommandTest::server_ = nullptr;

// The event waits until the text has arrived; its value reference is
// replaced as the event itself would replace it, and the variable holds it
// before the next command runs.
TEST_F(DownloadCommandTest, TheWaitingEventReadsTheResponseInItsVariable) {
  // The text compiler reads the variables through what the shell installs.
  TextCompilerServices services;
  services.readVariable = [](int id) { return ReadVariable(gVariableStore, id); };
  SetTextCompilerServices(services);
  SetVariable(1, 42);
  Run({Url(3, kStringVariableFirst + 2, "/text/t.txt?t=got%5Cv[1]"), zark::test::Note(7), End()});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int frames = 0;
  while (IsInterpreterRunning(in) && std::chrono::steady_clock::now() < deadline) {
    EXPECT_EQ(ReadStringVariable(gVariableStore, kStringVariableFirst + 2), "");
    EXPECT_TRUE(Notes().empty());
    PollDownload();
    gCommandStepCount = 0;
    RunInterpreterFrame(in);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ClearTextCompilerServices();
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_GT(frames, 0);
  EXPECT_EQ(ReadStringVariable(gVariableStore, kStringVariableFirst + 2), "got42");
  EXPECT_EQ(in.waitDownload, 0);
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(gInterpreterReports.empty());
}

// The record that waits may be moved (vectors grow) or destroyed (map
// change) while the download runs: the link follows it or is dropped, and
// the end of the download writes through no dead record.
TEST_F(DownloadCommandTest, TheWaitingRecordMayMoveOrGoAway) {
  for (const bool keep : {true, false}) {
    auto waiting = std::make_unique<EventInterpreter>();
    waiting->ownCommands = {Url(2, 0, "/slow/w.bin?size=4096&ms=10"), End()};
    StartInterpreter(*waiting, CommandListRef::Own(), -1, -1);
    gCommandStepCount = 0;
    RunInterpreterFrame(*waiting);
    ASSERT_EQ(waiting->waitDownload, 1);
    ASSERT_EQ(gNetDownload.WaitFlag, &waiting->waitDownload);
    auto moved = std::make_unique<EventInterpreter>(std::move(*waiting));
    EXPECT_EQ(gNetDownload.WaitFlag, &moved->waitDownload);
    waiting.reset();
    EXPECT_EQ(gNetDownload.WaitFlag, &moved->waitDownload);
    EventInterpreter assigned;
    assigned = std::move(*moved);
    EXPECT_EQ(gNetDownload.WaitFlag, &assigned.waitDownload);
    moved.reset();
    if (!keep) {
      assigned = EventInterpreter{};
      EXPECT_EQ(gNetDownload.WaitFlag, nullptr);
    }
    PollUntil(DownloadEnded, false);
    ASSERT_EQ(gNetDownload.Busy, 0);
    EXPECT_EQ(assigned.waitDownload, 0);
    EXPECT_EQ(dir_.Read("w.bin").size(), 4096u);
    fs::remove(dir_.Path() / "w.bin");
  }
  EXPECT_TRUE(gInterpreterReports.empty());
}

// The URL goes out in the game's code page; the file it names is written
// under its own name, which the game then finds.
TEST_F(DownloadCommandTest, AFileNamedInJapaneseKeepsItsName) {
  Run({Url(2, 0, "/data/日本.bin?size=100"), End()});
  PollUntil([this] { return !IsInterpreterRunning(in); }, true);
  EXPECT_FALSE(IsInterpreterRunning(in));
  EXPECT_EQ(dir_.Read("日本.bin").size(), 100u);
  EXPECT_TRUE(gInterpreterReports.empty());
}

// The main interpreter set up again (a return to the title) no longer waits
// on the download of the game before: the new game's events run at once,
// and the download ends without a waiter.
TEST_F(DownloadCommandTest, SettingUpAgainLetsGoOfTheDownload) {
  Run({Url(2, 0, "/slow/w.bin?size=8192&ms=20"), End()});
  ASSERT_EQ(in.waitDownload, 1);
  ASSERT_EQ(gNetDownload.WaitFlag, &in.waitDownload);
  InitInterpreter(in, false);
  EXPECT_EQ(in.waitDownload, 0);
  EXPECT_EQ(gNetDownload.WaitFlag, nullptr);
  Run({zark::test::Note(3), End()});
  EXPECT_EQ(Notes(), (std::vector<std::int32_t>{3}));
  PollUntil(DownloadEnded, false);
  EXPECT_EQ(gNetDownload.Busy, 0);
  EXPECT_EQ(in.waitDownload, 0);
}

// The download puts its destination below the game folder as written, so
// one separator in front of it still names a folder of the game; two name
// a network share and are refused.
TEST_F(DownloadCommandTest, ADestinationWithOneLeadingSeparatorStaysInTheGame) {
  struct Case {
    std::string destination;
    std::string written;  // empty: refused
  };
  const std::vector<Case> cases = {
      {"/dl/", "dl/a.bin"}, {"\\win\\", "win/a.bin"}, {"/named.bin", "named.bin"},
      {"//share/", ""},     {"\\\\share\\", ""},      {"/../up/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    gInterpreterReports.clear();
    Run({MakeCommand(260, {2, 0}, {server_->Url("/data/a.bin?size=10"), c.destination}), End()});
    PollUntil([this] { return !IsInterpreterRunning(in) && DownloadEnded(); }, true);
    if (c.written.empty()) {
      EXPECT_EQ(gInterpreterReports.size(), 1u);
    } else {
      EXPECT_TRUE(gInterpreterReports.empty());
      EXPECT_EQ(dir_.Read(c.written).size(), 10u);
    }
  }
  EXPECT_FALSE(fs::exists("/dl/a.bin"));
  EXPECT_FALSE(fs::exists("/named.bin"));

  // A link on the way is judged as without the separator.
  const zark::test::ScopedProgramFolder program(dir_.Text());
  zark::test::TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.Path(), dir_.Path() / "out");
  Run({MakeCommand(260, {2, 0}, {server_->Url("/data/a.bin?size=10"), "/out/"}), End()});
  PollUntil([this] { return !IsInterpreterRunning(in) && DownloadEnded(); }, true);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

}  // namespace
