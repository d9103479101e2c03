#include "catalogue/message_catalogue.h"

#include <optional>
#include <unordered_map>

#include "catalogue/catalogue_texts.h"
#include "platform/text/utf.h"

std::atomic<int> gLanguage{kLanguageEnglish};

namespace {

// Key to English text, built once on first use and never destroyed (a late
// lookup while the program exits stays safe). The table is never changed
// afterwards, so lookups from any thread need no lock, and a change of
// language only picks the other column.
const std::unordered_map<std::u16string_view, std::u16string_view>& EnglishByKey() {
  static const auto* const table = [] {
    auto* map = new std::unordered_map<std::u16string_view, std::u16string_view>();
    for (const CatalogueRow& row : MessageCatalogueRows()) (*map)[row.key] = row.english;
    return map;
  }();
  return *table;
}

// The text for the current language, or nothing.
std::optional<std::u16string_view> Translate(std::u16string_view key) {
  const int language = gLanguage.load(std::memory_order_relaxed);
  if (language != kLanguageJapanese && language != kLanguageEnglish) return std::nullopt;
  const auto& table = EnglishByKey();
  const auto found = table.find(key);
  if (found == table.end()) return std::nullopt;
  return language == kLanguageJapanese ? found->first : found->second;
}

}  // namespace

std::string TranslateTextUtf8(std::u16string_view key) {
  const auto text = Translate(key);
  return text ? Utf16ToUtf8(*text) : std::string(kMissingText);
}

std::u16string TranslateTextWide(std::u16string_view key) {
  const auto text = Translate(key);
  return std::u16string(text ? *text : kMissingTextWide);
}
