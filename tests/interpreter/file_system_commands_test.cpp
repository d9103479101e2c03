// The file, URL and system commands on small command lists: files inside a
// fresh game folder, downloads handed to a recording stand-in, screenshots of
// a back screen filled by the test.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "common/paths.h"
#include "common/string_utils.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/shell_services.h"
#include "platform/drawing/back_screen.h"
#include "platform/drawing/draw_state.h"
#include "platform/images/graph_pixels.h"
#include "platform/images/graphs.h"
#include "tests/interpreter/command_list_test.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using zark::test::CaughtReport;
using zark::test::CommandListTest;
using zark::test::End;
using zark::test::MakeCommand;
using zark::test::TempDir;

// Expected first report line when a path reaches outside the game folder. The cases below show it
// covers parent steps, absolute paths, drive letters, percent-signs and a "./" piece anywhere in
// the path.
constexpr char kOutside[] =
    "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
// Expected when a deletion names a file in the data folder. The name matches whatever its letter
// case and with either slash.
constexpr char kDataFolderRefused[] =
    "Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。";
// Expected only from file operation 2; the copy sub-command 18 fails without any report.
constexpr char kCopyFailed[] = "ファイルのコピーに失敗しました。";

std::vector<DownloadRequest> gRequests;
bool gDownloadBusy = false;
// Names passed to the graphics cache release, in call order.
std::vector<std::string> gReleased;

class FileSystemCommandsTest : public CommandListTest {
 protected:
  // The old folder values are saved before they are overwritten, so TearDown can restore the
  // values from before this test.
  void SetUp() override {
    CommandListTest::SetUp();
    gRequests.clear();
    gReleased.clear();
    gDownloadBusy = false;
    folder_ = gGameFolder;
    dataFolder_ = gDataFolder;
    // Text() ends with a separator; the tests join file names straight onto it.
    gGameFolder = dir_.Text();
    gDataFolder = "Data/";
    gExtraFrameWait = 0;
    InterpreterShellServices services;
    services.startDownload = [](const DownloadRequest& request) {
      if (gDownloadBusy) return false;
      gRequests.push_back(request);
      if (request.waitFlag != nullptr) *request.waitFlag = 1;
      return true;
    };
    // Names arrive relative to the data folder: "Data/Picture/shot.png" comes as
    // "Picture/shot.png" and "shot.jpg" in the game folder as "../shot.jpg".
    services.releaseCachedGraphics = [](std::string_view path) { gReleased.emplace_back(path); };
    SetInterpreterShellServices(services);
  }
  void TearDown() override {
    ClearInterpreterShellServices();
    gGameFolder = folder_;
    gDataFolder = dataFolder_;
    gExtraFrameWait = 0;
    CommandListTest::TearDown();
  }

  // Runs one command as the only one of a list and returns its reports.
  std::vector<CaughtReport> RunOne(const EventCommand& command) {
    // Reports clears the caught list first, so only this command's reports come back.
    return Reports([&] { Run({command, End()}); });
  }

  // Command 1000 carries the operation and a wait. Only operation 5 uses the wait here, as a frame
  // count or a variable id.
  static EventCommand FileOp(std::int32_t op, std::vector<std::string> texts,
                             std::int32_t wait = 0) {
    return MakeCommand(1000, {op, wait}, std::move(texts));
  }
  // Command 10001 carries one sub-command number and one text.
  static EventCommand System(std::int32_t sub, std::string text) {
    return MakeCommand(10001, {sub}, {std::move(text)});
  }

  bool Exists(const std::string& relative) const { return fs::exists(dir_.Path() / relative); }

  TempDir dir_;
  std::string folder_;
  std::string dataFolder_;
};

// Every refused path is reported with its line and the location, and the
// operation leaves the disk as it was.
TEST_F(FileSystemCommandsTest, RefusedPathsAreReportedAndTouchNothing) {
  // Both files are seeded so that the checks after the loop can show neither was changed or
  // removed.
  dir_.Write("Data/BasicData.dat", "data");
  dir_.Write("keep.txt", "keep");
  struct Case {
    EventCommand command;
    std::string message;
    std::string detail;
  };
  // Line2 is the offending path as written. For a copy it is only the side that was refused: the
  // destination in "keep.txt>>../copy.txt", the source in "/etc/hostname>>copy.txt".
  const Case cases[] = {
      {FileOp(0, {"../shot.jpg"}), kOutside, "../shot.jpg"},
      {FileOp(4, {"/tmp/shot.png"}), kOutside, "/tmp/shot.png"},
      {FileOp(1, {"C:folder"}), kOutside, "C:folder"},
      {FileOp(1, {"a/../../up"}), kOutside, "a/../../up"},
      {FileOp(2, {"keep.txt", "..\\copy.txt"}), kOutside, "..\\copy.txt"},
      {FileOp(2, {"%TEMP%x", "copy.txt"}), kOutside, "%TEMP%x"},
      {FileOp(3, {"Data/BasicData.dat"}), kDataFolderRefused, "Data/BasicData.dat"},
      {FileOp(3, {"dAtA/BasicData.dat"}), kDataFolderRefused, "dAtA/BasicData.dat"},
      // A backslash names the data folder as a slash does.
      {FileOp(3, {"Data\\BasicData.dat"}), kDataFolderRefused, "Data\\BasicData.dat"},
      {FileOp(3, {"x./keep.txt"}), kOutside, "x./keep.txt"},
      // The system sub-commands keep to the game folder as well.
      {System(16, "../made"), kOutside, "../made"},
      {System(17, "/tmp/shot.jpg"), kOutside, "/tmp/shot.jpg"},
      {System(18, "keep.txt>>../copy.txt"), kOutside, "../copy.txt"},
      {System(18, "/etc/hostname>>copy.txt"), kOutside, "/etc/hostname"},
  };
  for (const Case& c : cases) {
    const std::vector<CaughtReport> reports = RunOne(c.command);
    ASSERT_EQ(reports.size(), 1u) << c.detail;
    EXPECT_EQ(reports[0].line1, c.message) << c.detail;
    EXPECT_EQ(reports[0].line2, c.detail);
    EXPECT_EQ(reports[0].line3, "@location");
  }
  EXPECT_EQ(dir_.Read("Data/BasicData.dat"), "data");
  EXPECT_EQ(dir_.Read("keep.txt"), "keep");
  EXPECT_FALSE(Exists("copy.txt"));
  // The parent of the temporary folder is checked so that a refused path which had escaped would
  // be caught.
  EXPECT_FALSE(fs::exists(dir_.Path().parent_path() / "made"));
  EXPECT_FALSE(fs::exists(dir_.Path().parent_path() / "copy.txt"));
}

TEST_F(FileSystemCommandsTest, FoldersCopiesAndDeletesInsideTheGame) {
  dir_.Write("from.txt", "new");
  dir_.Write("to.txt", "old");
  dir_.Write("saves/old.sav", "x");
  fs::create_directories(dir_.Path() / "empty");
  // Operation 1 makes a folder one level below an existing one.
  EXPECT_TRUE(RunOne(FileOp(1, {"made"})).empty());
  EXPECT_TRUE(fs::is_directory(dir_.Path() / "made"));
  EXPECT_TRUE(RunOne(FileOp(1, {"no/such/parent"})).empty());  // one level, failures silent
  EXPECT_FALSE(Exists("no"));

  // The copy overwrites an existing destination.
  EXPECT_TRUE(RunOne(FileOp(2, {"from.txt", "to.txt"})).empty());
  EXPECT_EQ(dir_.Read("to.txt"), "new");
  // A backslash in the destination works as a folder separator.
  EXPECT_TRUE(RunOne(FileOp(2, {"from.txt", "made\\copy.txt"})).empty());
  EXPECT_EQ(dir_.Read("made/copy.txt"), "new");

  EXPECT_TRUE(RunOne(FileOp(3, {"saves/old.sav"})).empty());
  EXPECT_FALSE(Exists("saves/old.sav"));
  EXPECT_TRUE(RunOne(FileOp(3, {"empty"})).empty());  // files only
  EXPECT_TRUE(Exists("empty"));
  // Deleting a missing file is not reported.
  EXPECT_TRUE(RunOne(FileOp(3, {"missing.txt"})).empty());

  EXPECT_TRUE(RunOne(System(16, "made2")).empty());
  EXPECT_TRUE(fs::is_directory(dir_.Path() / "made2"));
  // Sub-command 18 splits its text at ">>" into source and destination.
  EXPECT_TRUE(RunOne(System(18, "from.txt>>made2/c.txt")).empty());
  EXPECT_EQ(dir_.Read("made2/c.txt"), "new");
  // Without ">>" the report has only two lines, and the location is line2.
  const std::vector<CaughtReport> reports = RunOne(System(18, "from.txt=>x"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "[Copy Error] Not found \">>\"");
  EXPECT_EQ(reports[0].line2, "@location");
}

// A failed copy keeps the destination (it is replaced only by a whole copy)
// and leaves no temporary file beside it.
TEST_F(FileSystemCommandsTest, AFailedCopyKeepsTheDestination) {
  dir_.Write("to.txt", "old");
  fs::create_directories(dir_.Path() / "folder");
  // One source is missing and the other is a folder, so each copy fails before it writes anything.
  for (const std::string source : {"missing.txt", "folder"}) {
    const std::vector<CaughtReport> reports = RunOne(FileOp(2, {source, "to.txt"}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line1, kCopyFailed);
    // Line2 joins source and destination with " => ".
    EXPECT_EQ(reports[0].line2, source + " => to.txt");
    EXPECT_TRUE(RunOne(System(18, source + ">>to.txt")).empty());  // silent
    EXPECT_EQ(dir_.Read("to.txt"), "old");
  }
  // Lists the whole game folder. A temporary file left by a failed copy would show up here as a
  // third name.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"folder", "to.txt"}));
}

TEST_F(FileSystemCommandsTest, TheExtraFrameWaitNeverGoesBelowZero) {
  // With kIntegerVariableFirst as its wait, operation 5 adds integer variable 0: 30 + 20 = 50.
  SetVariable(0, 20);
  gExtraFrameWait = 30;
  Run({FileOp(5, {}, kIntegerVariableFirst), End()});
  EXPECT_EQ(gExtraFrameWait, 50);
  // 50 - 100 would give -50, and the result is held at 0.
  Run({FileOp(5, {}, -100), End()});
  EXPECT_EQ(gExtraFrameWait, 0);
  // Waits of any size add up to the longest one held, not past it.
  SetVariable(0, 2147483647);
  // 0 + 2147483647 gives 2147483647. Adding it again would overflow int32, and the result stays at
  // 2147483647 instead of wrapping negative.
  Run({FileOp(5, {}, kIntegerVariableFirst), FileOp(5, {}, kIntegerVariableFirst), End()});
  EXPECT_EQ(gExtraFrameWait, 2147483647);
}

// The PNG holds the draw target's pixels; the JPEG is close to them. Both
// release the file from the graphics cache under its cache name.
TEST_F(FileSystemCommandsTest, ScreenshotsHoldTheDrawTarget) {
  // The screen size is saved here and restored at the end of the test, because it is shrunk to 8x6
  // for the screenshot.
  const int width = gScreenWidth;
  const int height = gScreenHeight;
  gScreenWidth = 8;
  gScreenHeight = 6;
  // The back screen is sized to match the screen and made the draw target, so the screenshot reads
  // exactly the pixels written below.
  BackScreen().Resize(8, 6);
  SetDrawTarget(kBackScreen);
  PixelSpan screen;
  // The span points into the back screen itself, so the writes below change what the screenshot
  // captures.
  ASSERT_TRUE(GetGraphPixels(kBackScreen, &screen));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Opaque pixels with red x*30, green y*40 and blue 99. No channel passes 255. For example,
      // x=7, y=5 gives 0xFFD2C863.
      screen.Row(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 30 << 16 | y * 40 << 8 | 99);
    }
  }
  // The folder must exist beforehand; the "none/shot.png" case below shows that a missing folder
  // fails.
  fs::create_directories(dir_.Path() / "Data/Picture");
  // Operation 4 writes a PNG and operation 0 writes a JPEG.
  EXPECT_TRUE(RunOne(FileOp(4, {"Data\\Picture\\shot.png"})).empty());
  EXPECT_TRUE(RunOne(FileOp(0, {"shot.jpg"})).empty());
  EXPECT_EQ(gReleased, (std::vector<std::string>{"Picture/shot.png", "../shot.jpg"}));

  // Loads the file, copies 8 pixels from each row (the fixed test width) and frees the handle. A
  // failed load gives an empty vector, which the size checks catch.
  auto pixels = [](const std::string& path) {
    const int graph = LoadGraphFromFile(path);
    PixelSpan span;
    std::vector<std::uint32_t> out;
    if (GetGraphPixels(graph, &span)) {
      for (int y = 0; y < span.height; ++y) out.insert(out.end(), span.Row(y), span.Row(y) + 8);
    }
    (void)ReleaseLibraryHandle(graph, 0);
    return out;
  };
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 6; ++y) expected.insert(expected.end(), screen.Row(y), screen.Row(y) + 8);
  // PNG is lossless, so every pixel, alpha included, must match exactly.
  EXPECT_EQ(pixels(dir_.Text() + "Data/Picture/shot.png"), expected);
  const std::vector<std::uint32_t> jpeg = pixels(dir_.Text() + "shot.jpg");
  ASSERT_EQ(jpeg.size(), expected.size());
  // Lossy: close on average, as the eye sees it.
  int error = 0;
  // Sums the absolute differences of blue, green and red (shifts 0, 8 and 16). Alpha is ignored.
  for (std::size_t i = 0; i < jpeg.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      error += std::abs(static_cast<int>(jpeg[i] >> shift & 0xFF) -
                        static_cast<int>(expected[i] >> shift & 0xFF));
    }
  }
  // 48 pixels times 3 channels gives 144 values. Their truncated mean difference must stay below 8
  // out of 255.
  EXPECT_LT(error / static_cast<int>(jpeg.size() * 3), 8);
  // Without a folder to write into: reported, nothing released.
  gReleased.clear();
  const std::vector<CaughtReport> reports = RunOne(FileOp(4, {"none/shot.png"}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "スクリーンショットの保存に失敗しました.");
  EXPECT_EQ(reports[0].line2, "none/shot.png");
  EXPECT_TRUE(gReleased.empty());
  // Sub-command 17 also writes a screenshot into the game folder.
  EXPECT_TRUE(RunOne(System(17, "shot95.jpg")).empty());
  EXPECT_TRUE(Exists("shot95.jpg"));
  // Frees the back screen and restores the size, so later tests see the original screen.
  BackScreen().Release();
  gScreenWidth = width;
  gScreenHeight = height;
}

TEST_F(FileSystemCommandsTest, ChipImagesAreRegisteredByNumber) {
  struct Case {
    std::string text;
    int slot;
    std::string file;
    int x, y, frames, length;
  };
  // "n,x,y/frames,length" fills slot n+1. A missing y takes x, as "b.png=>3,8" gives y 8. Frames 0
  // and length -5 both come back as 1.
  const Case cases[] = {
      {"chips/a.png=>3,8,-4/2,10", 4, "chips/a.png", 8, -4, 2, 10},
      {"b.png=>3,8", 4, "b.png", 8, 8, 1, 1},
      {"c.png=>1,2,3/0,-5", 2, "c.png", 2, 3, 1, 1},
  };
  for (const Case& c : cases) {
    gAppState.tilesetReload = 0;
    EXPECT_TRUE(RunOne(System(20, c.text)).empty()) << c.text;
    const GameSystemState& s = gGameSystem;
    ASSERT_GT(s.ChipImageFiles.size(), static_cast<std::size_t>(c.slot)) << c.text;
    const auto at = static_cast<std::size_t>(c.slot);
    EXPECT_EQ(s.ChipImageFiles[at], c.file);
    EXPECT_EQ(s.ChipImageOffsetX[at], c.x) << c.text;
    EXPECT_EQ(s.ChipImageOffsetY[at], c.y) << c.text;
    EXPECT_EQ(s.ChipImageFrames[at], c.frames) << c.text;
    EXPECT_EQ(s.ChipImageFrameLength[at], c.length) << c.text;
    // Each registration raises the tileset reload flag.
    EXPECT_EQ(gAppState.tilesetReload, 1);
  }
  // Slots 2 and 4 were filled, so the lists hold slots 0 to 4.
  EXPECT_EQ(gGameSystem.ChipImageFiles.size(), 5u);
  // No slot for a number of 0 or less, or one beyond every chip number (its
  // slot would overflow).
  gAppState.tilesetReload = 0;
  for (const char* text :
       {"d.png=>0,1,1/1,1", "d.png=>-3", "d.png=>2147483647,1,1/1,1", "d.png=>100032"}) {
    // Refused numbers give no report, add no slot and leave the reload flag at 0.
    EXPECT_TRUE(RunOne(System(20, text)).empty());
  }
  EXPECT_EQ(gGameSystem.ChipImageFiles.size(), 5u);
  EXPECT_EQ(gAppState.tilesetReload, 0);
  // A text without "=>" is reported.
  const std::vector<CaughtReport> reports = RunOne(System(20, "e.png,3"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1, "[MapSetting Error] Not found \"=>\"");
  // "RESET" empties every chip list.
  EXPECT_TRUE(RunOne(System(20, "RESET")).empty());
  EXPECT_TRUE(gGameSystem.ChipImageFiles.empty());
  EXPECT_TRUE(gGameSystem.ChipImageFrameLength.empty());
}

// Command 260 takes flags, a target, then any option integers.
EventCommand Url(std::int32_t flags, std::int32_t target, std::vector<std::string> texts,
                 std::vector<std::int32_t> options = {}) {
  std::vector<std::int32_t> arguments = {flags, target};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return MakeCommand(260, std::move(arguments), std::move(texts));
}

TEST_F(FileSystemCommandsTest, DownloadsAreHandedOverAsTheEventAsksForThem) {
  gBasicInfo.utf8 = 1;
  in.ownCommands = {Url(3, 1600005, {"http://h/a b?q=x y&z", "dl/"}, {(1 << 1) | (1 << 2)}), End()};
  // Starts on the interpreter's own list; the 4 and 12 given here come back as the first two
  // entries of the request's caller.
  StartInterpreter(in, CommandListRef::Own(), 4, 12);
  // Zeroed before every frame, as each test in this file does before RunInterpreterFrame.
  gCommandStepCount = 0;
  RunInterpreterFrame(in);
  ASSERT_EQ(gRequests.size(), 1u);
  const DownloadRequest& r = gRequests[0];
  // Only the part after "?" is URL-encoded; the space in the path stays as written.
  EXPECT_EQ(r.url, "http://h/a b?" + UrlEncode("q=x y&z"));
  EXPECT_EQ(r.destination, "dl/");
  EXPECT_TRUE(r.stringOnly);
  // The target is handed over translated, not as the command holds it.
  EXPECT_EQ(r.resultTarget, 15001205);
  EXPECT_EQ(r.waitFlag, &in.waitDownload);
  EXPECT_FALSE(r.postRequest);
  EXPECT_TRUE(r.convertText);
  EXPECT_EQ(r.caller, (std::array<int, 3>{4, 12, 1}));
  // The interpreter waits on its flag until the download lowers it.
  EXPECT_EQ(in.waitDownload, 1);
  EXPECT_TRUE(IsInterpreterRunning(in));
  in.waitDownload = 0;
  gCommandStepCount = 0;
  RunInterpreterFrame(in);
  EXPECT_FALSE(IsInterpreterRunning(in));

  gRequests.clear();
  // With an empty destination, the third text is URL-encoded into the post body.
  Run({Url(0, 5, {"http://h/p", "", "a=1 2"}, {(1 << 4) | (1 << 6) | (1 << 8)}), End()});
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_TRUE(gRequests[0].postRequest);
  EXPECT_EQ(gRequests[0].postText, UrlEncode("a=1 2"));
  EXPECT_EQ(gRequests[0].waitFlag, nullptr);
  EXPECT_FALSE(gRequests[0].convertText);
  // Restores the UTF-8 flag set at the start, because it is a global that outlives this test.
  gBasicInfo.utf8 = 0;
}

TEST_F(FileSystemCommandsTest, RefusedDownloadsAreReported) {
  // A parent step, a drive, a doubled slash and a doubled backslash are each refused before the
  // starter is called.
  for (const char* destination : {"../x/", "C:/x/", "//tmp/", "\\\\tmp\\"}) {
    const std::vector<CaughtReport> reports = RunOne(Url(0, 0, {"http://h/f.zip", destination}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line1, kOutside);
    EXPECT_EQ(reports[0].line2, destination);
  }
  EXPECT_TRUE(gRequests.empty());
  gDownloadBusy = true;
  // The busy starter returns false. The URL is reported unexpanded, and the wait flag stays down.
  const std::vector<CaughtReport> reports = RunOne(Url(2, 0, {"http://h/\\v[0].zip", ""}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].line1,
            "前のインターネット接続が未終了です、以下のURLに接続できませんでした");
  EXPECT_EQ(reports[0].line2, "http://h/\\v[0].zip");  // as written
  EXPECT_EQ(in.waitDownload, 0);
}

// The browser gets the URL as one argument, never through a shell, in the
// system's UTF-8 whatever the game's code page; other schemes are refused.
TEST_F(FileSystemCommandsTest, WebPagesOpenThroughTheDesktopOpener) {
  const std::string script = dir_.Text() + "opener.sh";
  const std::string record = dir_.Text() + "opened.txt";
  {
    // The script writes to a ".part" file and then renames it, so the polling loop never reads a
    // half-written record.
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".part'\nmv '" << record
        << ".part' '" << record << "'\n";
  }
  // owner_all makes the script executable.
  fs::permissions(script, fs::perms::owner_all);
  setenv("ZARK_OPEN_PROGRAM", script.c_str(), 1);
  // Holds non-ASCII text, a space, a semicolon, "$(...)" and quotes; through a shell, "touch x"
  // would run.
  const std::string url = "https://example.invalid/日本語/a b;$(touch x)?q=1&r='2'";
  // Target -4 opens the page. The destination "../ignored", which a download would refuse, draws
  // no report.
  EXPECT_TRUE(RunOne(Url(0, -4, {url, "../ignored"})).empty());
  // Waits up to 500 x 10 ms, because the opener may finish after the command returns.
  for (int i = 0; i < 500 && !Exists("opened.txt"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  unsetenv("ZARK_OPEN_PROGRAM");
  // "1" means exactly one argument, and that argument is the URL unchanged.
  EXPECT_EQ(dir_.Read("opened.txt"), "1\n" + url + "\n");
  EXPECT_FALSE(Exists("x"));
  EXPECT_TRUE(gRequests.empty());

  const std::vector<CaughtReport> reports = RunOne(Url(0, -1, {"ftp://h/file", ""}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(
      reports[0].line1,
      "【ダウンロード】「http://」または「https://」から始まるURL以外を開くことはできません。");
  EXPECT_EQ(reports[0].line2, "ftp://h/file");
  EXPECT_EQ(reports[0].line3, "@location");
}

// The restart command and the restart sub-command are the same restart.
TEST_F(FileSystemCommandsTest, RestartGoesThroughTheShell) {
  // Static, so the captureless lambda can reach it. It is reset because it keeps its value between
  // runs.
  static int restarts = 0;
  restarts = 0;
  InterpreterShellServices services;
  services.restartGame = [] { ++restarts; };
  // Installs services holding only the restart callback.
  SetInterpreterShellServices(services);
  // Sub-command 14 causes exactly one restart.
  EXPECT_TRUE(RunOne(System(14, "")).empty());
  EXPECT_EQ(restarts, 1);
}

}  // namespace
