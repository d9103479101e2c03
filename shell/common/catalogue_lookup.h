// The message catalogue sits above this layer, so the shell's lowest parts
// reach it through a lookup that start-up installs (TranslateTextUtf8).
#pragma once

#include <string>
#include <string_view>

using CatalogueLookup = std::string (*)(std::u16string_view key);

// nullptr removes the lookup.
void SetCatalogueLookup(CatalogueLookup lookup);

// The text of `key` in the current language through the installed lookup;
// without one, the key itself as UTF-8 (the Japanese text).
std::string LookUpCatalogueText(std::u16string_view key);
