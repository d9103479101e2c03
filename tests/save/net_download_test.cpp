/*
 * Runs the download command end to end against a local HTTP test server. StartDownload begins a
 * background fetch, and the test calls PollDownload in a loop, as a frame loop would, until
 * gNetDownload.Busy drops to 0. It then checks the file in the game folder,
 * gAppState.downloadValue, gNetDownload.Status and the error reports caught by RecordReport. Text
 * results reach StoreText through the registered text store, instead of a file or as well as one.
 * One server and its served folder live for the whole suite; each test gets its own game folder,
 * and the globals the download reads are set in SetUp.
 */
#include "save/net_download.h"

#include "presentation/text_compiler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/settings_file.h"
#include "tests/support/http_test_server.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using zark::test::HttpTestServer;
using zark::test::PathsBelow;

// Each report keeps its three lines separately, because tests check which line names the file, the
// target path or the URL.
std::vector<std::vector<std::string>> gReports;
std::vector<std::pair<int, std::string>> gStored;

// The fourth argument is ignored; the tests only look at the three lines.
void RecordReport(std::string line1, std::string line2, std::string line3, bool) {
  gReports.push_back({line1, line2, line3});
}

// Records which variable id got which text; the caller argument is not used.
void StoreText(int variableId, const std::string& text, const DownloadCaller&) {
  gStored.emplace_back(variableId, text);
}

// Bytes run 0..250 and then start over, e.g. Pattern(300)[299] is 299 % 251 = 48. The tests
// compare downloaded files of a given size= against this, so a dropped, repeated or shifted block
// changes the result.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

class NetDownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks write into globals shared by every test in the binary, so both lists are cleared
    // before the hooks are installed.
    gReports.clear();
    gStored.clear();
    SetErrorReportHandler(RecordReport);
    SetDownloadTextStore(StoreText);
    fs::create_directories(dir_.Path() / "game");
    // gGameFolder ends with a slash, because tests build expected paths by appending to it, as in
    // gGameFolder + "taken.bin".
    gGameFolder = dir_.Text() + "game/";
    gGameDataPath = gGameFolder + "Data/";
    gProxy = "NO";
    // Test play is on, because the destination checks expect reports that their comment ties to
    // test play.
    gTestPlay = 1;
    // The language is saved for TearDown and set to Japanese, because the tests look for the
    // Japanese report texts.
    language_ = gLanguage;
    gLanguage = kLanguageJapanese;
    // A zero port means the suite server did not start; stopping here avoids every download
    // waiting out its deadline.
    ASSERT_NE(server_->Port(), 0);
  }
  void TearDown() override {
    // Abort runs first so that no worker still running calls the hooks after they are unset on the
    // next lines.
    AbortDownload();
    SetDownloadTextStore(nullptr);
    SetErrorReportHandler(nullptr);
    gTestPlay = 0;
    gLanguage = language_;
  }

  // Polls as the frame loop does until the download has ended.
  void WaitForEnd() {
    // The 30-second bound makes a hung download fail the test instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gNetDownload.Busy != 0 && std::chrono::steady_clock::now() < deadline) {
      // Polling happens on the test thread, standing in for the main thread, so main-thread work
      // such as text conversion happens here.
      PollDownload();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // An ASSERT in a helper only returns from the helper; the calling test goes on, but the
    // failure is recorded.
    ASSERT_EQ(gNetDownload.Busy, 0);
  }

  bool Fetch(const std::string& url, const std::string& destination, int target = 0,
             int* wait = nullptr) {
    // Fetch returns whether the download started, not whether it succeeded; callers read Status
    // and the reports for the outcome.
    const bool started = StartDownload(url, destination, false, target, wait, false, "", false);
    WaitForEnd();
    return started;
  }

  fs::path Game() const { return dir_.Path() / "game"; }
  std::string Read(const std::string& relative) const { return dir_.Read("game/" + relative); }

  // One server for the suite; "/file/" paths read from its folder.
  static void SetUpTestSuite() {
    // Raw pointers are created once for the suite; the server serves the "/file/" paths from
    // served_'s folder.
    served_ = new zark::test::TempDir;
    server_ = new HttpTestServer(served_->Text());
  }
  static void TearDownTestSuite() {
    // The server is deleted before served_, because it reads from that folder.
    delete server_;
    delete served_;
  }

  static zark::test::TempDir* served_;
  static HttpTestServer* server_;
  zark::test::TempDir dir_;
  // The game folder is the program's folder, as the program sets it.
  zark::test::ScopedProgramFolder program_{dir_.Text() + "game/"};
  int language_ = 0;
};

zark::test::TempDir* NetDownloadTest::served_ = nullptr;
HttpTestServer* NetDownloadTest::server_ = nullptr;

TEST_F(NetDownloadTest, FilesArriveWholeIntoFoldersAndFiles) {
  struct Case {
    std::string path;
    std::string destination;
    std::string written;
    std::size_t size;
  };
  // Destinations: a trailing slash is a folder that keeps the URL's name, other text is the full
  // file name, and an empty destination means the game folder. A URL ending in / is written as
  // index.htm, /nolength/ and /redirect/ must still arrive whole, size=0 still writes an empty
  // file, and a name with ".." inside it is kept as it is.
  const std::vector<Case> cases = {
      {"/data/a.bin?size=100000", "dl/", "dl/a.bin", 100000},
      {"/data/b.bin?size=10", "x/y/named.bin", "x/y/named.bin", 10},
      {"/nolength/c.bin?size=70000", "", "c.bin", 70000},
      {"/redirect/d.bin?size=3000", "r/", "r/d.bin", 3000},
      {"/data/?size=5", "idx/", "idx/index.htm", 5},
      {"/data/empty.bin?size=0", "", "empty.bin", 0},
      {"/data/v1..2.bin?size=8", "dots/", "dots/v1..2.bin", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    int wait = 0;
    ASSERT_TRUE(
        StartDownload(server_->Url(c.path), c.destination, false, 0, &wait, false, "", false));
    // The wait flag reads 1 while the download runs and 0 once it has ended.
    EXPECT_EQ(wait, 1);
    WaitForEnd();
    EXPECT_EQ(wait, 0);
    EXPECT_EQ(Read(c.written), Pattern(c.size));
    EXPECT_TRUE(gReports.empty()) << (gReports.empty() ? "" : gReports[0][0] + gReports[0][1]);
    // downloadValue holds the HTTP status and Status 1 marks success; the failure cases expect
    // Status -1.
    EXPECT_EQ(gAppState.downloadValue, 200);
    EXPECT_EQ(gNetDownload.Status, 1);
  }
  // No temporary file stays behind.
  for (const std::string& path : PathsBelow(Game())) {
    EXPECT_EQ(path.find("_tmp"), std::string::npos) << path;
    EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path;
  }
}

TEST_F(NetDownloadTest, ProgressIsShownWhileTheBodyArrives) {
  // With ms=30 the body comes slowly enough that several polls see a partial count.
  ASSERT_TRUE(StartDownload(server_->Url("/slow/s.bin?size=8192&ms=30"), "", false, 0, nullptr,
                            false, "", false));
  bool sawPart = false;
  while (gNetDownload.Busy != 0) {
    PollDownload();
    // Shown[0] counts the bytes so far and Shown[1] holds the total of 8192; Shown[5] stays 0
    // during the transfer, while after an abort it is expected to be -1.
    if (gNetDownload.Shown[0] > 0 && gNetDownload.Shown[0] < 8192) {
      sawPart = true;
      EXPECT_EQ(gNetDownload.Shown[1], 8192);
      EXPECT_EQ(gNetDownload.Shown[5], 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(sawPart);
  EXPECT_EQ(Read("s.bin"), Pattern(8192));
}

TEST_F(NetDownloadTest, FailuresKeepTheOldFileAndOnlyACutBodyIsReported) {
  struct Case {
    std::string path;
    int status;
    bool reported;
  };
  // Error statuses fail without a word and keep their code; a body cut short after a 200 is the
  // only reported case, and its report names the file.
  const std::vector<Case> cases = {
      {"/status/404/t.bin", 404, false},
      {"/status/500/t.bin", 500, false},
      {"/cut/t.bin?size=10000", 200, true},
      // A negative length is no HTTP reply: it ends as a failed request does.
      {"/negative/t.bin?size=100", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    gReports.clear();
    // "old" is written before each case to prove that a failed download never replaces the
    // existing file.
    dir_.Write("game/t.bin", "old");
    // StartDownload still reports a start for a failing download; the failure shows only later,
    // through Status and reports.
    EXPECT_TRUE(Fetch(server_->Url(c.path), ""));
    EXPECT_EQ(Read("t.bin"), "old");
    EXPECT_EQ(gAppState.downloadValue, c.status);
    EXPECT_EQ(gNetDownload.Status, -1);
    ASSERT_EQ(gReports.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_NE(gReports[0][0].find("t.bin"), std::string::npos);
      EXPECT_NE(gReports[0][0].find("途中中断"), std::string::npos);
    }
    // Only t.bin may be left: no partial or temporary file beside it.
    EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"t.bin"}));
  }
  // Nothing listens on a closed port: a silent failure.
  gReports.clear();
  // Port 1 on loopback normally refuses the connection, so the request fails before any reply
  // arrives.
  EXPECT_TRUE(Fetch("http://127.0.0.1:1/x.bin", ""));
  EXPECT_TRUE(gReports.empty());
  EXPECT_FALSE(fs::exists(Game() / "x.bin"));
}

// A server that falls silent ends the download after the stall time: before
// its reply as a failed request (silent), within the body as a cut one.
TEST_F(NetDownloadTest, AServerThatFallsSilentEndsTheDownload) {
  // The stall time is global, so it is saved here and put back at the end.
  const int stall = gDownloadStallSeconds;
  // The server stays silent for s=20 seconds, so only the one-second stall limit can end the
  // download within the 20-second bound below.
  gDownloadStallSeconds = 1;
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half);
    gReports.clear();
    dir_.Write("game/t.bin", "old");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(Fetch(
        server_->Url(std::string("/stall/t.bin?s=20&size=4000") + (half ? "&half=1" : "")), ""));
    // curl judges the speed over its last few seconds: a few more than one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(Read("t.bin"), "old");
    EXPECT_EQ(gNetDownload.Status, -1);
    // A stall before the reply is a silent failed request; a stall partway through the body
    // (half=1) is reported once, as a cut body.
    ASSERT_EQ(gReports.size(), half ? 1u : 0u);
    if (half) {
      EXPECT_NE(gReports[0][0].find("途中中断"), std::string::npos);
    }
  }
  gDownloadStallSeconds = stall;
}

TEST_F(NetDownloadTest, ATargetThatCannotBeReplacedIsReportedWithItsPath) {
  // A folder at the file's name cannot be replaced by a file, so the download arrives whole but
  // its final replace fails.
  fs::create_directories(Game() / "taken.bin");
  EXPECT_TRUE(Fetch(server_->Url("/data/taken.bin?size=10"), "taken.bin"));
  EXPECT_EQ(gNetDownload.Status, -1);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0][0].find("読み取り専用"), std::string::npos);
  // The second line is the full target path, built from the game folder.
  EXPECT_EQ(gReports[0][1], gGameFolder + "taken.bin");
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"taken.bin"}));
}

TEST_F(NetDownloadTest, ABodyIsNeverKeptBeyondItsLength) {
  // Only the announced 500 bytes may be kept, even if the server sends more.
  EXPECT_TRUE(Fetch(server_->Url("/lying/l.bin?size=500"), ""));
  EXPECT_EQ(Read("l.bin"), Pattern(500));

  // With no announced length this limit caps the body: 5000 bytes against a 1000-byte limit ends
  // as a reported cut, with no file.
  gNetDownload.UnannouncedLimit = 1000;
  EXPECT_TRUE(Fetch(server_->Url("/nolength/big.bin?size=5000"), ""));
  // Put back to the value the other tests run with.
  gNetDownload.UnannouncedLimit = 100000000;
  EXPECT_FALSE(fs::exists(Game() / "big.bin"));
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0][0].find("途中中断"), std::string::npos);
}

TEST_F(NetDownloadTest, PostSendsTheBodyWithItsContentType) {
  struct Case {
    std::string text;
    std::string reply;
  };
  // Plain text is sent as form data. Text wrapped in the <<CONTENT>> and <<CONTENT_END>> markers
  // names its own content type, and anything before the opening marker is dropped.
  const std::vector<Case> cases = {
      {"a=1&b=2", "type=application/x-www-form-urlencoded;body=a=1&b=2"},
      {"dropped<<CONTENT>>application/json<<CONTENT_END>>{\"k\":1}",
       "type=application/json;body={\"k\":1}"},
  };
  for (const Case& c : cases) {
    gStored.clear();
    // The /echo/ reply lists the type and body it got; the reply goes to variable 7 through the
    // text store, and no p.txt is expected afterwards.
    ASSERT_TRUE(
        StartDownload(server_->Url("/echo/p.txt"), "", true, 7, nullptr, true, c.text, false));
    WaitForEnd();
    ASSERT_EQ(gStored.size(), 1u);
    EXPECT_EQ(gStored[0].first, 7);
    EXPECT_EQ(gStored[0].second, c.reply);
  }
  EXPECT_FALSE(fs::exists(Game() / "p.txt"));
}

TEST_F(NetDownloadTest, TextGoesToTheStringVariableConvertedOnTheMainThread) {
  // The value reference is replaced on the main thread, from the variables.
  TextCompilerServices services;
  // The reference \v[1] reads id 2000001 here, so the stored text becomes 表42.
  services.readVariable = [](int id) { return id == 2000001 ? 42 : 0; };
  SetTextCompilerServices(services);
  // "表\v[1]" in Shift-JIS, cut at a zero byte.
  const std::string url = server_->Url("/text/t.txt?t=%95%5C%5Cv[1]%00tail");
  // This call and the next differ in their third and last arguments: this text is converted and no
  // file is kept, while the next is stored raw and also written as u.txt.
  ASSERT_TRUE(StartDownload(url, "", true, 3, nullptr, false, "", true));
  WaitForEnd();
  // Cleared only after the wait, because the conversion runs during polling.
  ClearTextCompilerServices();
  ASSERT_EQ(gStored.size(), 1u);
  EXPECT_EQ(gStored[0].second, "表42");
  EXPECT_TRUE(PathsBelow(Game()).empty());

  // Kept as a file and given to the variable unconverted.
  gStored.clear();
  ASSERT_TRUE(
      StartDownload(server_->Url("/text/u.txt?t=abc"), "", false, 4, nullptr, false, "", false));
  WaitForEnd();
  ASSERT_EQ(gStored.size(), 1u);
  EXPECT_EQ(gStored[0].second, "abc");
  EXPECT_EQ(Read("u.txt"), "abc");
}

TEST_F(NetDownloadTest, OneDownloadAtATimeAndAbortLeavesNothing) {
  int wait = 0;
  // A million bytes with 20 ms pauses keeps the transfer running while the second start and the
  // abort happen.
  ASSERT_TRUE(StartDownload(server_->Url("/slow/s.bin?size=1000000&ms=20"), "", false, 0, &wait,
                            false, "", false));
  // Only one download runs at a time: a second start is refused while Busy is set.
  EXPECT_FALSE(StartDownload(server_->Url("/data/o.bin"), "", false, 0, nullptr, false, "", false));
  while (gNetDownload.ReceivedBytes < 2048) {
    PollDownload();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(gNetDownload.Busy, 1);
  AbortDownload();
  // Abort has joined the worker by the time it returns, cleared the wait flag, set Shown[5] to -1
  // and left no file, not even a temporary one.
  EXPECT_FALSE(gNetDownload.Worker.joinable());
  EXPECT_EQ(gNetDownload.Busy, 0);
  EXPECT_EQ(wait, 0);
  EXPECT_EQ(gNetDownload.Shown[5], -1);
  EXPECT_TRUE(PathsBelow(Game()).empty());
  EXPECT_TRUE(gReports.empty());
  // The next download starts as usual.
  EXPECT_TRUE(Fetch(server_->Url("/data/o.bin?size=10"), ""));
  EXPECT_EQ(Read("o.bin"), Pattern(10));
}

TEST_F(NetDownloadTest, TheWaiterMayGoAwayWhileTheDownloadRuns) {
  // The flag is on the heap, so a sanitizer build catches any write to it after it is freed.
  auto flag = std::make_unique<int>(0);
  ASSERT_TRUE(StartDownload(server_->Url("/slow/w.bin?size=4096&ms=10"), "", false, 0, flag.get(),
                            false, "", false));
  // The flag is set to 1 as soon as the download starts.
  EXPECT_EQ(*flag, 1);
  auto moved = std::make_unique<int>(*flag);
  // The download is relinked to the new flag, so the old one can be freed without the worker
  // touching it.
  MoveDownloadWaiter(flag.get(), moved.get());
  DropDownloadWaiter(flag.get());  // no longer linked: nothing happens
  flag.reset();
  EXPECT_EQ(gNetDownload.WaitFlag, moved.get());
  // Once its link is dropped, the download has no flag left to clear when it ends, so freeing
  // moved is fine.
  DropDownloadWaiter(moved.get());
  moved.reset();
  WaitForEnd();  // the sanitizer build sees any write through a dead flag
  EXPECT_EQ(Read("w.bin"), Pattern(4096));
}

TEST_F(NetDownloadTest, NamesAndDestinationsThatLeaveTheFolderAreRefused) {
  // A name from the URL that is no plain file name: the no-file-name report.
  for (const std::string& path :
       std::vector<std::string>{"/data/..\\..\\x", "/data/a:b", "/data/..", "/data/.",
                                "/data/" + std::string(3000, 'n')}) {
    SCOPED_TRACE(path);
    gReports.clear();
    // These are refused at the start (false, Busy 0), with one report whose second line carries
    // the URL.
    EXPECT_FALSE(StartDownload(server_->Url(path), "", false, 0, nullptr, false, "", false));
    EXPECT_EQ(gNetDownload.Busy, 0);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0][1], "URL : " + server_->Url(path));
  }
  EXPECT_FALSE(StartDownload("nourl", "", false, 0, nullptr, false, "", false));

  // A destination outside the folder: reported in test play, started as
  // far as the command sees, nothing fetched.
  fs::create_directories(dir_.Path() / "elsewhere");
  // A link inside the game folder that points outside it: a destination through the link must
  // count as outside, even though its text stays inside.
  fs::create_directory_symlink(dir_.Path() / "elsewhere", Game() / "out");
  for (const char* destination : {"../x.bin", "C:/x.bin", "out/x.bin"}) {
    SCOPED_TRACE(destination);
    gReports.clear();
    int wait = 0;
    // The command sees true and goes on, yet Busy and the wait flag are 0 at once, because nothing
    // was fetched.
    EXPECT_TRUE(
        StartDownload(server_->Url("/data/x.bin"), destination, false, 0, &wait, false, "", false));
    EXPECT_EQ(gNetDownload.Busy, 0);
    EXPECT_EQ(wait, 0);
    EXPECT_EQ(gReports.size(), 1u);
  }
  // The folder the link points to stays empty, and the link is all that is left in the game
  // folder.
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "elsewhere"));
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"out"}));
}

TEST_F(NetDownloadTest, ZipResponsesAreUnpackedAndBadOnesReported) {
  ASSERT_TRUE(zark::test::WriteZipFile(served_->Text() + "pack.zip",
                                       {{"p/", ""}, {"p/q.txt", "queue"}, {"r.txt", "are"}}));
  // For a zip the destination "unpacked" is a folder to unpack into, even without a trailing
  // slash, and folder entries such as p/ become folders.
  EXPECT_TRUE(Fetch(server_->Url("/file/pack.zip"), "unpacked", -5));
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(Read("unpacked/p/q.txt"), "queue");
  EXPECT_EQ(Read("unpacked/r.txt"), "are");

  ASSERT_TRUE(zark::test::WriteZipFile(served_->Text() + "evil.zip",
                                       {{"ok.txt", "fine"}, {"../evil.txt", "x"}}));
  // The entry ../evil.txt would land outside two/. It is refused and reported with the zip's name,
  // the entry name and the URL, while ok.txt is still written and nothing lands above.
  EXPECT_TRUE(Fetch(server_->Url("/file/evil.zip"), "two/", -2));
  EXPECT_EQ(gNetDownload.Status, -1);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_NE(gReports[0][0].find("evil.zip"), std::string::npos);
  EXPECT_NE(gReports[0][1].find("../evil.txt"), std::string::npos);
  EXPECT_EQ(gReports[0][2], server_->Url("/file/evil.zip"));
  EXPECT_EQ(Read("two/ok.txt"), "fine");
  EXPECT_FALSE(fs::exists(Game() / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_.Path() / "evil.txt"));

  gReports.clear();
  EXPECT_TRUE(Fetch(server_->Url("/data/notzip.zip?size=100"), "three/", -5));
  ASSERT_EQ(gReports.size(), 1u);
  // A body that is not a zip is reported, and the destination folder exists but stays empty.
  EXPECT_TRUE(fs::is_empty(Game() / "three"));
}

TEST_F(NetDownloadTest, TheStagingFolderMovesIntoTheDataFolder) {
  dir_.Write("game/Data/_NetDownloadData/sub/new.txt", "new");
  dir_.Write("game/Data/_NetDownloadData/top.txt", "top");
  dir_.Write("game/Data/top.txt", "old");
  // Moves the staging folder's contents into Data, overwriting same-named files and keeping
  // subfolders, then removes the staging folder.
  RemoveNetDownloadFolder();
  EXPECT_EQ(Read("Data/top.txt"), "top");
  EXPECT_EQ(Read("Data/sub/new.txt"), "new");
  EXPECT_FALSE(fs::exists(Game() / "Data/_NetDownloadData"));
}

// Names already in the game folder at the temporary file's place, a link to
// a file outside or a hard link sharing one's contents, are passed over for
// numbered ones; the staging folder as a link, links inside it and links in
// the data folder where its files would go are not followed.
TEST_F(NetDownloadTest, NoLinkIsFollowedForTheTemporaryFileOrTheStagingMove) {
  const fs::path outside = dir_.Path() / "outside";
  dir_.Write("outside/s.txt", "SENTINEL");
  dir_.Write("outside/h.txt", "HARD");
  dir_.Write("outside/stage/a.txt", "staged elsewhere");
  // A symlink and a hard link sit at the temporary names the two downloads would take; each
  // download must pick another name rather than write through them.
  fs::create_symlink(outside / "s.txt", Game() / "x.bin_tmp");
  fs::create_hard_link(outside / "h.txt", Game() / "y.bin_tmp");
  for (const std::string name : {"x.bin", "y.bin"}) {
    EXPECT_TRUE(Fetch(server_->Url("/data/" + name + "?size=300"), ""));
    EXPECT_EQ(Read(name), Pattern(300));
    EXPECT_TRUE(gReports.empty());
  }
  EXPECT_EQ(dir_.Read("outside/s.txt"), "SENTINEL");
  EXPECT_EQ(dir_.Read("outside/h.txt"), "HARD");
  // The symlink itself is left in place, neither removed nor replaced.
  EXPECT_TRUE(fs::is_symlink(Game() / "x.bin_tmp"));

  fs::create_directories(Game() / "Data");
  // The staging folder itself is a link to an outside folder; the move must not follow it, so
  // nothing arrives from outside and the outside file is untouched.
  fs::create_directory_symlink(outside / "stage", Game() / "Data/_NetDownloadData");
  RemoveNetDownloadFolder();
  EXPECT_EQ(dir_.Read("outside/stage/a.txt"), "staged elsewhere");
  EXPECT_FALSE(fs::exists(Game() / "Data/a.txt"));

  // fs::remove on a directory symlink removes only the link, not the folder it points to.
  fs::remove(Game() / "Data/_NetDownloadData");
  dir_.Write("game/Data/_NetDownloadData/plain.txt", "plain");
  dir_.Write("game/Data/_NetDownloadData/over.txt", "over");
  // A link inside the staging folder is not carried over, and Data/over.txt, a link to h.txt, must
  // not be written through.
  fs::create_symlink(outside / "s.txt", Game() / "Data/_NetDownloadData/link.txt");
  fs::create_symlink(outside / "h.txt", Game() / "Data/over.txt");
  // A hard link in the data folder is replaced, not written through.
  dir_.Write("game/Data/_NetDownloadData/hard.txt", "replaced");
  fs::create_hard_link(outside / "h.txt", Game() / "Data/hard.txt");
  RemoveNetDownloadFolder();
  EXPECT_EQ(Read("Data/plain.txt"), "plain");
  EXPECT_EQ(Read("Data/hard.txt"), "replaced");
  EXPECT_FALSE(fs::exists(Game() / "Data/link.txt"));
  EXPECT_EQ(dir_.Read("outside/s.txt"), "SENTINEL");
  EXPECT_EQ(dir_.Read("outside/h.txt"), "HARD");
}

// Dated back: a temporary file written moments ago may be another player's
// that it has not held yet.
void MakeOld(const fs::path& path) {
  // Five minutes back puts the file well past the moment of writing, so it counts as left behind
  // rather than newly made.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

TEST_F(NetDownloadTest, ATemporaryFileLeftByAnEarlierRunIsReplaced) {
  dir_.Write("game/t.bin_tmp", "left when the player stopped mid-download");
  MakeOld(Game() / "t.bin_tmp");
  EXPECT_TRUE(Fetch(server_->Url("/data/t.bin?size=300"), ""));
  EXPECT_EQ(Read("t.bin"), Pattern(300));
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"t.bin"}));
}

// Another player started in the same folder downloads the same file: its
// temporary file is held while it writes (or new, before it is held), so
// this download leaves it alone and takes the next name.
TEST_F(NetDownloadTest, ATemporaryFileAnotherPlayerHoldsIsLeftAlone) {
  dir_.Write("game/t.bin_tmp", "the other player's first bytes");
  // A fresh temporary file counts as another player's even before it is held, so it keeps its
  // bytes and the download uses another name.
  EXPECT_TRUE(Fetch(server_->Url("/data/t.bin?size=300"), ""));
  EXPECT_EQ(Read("t.bin_tmp"), "the other player's first bytes");
  MakeOld(Game() / "t.bin_tmp");
  // An exclusive, non-blocking flock on this descriptor stands for the other player holding the
  // file; the lock lasts until close.
  const int other = open((Game() / "t.bin_tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_TRUE(Fetch(server_->Url("/data/t.bin?size=300"), ""));
  EXPECT_EQ(Read("t.bin"), Pattern(300));
  EXPECT_EQ(Read("t.bin_tmp"), "the other player's first bytes");
  // The held file is left alone and the finished t.bin sits beside it, with no report.
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"t.bin", "t.bin_tmp"}));
  EXPECT_TRUE(gReports.empty());
  // Closing the descriptor drops the lock, so the old, unheld file is replaced on the next fetch.
  close(other);
  // Once the other player has let go, an old one is a file left behind.
  EXPECT_TRUE(Fetch(server_->Url("/data/t.bin?size=300"), ""));
  EXPECT_EQ(PathsBelow(Game()), (std::set<std::string>{"t.bin"}));
}

TEST_F(NetDownloadTest, HttpsIsVerifiedInFull) {
  const std::string good = dir_.Text() + "good.pem";
  const std::string goodKey = dir_.Text() + "good.key";
  const std::string wrong = dir_.Text() + "wrong.pem";
  const std::string wrongKey = dir_.Text() + "wrong.key";
  ASSERT_TRUE(zark::test::MakeTestCertificate(good, goodKey, "IP:127.0.0.1"));
  ASSERT_TRUE(zark::test::MakeTestCertificate(wrong, wrongKey, "DNS:example.invalid"));

  // The variable names the certificate file servers are checked against; each block's server stops
  // at the end of its block.
  setenv("ZARK_HTTPS_CA_FILE", good.c_str(), 1);
  {
    HttpTestServer https(dir_.Text(), good, goodKey);
    ASSERT_NE(https.Port(), 0);
    EXPECT_TRUE(Fetch(https.Url("/data/s.bin?size=3000"), ""));
    EXPECT_TRUE(gReports.empty());
    EXPECT_EQ(Read("s.bin"), Pattern(3000));
  }
  // Trusted, but made out for another host name.
  setenv("ZARK_HTTPS_CA_FILE", wrong.c_str(), 1);
  {
    HttpTestServer https(dir_.Text(), wrong, wrongKey);
    ASSERT_NE(https.Port(), 0);
    EXPECT_TRUE(Fetch(https.Url("/data/w.bin?size=3000"), ""));
    EXPECT_FALSE(fs::exists(Game() / "w.bin"));
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_NE(gReports[0][0].find("w.bin"), std::string::npos);
    EXPECT_EQ(gReports[0][1], https.Url("/data/w.bin?size=3000"));
  }
  // Not trusted at all.
  gReports.clear();
  // With the variable unset, the self-made certificate has nothing to check against, and the fetch
  // fails with a report.
  unsetenv("ZARK_HTTPS_CA_FILE");
  {
    HttpTestServer https(dir_.Text(), good, goodKey);
    EXPECT_TRUE(Fetch(https.Url("/data/u.bin?size=30"), ""));
    EXPECT_FALSE(fs::exists(Game() / "u.bin"));
    EXPECT_EQ(gReports.size(), 1u);
  }
}

}  // namespace
