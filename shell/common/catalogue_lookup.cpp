/*
 * Keeps the one installed catalogue lookup in a file-local pointer and routes every lookup through
 * it.
 */
#include "shell/common/catalogue_lookup.h"

#include "shell/common/text_encoding.h"

namespace {

CatalogueLookup gLookup = nullptr;

}  // namespace

void SetCatalogueLookup(CatalogueLookup lookup) { gLookup = lookup; }

std::string LookUpCatalogueText(std::u16string_view key) {
  if (gLookup != nullptr) return gLookup(key);
  return WideToUtf8(key);
}
