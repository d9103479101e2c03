/*
 * Formats the three rows of one list entry. Labels, anchor names and row templates are looked up
 * in the message catalogue by their Japanese keys, and the anchor names fall back to built-in
 * texts by language.
 */
#include "shell/picture_list_rows.h"

#include <string_view>
#include <utility>

#include "catalogue/message_catalogue.h"
#include "common/string_utils.h"
#include "platform/text/format.h"

namespace {

// The index of an entry in kAnchors is the anchor number it names.
struct AnchorName {
  std::u16string_view key;
  // The catalogue has no row for two of the anchors; these stand in for
  // them, the English ones matching the corner names of the free-transform
  // row.
  std::string_view japanese;
  std::string_view english;
};

// Seven anchors, numbered 0 to 6, and any other number gives the empty text.
constexpr std::array<AnchorName, 7> kAnchors = {{{u"左上", "左上", "LU"},
                                                 {u"中心", "中心", "Center"},
                                                 {u"左下", "左下", "LB"},
                                                 {u"右上", "右上", "RU"},
                                                 {u"右下", "右下", "RB"},
                                                 {u"中央上", "中央上", "CU"},
                                                 {u"中央下", "中央下", "CB"}}};

// The kind's label and the name it shows.
std::pair<std::string, std::string> Source(const PictureListEntry& entry) {
  switch (entry.kind) {
    case PictureListKind::kString: {
      // Only the first kPictureListTextBytes bytes are shown, and newlines are written as "\n" so
      // the row stays on one line.
      std::string text = entry.text.substr(0, kPictureListTextBytes);
      return {TranslateTextUtf8(u"文字列:"), ReplaceAll(std::move(text), "\n", "\\n")};
    }
    case PictureListKind::kWindow:
      return {TranslateTextUtf8(u"ウィンドウ:"), entry.fileName};
    case PictureListKind::kFile:
      break;
  }
  return {TranslateTextUtf8(u"ファイル:"), entry.fileName};
}

std::string LocationText(const PictureEventLocation& location, std::string_view eventLabel) {
  const bool onMap = location.mapEventId != -1;
  const bool common = location.commonEventId != -1;
  const bool line = location.line != -1;
  return FormatText(
      "%s%s%s%s%s%s%s%s%s",
      {onMap ? " Map" : "", onMap ? IntToText(location.mapId) : "", onMap ? eventLabel : "",
       onMap ? IntToText(location.mapEventId) : "", common ? TranslateTextUtf8(u" コモン") : "",
       common ? IntToText(location.commonEventId) : "", line ? " / " : "",
       line ? IntToText(location.line) : "", line ? TranslateTextUtf8(u"行 ") : ""});
}

}  // namespace

std::string PictureAnchorText(int anchor) {
  if (anchor < 0 || anchor >= static_cast<int>(kAnchors.size())) return {};
  const AnchorName& name = kAnchors[static_cast<std::size_t>(anchor)];
  std::string text = TranslateTextUtf8(name.key);
  // kMissingText marks a key with no catalogue row, and only then is the built-in pair used.
  if (text != kMissingText) return text;
  return std::string(gLanguage == kLanguageJapanese ? name.japanese : name.english);
}

std::array<std::string, 3> PictureListRows(const PictureListEntry& entry) {
  std::array<std::string, 3> rows;
  // A free-transform row lists the four corners in place of position, anchor and size, and always
  // uses the free-transform label, whatever the kind.
  if (entry.freeTransform) {
    const auto& c = entry.corners;
    rows[0] = FormatText(
        TranslateTextUtf8(u"■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s"),
        {entry.number, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y,
         TranslateTextUtf8(u"自由変形:"), entry.fileName});
  } else {
    const auto [label, name] = Source(entry);
    rows[0] = FormatText(TranslateTextUtf8(u"■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s"),
                         {entry.number, entry.x, entry.y, PictureAnchorText(entry.anchor),
                          entry.width, entry.height, label, name});
  }
  rows[1] = FormatText(
      TranslateTextUtf8(
          u"　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)"),
      {entry.opacity, entry.angle, entry.zoomX, entry.zoomY, entry.remainingFrames, entry.delay});
  rows[2] =
      FormatText(TranslateTextUtf8(u"　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】"),
                 {LocationText(entry.shown, " Ev"), LocationText(entry.moved, " MapEv")});
  return rows;
}
