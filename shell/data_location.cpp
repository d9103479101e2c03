/*
 * Decides where the game's data live by probing first the whole-data archive and then, when only
 * the data folder exists, each archive file inside it. LocateGameData builds the archive path with
 * WholeDataArchivePath and maps the probe's result to a stop or a kind. For a data folder it moves
 * the current folder into it and probes bare names. Stop builds every failure result with
 * translated, formatted text, and the current folder is set back to the game folder after every
 * folder scan.
 */
#include "shell/data_location.h"

#include "catalogue/message_catalogue.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "platform/files/folder_listing.h"
#include "platform/files/plain_files.h"
#include "platform/text/format.h"

namespace {

// The key is translated first and its "%s" slots filled afterwards, so the message follows the
// current language.
DataLocation Stop(std::u16string_view key, std::initializer_list<FormatArg> args) {
  DataLocation location;
  location.stop = true;
  location.message = FormatTextWide(TranslateTextWide(key), args);
  return location;
}

// Only 10, 11 and 12 are key schemes; 0, 9 and the negative results are handled apart.
bool IsArchiveKind(int kind) { return kind >= 10 && kind <= 12; }

}  // namespace

std::string WholeDataArchivePath(std::string_view gameFolder, std::string_view dataFolder,
                                 std::string_view extension) {
  std::string path(gameFolder);
  // Drops the data folder's trailing "/"; an empty data folder gives the game folder followed by
  // the extension.
  if (!dataFolder.empty()) path += dataFolder.substr(0, dataFolder.size() - 1);
  path += extension;
  return path;
}

DataLocation LocateGameData(std::string_view gameFolder, std::string_view dataFolder,
                            std::string& extension, const ArchiveProbe& probe) {
  const std::string archivePath = WholeDataArchivePath(gameFolder, dataFolder, extension);
  const int wholeKind = probe(archivePath);
  // Neither archive nor folder: the message names the folder that was looked for, not the archive.
  if (wholeKind == -1) {
    const std::string folder = std::string(gameFolder) + std::string(dataFolder);
    return Stop(
        u"以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s",
        {folder});
  }
  if (wholeKind == -3) {
    return Stop(u"以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s",
                {archivePath});
  }
  // Too old and not an archive share one message.
  if (wholeKind == 9 || wholeKind == -2) {
    return Stop(
        u"以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータと認識できません"
        u"でした。起動を中止します。\r\n\r\n %s",
        {archivePath});
  }
  if (IsArchiveKind(wholeKind)) return DataLocation{wholeKind, false, {}};
  // Any other probe result gives a plain folder of kind 0 without a stop.
  if (wholeKind != 0) return DataLocation{};

  // No whole-data archive but a data folder: one archive per sub-folder, all
  // of one kind. Only the extension of a list file there counts.
  (void)FindGameDataList(0, extension);
  const std::string dataPath = std::string(gameFolder) + std::string(dataFolder);
  DataLocation location;
  std::u16string firstArchive;
  // When the data folder cannot be entered, nothing is probed and the result stays a plain folder
  // of kind 0.
  if (ChangeCurrentDirectory(Utf8ToWide(dataPath)) == 0) {
    const auto entries = ListFolder("*" + extension);
    // A failed listing counts as an empty folder.
    for (const FindRecord& entry : entries.value_or(std::vector<FindRecord>{})) {
      if (entry.isFolder) continue;
      const std::string name = WideToUtf8(entry.name);
      const int kind = probe(name);
      if (IsArchiveKind(kind)) {
        // The first archive fixes the kind every later archive must match; its name is kept for
        // the mismatch message.
        if (location.kind == 0) {
          location.kind = kind;
          firstArchive = entry.name;
        } else if (kind != location.kind) {
          location = Stop(
              u"以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一されていなけ"
              u"ればデータを読み込むことはできません。\r\n起動を中断します。\r\n\r\n %s\r\n\r\n %s",
              {WideToUtf8(firstArchive), name});
          break;
        }
      } else if (kind == 9) {
        location = Stop(
            u"以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができませんでした。"
            u"\r\n起動を中断します。\r\n\r\n %s",
            {name});
        break;
      } else if (kind == -3) {
        location = Stop(
            u"以下の暗号化データは、現在の Game.exe "
            u"では\r\n動作させられない未知のバージョンのため読み込めません。\r\n起動を中断します。"
            u"\r\n\r\n %s",
            {name});
        break;
      }
    }
  }
  (void)ChangeCurrentDirectory(Utf8ToWide(gameFolder));
  return location;
}
