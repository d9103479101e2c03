// The download of event command 260: one URL fetched over HTTP or HTTPS into
// a file of the game folder, a string variable or an unpacked zip archive.
//
// One download runs at a time on a worker thread of its own, the only thread
// the program starts. The worker fills the progress counters (atomics) and
// sets `Finished` (release order) as its very last act; the main thread's
// per-frame poll reads the rest of the record only after it sees `Finished`,
// so the record needs no lock. The worker never touches game state: the text
// response is compiled and stored by the poll on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The identity of the interpreter that started the download, for value
// references in a text response.
using DownloadCaller = std::array<int, 3>;

struct NetDownload {
  NetDownload() = default;
  ~NetDownload();
  NetDownload(const NetDownload&) = delete;
  NetDownload& operator=(const NetDownload&) = delete;

  // 1 from the start until the poll or the error report ends it.
  int Busy = 0;
  int PostRequest = 0;
  // The file name taken from the URL.
  std::string FileName;
  // 1: the response only goes to the string variable; no file is written.
  int StringOnly = 0;
  // -1 idle or failed, 0 running, 1 finished.
  std::atomic<int> Status{-1};
  std::atomic<std::int64_t> ReceivedBytes{0};
  // The announced length; kUnknownLength when the server sent none.
  std::atomic<std::int64_t> TotalBytes{0};
  std::atomic<int> BytesPerSecond{0};
  int StartClock = 0;
  std::atomic<int> ElapsedSeconds{0};
  std::atomic<int> RemainingSeconds{0};
  // Above 0 the string variable that receives the text; -5 or -2 unpack the
  // received zip archive; anything else keeps the file.
  int ResultTarget = 0;
  std::string DestinationPath;
  std::string Url;
  std::string GameFolder;
  // The waiting interpreter's flag: 1 while the download runs, 0 when it
  // ends. Dropped by DropDownloadWaiter when that interpreter goes away.
  int* WaitFlag = nullptr;
  std::string TempPath;
  // This player's hold on the temporary file while it stands
  // (HoldWrittenFile), so that another player started in the same folder
  // does not take it for one left by a download that never ended.
  int TempHold = -1;
  // The files a download put in place (absolute; those of a zip too, even
  // when a later entry failed), for the poll.
  std::vector<std::string> WrittenFiles;
  std::string PostText;
  int ConvertText = 0;
  // Set by the command before the start.
  DownloadCaller CallerContext{};
  // The locale of the game's character set when the download started.
  std::string Locale;
  // The proxy settings when the download started (events may change them
  // while the worker runs).
  std::string Proxy;
  std::string ProxyPort;
  std::array<std::string, 3> ErrorLines;
  std::string ResultText;
  // Received, total (-1 when not announced), rate, elapsed, remaining and
  // status, copied by the poll every frame for the system values.
  std::array<int, 6> Shown{};
  // The last response's HTTP status; -1 before a response.
  std::atomic<int> LastHttpStatus{0};
  // Bytes accepted from a server that announces no length.
  std::int64_t UnannouncedLimit = 100000000;

  std::thread Worker;
  // Set by the worker as its last act.
  std::atomic<bool> Finished{false};
  // Set by AbortDownload; the worker stops at its next chance.
  std::atomic<bool> Cancel{false};
};

inline constexpr std::int64_t kUnknownLength = 100000000;

extern NetDownload gNetDownload;

// A server that sends nothing for this many seconds (while connecting or
// within the response) ends the download as failed. Tests shorten it.
extern int gDownloadStallSeconds;

// Starts a download. false when one is running or the URL names no usable
// file; true otherwise, also when the destination was refused (the state is
// then reset at once). `waitFlag` may be null.
bool StartDownload(const std::string& url, const std::string& destination, bool stringOnly,
                   int resultTarget, int* waitFlag, bool postRequest, const std::string& postText,
                   bool convertText);
// Once per frame on the main thread: copies the progress for the system
// values and ends a download whose worker has finished.
void PollDownload();
// Reports the non-empty lines and resets the state.
void FinishDownload(const std::string& line1, const std::string& line2, const std::string& line3);
// Stops a running worker, waits for it and resets the state.
void AbortDownload();
// At start-up: moves the staging folder "_NetDownloadData" of the data folder
// into place.
void RemoveNetDownloadFolder();

// An interpreter that goes away or moves drops or re-points its link.
void DropDownloadWaiter(const int* waitFlag);
void MoveDownloadWaiter(const int* from, int* to);

// The text response as the string variable receives it: value references
// in it replaced for `caller`. Runs in the poll on the main thread. Until the
// text compiler is in place the text is kept as it is.
std::string CompileDownloadText(const std::string& text, const DownloadCaller& caller);
// Where the text goes once the variables provide a store: string variable
// `variableId` of `caller`. Without a store the text is dropped.
using DownloadTextStore = void (*)(int variableId, const std::string& text,
                                   const DownloadCaller& caller);
void SetDownloadTextStore(DownloadTextStore store);

// Deletes the temporary file (when one was made) and lets go of it.
void DropTemporaryFile(NetDownload& download);

// The body of the worker thread (net_download_worker.cpp).
void DownloadWorker(NetDownload& download);

// Links the download to the interpreter: the URL command starts downloads
// through it, text responses go into the caller's string variables, and an
// interpreter record that goes away or moves drops or carries its wait link.
void InstallDownloadWiring();
