// Finding a folder entry by a name in another letter case means reading the
// whole folder. A game opens hundreds of files from the same few folders, so
// the names each folder held when it was last read are kept. A remembered
// name is used only after checking that it still exists; a name not found
// among the remembered ones makes the folder be read again, unless the
// folder's change time (which every added, removed or renamed entry moves,
// and which no program can set back) is still the one it had when it was
// read, and it had stood unchanged for a while by then. So no answer is ever
// stale, at the cost of one system call; only where several entries differ
// just in case may the choice among them lag behind a fresh reading.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The name of the entry of `folder` ("" for the current folder) that equals
// `name` but for ASCII letter case; when several do, the smallest in byte
// order. Nothing when there is none or the folder cannot be read.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view name);

// Entries whose names are not UTF-8 (left in a Windows code page by the tool
// that unpacked a game's zip) are found, where no other entry is, by their
// names converted from this code page: the game's own (932 until set). A
// change forgets the remembered folders.
void SetEntryNameCodePage(int codePage);

// The name of a folder entry as a game names it: the name itself where it is
// UTF-8, else its conversion from that code page. Listings show entries so,
// which the finding of names above then opens.
std::u16string EntryNameAsGameNamesIt(std::string_view name);

// Forgets every remembered folder (tests measure the uncached path with it).
void ForgetFolderNames();

// How long a folder must have stood unchanged when it is read for a name it
// lacks to be taken as missing from its change time alone (2 seconds, the
// coarsest step of file systems' times); a test sets 0 to see that path
// without waiting.
void SetFolderSettleTimeForTests(timespec settle);
