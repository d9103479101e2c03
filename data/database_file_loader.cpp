// The game's read of a database's two files, with its messages.
#include <optional>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/paths.h"
#include "data/data_services.h"
#include "data/database_files.h"
#include "platform/files/file_layer.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

// Shows the missing-file message with the full path, then calls EndProgramForData(1). The callers
// return false right after it.
void EndForMissingDatabaseFile(const std::string& path) {
  ShowMessageBox(FormatTextWide(TranslateTextWide(u"データベースファイル読み込みに失敗、"
                                                  u"強制終了します。\n\r\n\r%s\r\nの"
                                                  u"ファイルがあるか確認してください"),
                                {path}),
                 TranslateTextWide(u"読み込みエラー"), MessageBoxButtons::kOk);
  EndProgramForData(1);
}

namespace {

void ShowDamagedDatabase(std::string_view baseName) {
  ShowMessageBox(FormatTextWide(TranslateTextWide(u"データベースファイル\n%sが\n破損しているか、"
                                                  u"バージョンが古い可能性があります。"),
                                {baseName}),
                 u"MsgBox", MessageBoxButtons::kOk);
}

}  // namespace

// The ".dat" file is read first because the ".project" read needs the form from it: scrambling,
// seed, text encoding and format byte. The form is written to `form` before the status is checked,
// so it is set even when the load then fails.
bool LoadDatabase(Database& database, std::string_view baseName, DatabaseFileForm* form) {
  const std::string base = gDataFolder + std::string(baseName);
  const std::string datPath = base + ".dat";
  std::optional<std::vector<std::uint8_t>> dat = ReadWholeFileToMemory(datPath);
  if (!dat) {
    EndForMissingDatabaseFile(datPath);
    return false;
  }
  const DatabaseDatResult result = ReadDatabaseDatBytes(database, std::move(*dat), datPath);
  if (form != nullptr) *form = result.form;
  switch (result.status) {
    case DatabaseDatStatus::kRead:
      break;
    case DatabaseDatStatus::kBadFormatByte:
    case DatabaseDatStatus::kChecksumFailed:
      // These two statuses fail without a message here.
      return false;
    case DatabaseDatStatus::kDamaged:
      ShowDamagedDatabase(baseName);
      return false;
  }

  const std::string projectPath = base + ".project";
  std::optional<std::vector<std::uint8_t>> project = ReadWholeFileToMemory(projectPath);
  if (!project) {
    EndForMissingDatabaseFile(projectPath);
    return false;
  }
  // The failure text is collected but not shown; the damaged-database message is shown instead.
  std::string failure;
  if (!ReadDatabaseProjectBytes(database, std::move(*project), result.form, failure)) {
    ShowDamagedDatabase(baseName);
    return false;
  }
  return true;
}
