// The messages around the read of "Game.dat".
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "data/game_dat.h"
#include "platform/system/system_info.h"
#include "platform/text/format.h"
#include "platform/window/message_box.h"

namespace {

// Version 229 shows as 2.29 and 1005 as 10.05.
std::string VersionText(int version) {
  return FormatText("%d.%02d", {version / 100, version % 100});
}

}  // namespace

int LoadGameDat(BasicInfo& info, std::string_view path, int warn) {
  const GameDatReadResult result = ReadGameDatFile(info, path);
  // A file that was not opened returns 0 without touching info; the message appears only when warn
  // is nonzero.
  if (!result.opened) {
    if (warn != 0) {
      ShowMessageBox(
          FormatTextWide(TranslateTextWide(u"基本情報データ %s が見つかりません。\r\n\r\n"
                                           u"以下のどちらかの理由が考えられます。\r\n\r\n"
                                           u"・ファイルが存在しない。\r\n"
                                           u"・暗号化ファイルとGame.exeのバージョンが異なる。"),
                         {path}),
          TranslateTextWide(u"読み込みエラー"), MessageBoxButtons::kOkCancel);
    }
    return 0;
  }
  // Tested before ok, so a read that got past the values but failed later still warns about the
  // version first and then reports the damage.
  if (warn != 0 && result.valuesRead && info.values[kValueToolVersion] > kProgramFileVersion) {
    ShowMessageBox(
        FormatTextWide(
            TranslateTextWide(
                u"編集されたゲームデータのバージョンよりGame.exeのバージョンの方が\r\n"
                u"古いため、クラッシュする可能性があります。\r\n"
                u"その場合は新しいGame.exeを使用してください。\r\n\r\n"
                u"ゲームデータのバージョン:%s\r\nGame.exeのバージョン:%s"),
            {VersionText(info.values[kValueToolVersion]), VersionText(kProgramFileVersion)}),
        TranslateTextWide(u"エラー"), MessageBoxButtons::kOk);
  }
  // Damage is reported whatever warn says, and info keeps the slots read up to the failure.
  if (!result.ok) {
    ReportError(TranslateTextUtf8(u"基本情報データ Game.dat が破損しているか、"
                                  u"この実行ファイルが古くて読み込めません"),
                "", "", true);
    return 0;
  }
  return 1;
}
