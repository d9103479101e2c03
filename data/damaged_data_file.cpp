#include "data/damaged_data_file.h"

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/data_services.h"
#include "platform/files/file_layer.h"
#include "platform/files/files.h"
#include "platform/text/format.h"

namespace {

bool gDamagedFilesRenamed = true;

}  // namespace

void SetDamagedFilesRenamed(bool renamed) { gDamagedFilesRenamed = renamed; }

std::string RenameDamagedFile(std::string_view fileName, std::string_view suffix) {
  if (!gDamagedFilesRenamed) return {};
  // A file inside an archive has no name on disk to rename; a file of that
  // name beside the archive is not the one that was read (it may be whole).
  if (fileName.empty() || IsFileServedFromArchive(fileName) || !FileOrFolderExists(fileName)) {
    return {};
  }
  std::string newName = std::string(fileName) + std::string(suffix);
  for (int attempt = 0; attempt < kDamagedFileRenameAttempts; ++attempt) {
    if (RenameFile(fileName, newName)) return newName;
    newName += 'x';
  }
  return {};
}

void HandleDamagedDataFile(std::string_view fileName) {
  RenameDamagedFile(fileName);
  const std::string message =
      FormatText(TranslateTextUtf8(u"ファイル %s が改竄されたか、破損している可能性があります。\n"
                                   u"ファイル名を変更しました。"),
                 {fileName});
  ReportError(message, "", "", true);
  EndProgramForData(1);
}
