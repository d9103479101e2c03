// The string operation's file, folder and query operations.
#pragma once

#include <optional>
#include <string>

struct EventInterpreter;

namespace string_ops {

// Operation 5: a query's answer, or the contents of the text file named by
// `source` (`encoding` args[4]: 0 automatic, 1 UTF-8, 2 the game's code
// page); nothing when the name is refused.
std::optional<std::string> ReadFileOrQuery(EventInterpreter& in, const std::string& source,
                                           int encoding);
// The text of a file's bytes as operation 5 reads it: up to the first zero
// byte, converted from the game's code page when the data is not UTF-8 or
// `encoding` asks for it, its byte-order mark removed.
std::string DecodeTextFile(std::string bytes, int encoding);
// Operation 6: writes `contents` into the file named by `source`.
void WriteTextFile(const std::string& source, const std::string& contents, int encoding);
// Operation 7: the names in the folder, one per line; nothing when refused.
std::optional<std::string> ListFolderText(const std::string& source);
// Operation 14: the file's Base64 text; nothing when refused.
std::optional<std::string> FileBase64(const std::string& source);

}  // namespace string_ops
