// "zark-inspect list ARCHIVE [--key TEXT]" and
// "zark-inspect extract ARCHIVE OUTDIR [--key TEXT]": what a ".zark" archive
// holds, read through the player's own archive reader. Without --key the key
// text is the one start-up would supply for the archive's key scheme.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/archive.h"
#include "data/archive_entry.h"
#include "data/archive_keys.h"
#include "data/archive_probe.h"
#include "data/archive_text.h"
#include "platform/files/files.h"
#include "platform/text/utf.h"
#include "tools/inspect/inspect_command.h"

namespace {

// Filled by ParseArgs. outDir stays empty for list, and key stays empty unless --key was given,
// which lets DescribeHeader fall back to the scheme's own key text.
struct ArchiveArgs {
  std::string archive;
  std::string outDir;
  std::optional<std::string> key;
};

// Parses ARCHIVE [OUTDIR] [--key TEXT]; nothing on a usage error.
std::optional<ArchiveArgs> ParseArgs(const std::vector<std::string>& args, bool wantsOutDir) {
  ArchiveArgs parsed;
  std::vector<std::string> positional;
  // Options and positional words may come in any order, and --key consumes the word after it. For
  // example, "a --key b" gives archive a and key b.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--key") {
      // A --key with no word after it, or a second --key, fails the parse rather than letting the
      // later key win.
      if (i + 1 >= args.size() || parsed.key) return std::nullopt;
      parsed.key = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  // list needs exactly one positional word and extract exactly two; any other count fails the
  // whole parse.
  if (positional.size() != (wantsOutDir ? 2u : 1u)) return std::nullopt;
  parsed.archive = positional[0];
  if (wantsOutDir) parsed.outDir = positional[1];
  return parsed;
}

// Prints the version and key scheme the header shows; the key text to use,
// or nothing when the archive cannot be read at all.
std::optional<std::string> DescribeHeader(const ArchiveArgs& args) {
  // Zeroed, so a file shorter than the header leaves the unread bytes as zeros before the header
  // is parsed.
  std::uint8_t bytes[kArchiveHeaderSize] = {};
  std::uint64_t read = 0;
  if (StdioFile file = OpenStdioFile(args.archive, "rb")) {
    read = ReadFileInChunks(bytes, file.get(), sizeof bytes);
  } else {
    std::fprintf(stderr, "zark-inspect: cannot open %s: %s\n", args.archive.c_str(),
                 std::string(ArchiveErrorText(ArchiveError::kCannotOpenFile)).c_str());
    return std::nullopt;
  }
  const ArchiveHeader header = *ParseArchiveHeader(bytes);
  // Fewer than four bytes read, or a magic that differs, reports the file as not an archive; the
  // version is checked only after this.
  if (read < 4 || header.magic != kArchiveMagic) {
    std::fprintf(stderr, "zark-inspect: cannot open %s: %s\n", args.archive.c_str(),
                 std::string(ArchiveErrorText(ArchiveError::kNotAnArchive)).c_str());
    return std::nullopt;
  }
  // The version is printed before it is checked, so a refused archive still shows its version on
  // stdout, ended by the newline below.
  std::printf("archive version %u", header.version);
  if (header.version != kArchiveVersion) {
    std::printf("\n");
    std::fprintf(stderr, "zark-inspect: cannot open %s: version %u cannot be read (only %u)\n",
                 args.archive.c_str(), header.version, kArchiveVersion);
    return std::nullopt;
  }
  // The kind found here is printed only when the scheme is known, and it picks the built-in key
  // text used below.
  const int kind = ArchiveKindOfKeyScheme(header.KeyScheme());
  std::printf(", key scheme %u", header.KeyScheme());
  if (kind != kArchiveKindUnknownScheme) std::printf(" (kind %d)", kind);
  std::printf("%s\n", (header.flags & kArchiveFlagNotEncrypted) != 0 ? ", not encrypted" : "");
  // A key given on the command line wins over the scheme's own text, even for a known scheme.
  if (args.key) return *args.key;
  if (const std::optional<std::string> own = ArchiveKeyTextForKind(kind)) return *own;
  std::fprintf(stderr, "zark-inspect: %s: an unknown key scheme; give its key text with --key\n",
               args.archive.c_str());
  return std::nullopt;
}

// One entry as ListArchive finds it. path is what is printed and written, lookupPath is what
// OpenArchiveEntry is given, and the third field turns false once any component of the path fails
// IsSafeComponent.
struct Listed {
  std::string path;        // UTF-8, "/" between components
  std::string lookupPath;  // the stored names in the name code page, for opening
  bool safe = true;        // every component can be written below a folder
  bool isFolder = false;
  ArchiveFileEntry entry;
};

// A stored name that cannot leave the folder it is written into.
bool IsSafeComponent(const std::string& utf8) {
  // Rejects empty names, ".", ".." and any name containing '/', '\\' or NUL. The set string is
  // built with length 3 so that the NUL is part of it.
  return !utf8.empty() && utf8 != "." && utf8 != ".." &&
         utf8.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Every entry below the root, folders before their contents. A folder is
// entered once, so tables that loop still end.
std::vector<Listed> ListArchive(const DataArchive& archive) {
  const int codePage = archive.nameCodePage;
  const std::string separator = ArchiveAsciiText(codePage, "/");
  std::vector<Listed> listed;
  struct Pending {
    std::uint64_t folder;
    std::string path;
    std::string lookupPath;
    bool safe;
  };
  // The walk starts at folder offset 0, the root, with empty paths. Marking 0 as visited keeps an
  // entry that points back at the root from being walked again.
  std::vector<Pending> pending{{0, "", "", true}};
  std::unordered_set<std::uint64_t> visited{0};
  // pending is a stack, so the walk is depth-first: the last folder pushed is listed next.
  while (!pending.empty()) {
    const Pending current = pending.back();
    pending.pop_back();
    const std::optional<ArchiveDirectoryEntry> folder =
        ArchiveDirectoryEntryAt(archive, current.folder);
    if (!folder) continue;
    std::vector<Pending> subfolders;
    // Entries are read by index until ArchiveFolderEntry returns nothing.
    for (std::uint64_t i = 0;; ++i) {
      const std::optional<ArchiveFileEntry> entry = ArchiveFolderEntry(archive, *folder, i);
      if (!entry) break;
      const std::optional<ArchiveNameEntry> name = ArchiveNameAt(archive, entry->nameOffset);
      // A missing name gives an empty component, which IsSafeComponent rejects, so such an entry
      // is still listed but is skipped by extract.
      const std::string_view stored =
          name ? name->stored.substr(0, ArchiveTextLength(codePage, name->stored))
               : std::string_view();
      const std::string utf8 = Utf16ToUtf8(ArchiveTextToWide(codePage, stored));
      Listed item;
      item.path = current.path + utf8;
      // lookupPath keeps the stored bytes in the archive's code page, joined by that code page's
      // own separator, so opening does not depend on the UTF-8 conversion.
      item.lookupPath = current.lookupPath + std::string(stored);
      item.safe = current.safe && IsSafeComponent(utf8);
      item.isFolder = entry->IsFolder();
      item.entry = *entry;
      listed.push_back(item);
      // A folder whose data offset was already seen is listed but not entered again, which ends
      // looping tables and visits a shared folder once.
      if (item.isFolder && visited.insert(entry->dataOffset).second) {
        subfolders.push_back(
            {entry->dataOffset, item.path + "/", item.lookupPath + separator, item.safe});
      }
    }
    // Subfolders are pushed in reverse so the first is popped first. With sibling folders A then
    // B, A's contents are listed before B's.
    pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
  }
  return listed;
}

// Gives "empty" for size 0 whatever the flags. Otherwise it joins the coded sizes, for example "lz
// 120, huffman 80", or gives "stored" when neither coding is set.
std::string StoredForm(const ArchiveFileEntry& entry) {
  if (entry.size == 0) return "empty";
  std::string form;
  if (entry.IsLzCoded()) form = "lz " + std::to_string(entry.lzSize);
  if (entry.IsHuffmanCoded()) {
    form +=
        (form.empty() ? "" : ", ") + std::string("huffman ") + std::to_string(entry.huffmanSize);
  }
  return form.empty() ? "stored" : form;
}

// Opens the archive for a command; prints why when it cannot.
bool OpenForCommand(DataArchive& archive, const ArchiveArgs& args) {
  // DescribeHeader has already printed the header line and reported its own failures, so nothing
  // more is printed when it returns nothing.
  const std::optional<std::string> key = DescribeHeader(args);
  if (!key) return false;
  // OpenArchiveFile returns 0 on success; on failure the reason is read from archive.error.
  if (OpenArchiveFile(archive, Utf8ToUtf16(args.archive), *key) == 0) return true;
  std::fprintf(stderr, "zark-inspect: cannot open %s: %s\n", args.archive.c_str(),
               std::string(ArchiveErrorText(archive.error)).c_str());
  return false;
}

// Returns 2 on a usage error, 1 when the archive cannot be opened, and 0 otherwise.
int RunList(const std::vector<std::string>& words) {
  const std::optional<ArchiveArgs> args = ParseArgs(words, false);
  if (!args) {
    std::fprintf(stderr, "usage: zark-inspect list ARCHIVE [--key TEXT]\n");
    return 2;
  }
  DataArchive archive;
  if (!OpenForCommand(archive, *args)) return 1;
  for (const Listed& item : ListArchive(archive)) {
    if (item.isFolder) {
      // Tab-separated output: a folder shows "-" for its size, and a file shows its size and
      // stored form.
      std::printf("%s/\t-\tfolder\n", item.path.c_str());
    } else {
      std::printf("%s\t%llu\t%s\n", item.path.c_str(),
                  static_cast<unsigned long long>(item.entry.size), StoredForm(item.entry).c_str());
    }
  }
  return 0;
}

// Writes one file's bytes; the reason when it cannot.
std::optional<std::string> ExtractFile(DataArchive& archive, const Listed& item,
                                       const std::filesystem::path& target) {
  auto stream = std::make_unique<ArchiveEntryStream>();
  // The entry is opened by lookupPath in the archive's own code page, not by the UTF-8 path.
  if (OpenArchiveEntry(*stream, archive, item.lookupPath, 0) != 0) {
    return std::string(ArchiveErrorText(stream->error));
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + target.string();
  // Reads in 1 MiB chunks until ReadArchiveEntry returns zero or a negative value.
  std::vector<char> buffer(1 << 20);
  std::uint64_t total = 0;
  for (;;) {
    const std::int64_t read = ReadArchiveEntry(*stream, buffer.data(), buffer.size());
    if (read <= 0) break;
    out.write(buffer.data(), static_cast<std::streamsize>(read));
    total += static_cast<std::uint64_t>(read);
  }
  // When the byte total differs from the entry's size, the result is reported as a read failure;
  // bytes already written are left in the target file.
  if (total != item.entry.size) return std::string(ArchiveErrorText(ArchiveError::kCannotReadFile));
  if (!out.flush()) return "cannot write " + target.string();
  return std::nullopt;
}

int RunExtract(const std::vector<std::string>& words) {
  const std::optional<ArchiveArgs> args = ParseArgs(words, true);
  if (!args) {
    std::fprintf(stderr, "usage: zark-inspect extract ARCHIVE OUTDIR [--key TEXT]\n");
    return 2;
  }
  DataArchive archive;
  if (!OpenForCommand(archive, *args)) return 1;
  const std::filesystem::path outDir(args->outDir);
  std::error_code error;
  // Errors from create_directories go into error and are not checked here; a failure shows up
  // later when a file cannot be written.
  std::filesystem::create_directories(outDir, error);
  bool complete = true;
  int files = 0;
  for (const Listed& item : ListArchive(archive)) {
    if (!item.safe) {
      // An archive is untrusted: a name must not lead outside OUTDIR.
      std::fprintf(stderr, "zark-inspect: skipped %s: its name would leave the output folder\n",
                   item.path.c_str());
      // Entries below a rejected folder inherit its false flag, so they are skipped as well.
      complete = false;
      continue;
    }
    const std::filesystem::path target = outDir / std::filesystem::path(item.path);
    if (item.isFolder) {
      std::filesystem::create_directories(target, error);
      continue;
    }
    std::filesystem::create_directories(target.parent_path(), error);
    if (const std::optional<std::string> failure = ExtractFile(archive, item, target)) {
      std::fprintf(stderr, "zark-inspect: cannot extract %s: %s\n", item.path.c_str(),
                   failure->c_str());
      complete = false;
      continue;
    }
    ++files;
  }
  std::printf("extracted %d files\n", files);
  // Any skipped or failed entry makes the result 1, though the remaining entries are still
  // extracted; the printed count covers files only, not folders.
  return complete ? 0 : 1;
}

// Each object registers a command's name, usage text and handler when it is constructed.
const InspectCommandRegistration gListRegistration({"list", "list ARCHIVE [--key TEXT]", &RunList});
const InspectCommandRegistration gExtractRegistration({"extract",
                                                       "extract ARCHIVE OUTDIR [--key TEXT]",
                                                       &RunExtract});

}  // namespace
