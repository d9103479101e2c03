// The rows of the message catalogue, in their fixed order. Both texts of a
// row are UTF-16; placeholders ("%s", "%d", "%I64d", ...) are those of the
// formatting functions.
#pragma once

#include <span>
#include <string_view>

struct CatalogueRow {
  std::u16string_view key;  // the Japanese text, also the lookup key
  std::u16string_view english;
};

// When a key occurs more than once, the later row's text is the one shown.
std::span<const CatalogueRow> MessageCatalogueRows();
