/*
 * Turns chip numbers into tile ids, reporting any number outside the three ranges.
 */
#include "data/chip_number.h"

#include "catalogue/message_catalogue.h"
#include "common/error_report.h"
#include "platform/text/format.h"

std::int32_t ConvertChipNumber(std::int32_t chipNumber, const std::string& locationText) {
  if (chipNumber >= 0 && chipNumber <= 7) return chipNumber;
  // Checked against the largest number that still has a tile id.
  if (chipNumber >= 8 && chipNumber <= INT32_MAX - 24) return chipNumber + 24;
  // Example: -11 gives 8 and -34 gives 31.
  if (chipNumber >= -34 && chipNumber <= -11) return -3 - chipNumber;
  ReportError(TranslateTextUtf8(u"チップ番号変換に失敗しました、開発者に連絡してください"),
              FormatText(TranslateTextUtf8(u"変換しようとしたチップ番号 [%d]"), {chipNumber}),
              locationText, true);
  return 0;
}
