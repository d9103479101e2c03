// The face index over fontconfig, the face-name resolution and the game's
// private font files.
#include "platform/text/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/windows_paths.h"
#include "platform/text/font_aliases.h"
#include "platform/text/private_fonts.h"

namespace {

// Ties a character-set number to the fontconfig language tag a face must cover; an entry's
// position in kLanguages is also the bit it takes in FaceRecord::languages, so the table order
// must not change without rereading the index.
struct LanguageOfSet {
  int charset;
  const char* language;
};
// Character sets that name a script; the others (any, the UTF-8 set, Western)
// leave the language open.
constexpr LanguageOfSet kLanguages[] = {{1, "ja"}, {2, "ko"}, {3, "zh-tw"}, {4, "zh-cn"}};

// Linear search over the four entries; nullptr for every other set, which MatchThroughFontconfig
// then replaces with Japanese.
const char* LanguageOfCharset(int charset) {
  for (const LanguageOfSet& entry : kLanguages) {
    if (entry.charset == charset) return entry.language;
  }
  return nullptr;
}

// One scalable face as fontconfig lists it: a file plus the face's index inside it, which is above
// 0 only for later faces of a collection. `keys` hold every family name normalised, so a lookup by
// any localised name finds the face, while `family` keeps the first name for reporting. Weight 400
// and width 100 stand when the pattern lacks them.
struct FaceRecord {
  std::string file;
  int index = 0;
  std::string family;             // the first (usually English) family name
  std::vector<std::string> keys;  // every family name, normalised
  int weight = 400;               // OpenType scale
  int width = 100;
  bool italic = false;
  unsigned languages = 0;  // bit i: kLanguages[i] is covered
};

// One successful AddPrivateFontFile call. A file may be registered several times under different
// names; fontconfig holds it once, and RemovePrivateFontFile unloads it only when its last
// registration goes.
struct Registration {
  std::string name;  // as given to AddPrivateFontFile
  std::string file;  // absolute
};

// Installed faces are read once; private faces are rebuilt after every change; registrations
// decide which private files stay loaded.
struct FaceIndex {
  std::vector<FaceRecord> system;
  std::vector<FaceRecord> privateFaces;
  std::vector<Registration> registrations;
};

// Replaces `out` with the usable faces of `set`; a null set leaves it empty. A pattern is skipped
// when it has no file, is a bitmap font, is the variable font's own entry, or has no family name.
void ReadFontSet(FcFontSet* set, std::vector<FaceRecord>& out) {
  out.clear();
  if (set == nullptr) return;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* pattern = set->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) continue;
    FcBool flag = FcFalse;
    // Outlines only: every glyph is rasterised, edged and scaled by us.
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &flag) == FcResultMatch && !flag) continue;
    // A variable font is listed once more per named instance; keep those.
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &flag) == FcResultMatch && flag) continue;
    FaceRecord record;
    record.file = reinterpret_cast<const char*>(file);
    // The result is not checked, so a pattern without FC_INDEX keeps index 0, the first face of
    // the file.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &record.index);
    FcChar8* family = nullptr;
    // Reads family values one by one until fontconfig reports no more; n is the position of the
    // name.
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      const char* name = reinterpret_cast<const char*>(family);
      if (n == 0) record.family = name;
      record.keys.push_back(NormalizeFaceName(name));
    }
    if (record.keys.empty()) continue;
    double value = 0;
    if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &value) == FcResultMatch) {
      // fontconfig has its own weight scale; converting to OpenType lets MatchCost compare against
      // the 100..900 weight callers pass, e.g. fontconfig's regular 80 becomes 400.
      record.weight = FcWeightToOpenType(static_cast<int>(value));
    }
    if (FcPatternGetDouble(pattern, FC_WIDTH, 0, &value) == FcResultMatch) {
      // FC_WIDTH is a percentage of normal, so 100 is normal and condensed faces lie below it.
      record.width = static_cast<int>(value);
    }
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &slant) == FcResultMatch) {
      // Any slant other than roman, italic or oblique, counts as italic.
      record.italic = slant != FC_SLANT_ROMAN;
    }
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &languages) == FcResultMatch) {
      for (size_t bit = 0; bit < std::size(kLanguages); ++bit) {
        const auto* language = reinterpret_cast<const FcChar8*>(kLanguages[bit].language);
        // Only an exact language match sets the bit; a different territory does not, so a face
        // listed only for zh-cn does not cover zh-tw.
        if (FcLangSetHasLang(languages, language) == FcLangEqual) record.languages |= 1u << bit;
      }
    }
    out.push_back(std::move(record));
  }
}

// Built on first call and never freed. Installed faces are read only here, so fonts installed
// while the program runs are not seen; when FcInit fails the system list stays empty.
FaceIndex& Index() {
  static FaceIndex* index = [] {
    auto* made = new FaceIndex;
    if (FcInit()) ReadFontSet(FcConfigGetFonts(nullptr, FcSetSystem), made->system);
    return made;
  }();
  return *index;
}

// fontconfig's application set holds only files added through FcConfigAppFontAddFile. The whole
// vector is rebuilt, so FaceRecord pointers taken before this call are invalid after it.
void RereadPrivateFaces(FaceIndex& index) {
  ReadFontSet(FcConfigGetFonts(nullptr, FcSetApplication), index.privateFaces);
}

bool HasKey(const FaceRecord& record, const std::string& key) {
  return std::find(record.keys.begin(), record.keys.end(), key) != record.keys.end();
}

// Slant first, then the normal width, then the nearest weight.
long MatchCost(const FaceRecord& record, int weight, bool italic) {
  // Each criterion outweighs all later ones: a wrong slant costs 1000000, each percent off normal
  // width 1000, each weight unit 1. Asked for 700 upright, a condensed (75) upright bold costs
  // 25000 and a normal-width upright regular 300, so the regular wins.
  return (record.italic != italic ? 1000000L : 0L) + std::abs(record.width - 100) * 1000L +
         std::abs(record.weight - weight);
}

// Lowest-cost face carrying `key`, or nullptr. Only a strictly lower cost replaces the best, so on
// a tie the earlier record stays.
const FaceRecord* BestOfFamily(const std::vector<FaceRecord>& records, const std::string& key,
                               int weight, bool italic) {
  const FaceRecord* best = nullptr;
  long bestCost = 0;
  for (const FaceRecord& record : records) {
    if (!HasKey(record, key)) continue;
    const long cost = MatchCost(record, weight, italic);
    if (best == nullptr || cost < bestCost) best = &record, bestCost = cost;
  }
  return best;
}

// Private faces win outright, even when an installed face of the same family would match the
// weight or slant better.
const FaceRecord* FindFamily(const FaceIndex& index, const std::string& key, int weight,
                             bool italic) {
  if (const FaceRecord* found = BestOfFamily(index.privateFaces, key, weight, italic)) return found;
  return BestOfFamily(index.system, key, weight, italic);
}

// Synthetic bold only from semi-bold upwards, as a real bold face would be.
bool NeedsBold(int faceWeight, int weight) { return weight >= 600 && faceWeight < 600; }

// Italic is synthesised only when asked for and the face is upright; an italic face asked for
// upright is used as it is.
FaceChoice ChoiceOf(const FaceRecord& record, int weight, bool italic) {
  return {record.file, record.index, record.family, NeedsBold(record.weight, weight),
          italic && !record.italic};
}

// The last resort, reached when the name is empty or neither it nor an alias target names a
// family. With an empty name no family is added, so fontconfig picks by language, weight and slant
// alone.
std::optional<FaceChoice> MatchThroughFontconfig(std::string_view face, int charset, int weight,
                                                 bool italic) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  const std::string name(face);
  if (!name.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  }
  const char* language = LanguageOfCharset(charset);
  FcPatternAddString(pattern, FC_LANG,
                     reinterpret_cast<const FcChar8*>(language ? language : "ja"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before FcFontMatch: the first applies the configuration's alias
  // and preference rules, the second fills in the defaults a query lacks.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // Only `match` is kept past here, and it is destroyed below whether or not it has a file.
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FaceChoice> choice;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FaceChoice made;
    made.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &made.index);
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      made.family = reinterpret_cast<const char*>(family);
    }
    // A match without weight or slant reads as regular and roman; e.g. asking for 700 against a
    // regular (400) match sets synthesizeBold.
    double faceWeight = FC_WEIGHT_REGULAR;
    FcPatternGetDouble(match, FC_WEIGHT, 0, &faceWeight);
    made.synthesizeBold = NeedsBold(FcWeightToOpenType(static_cast<int>(faceWeight)), weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    made.synthesizeItalic = italic && slant == FC_SLANT_ROMAN;
    choice = std::move(made);
  }
  FcPatternDestroy(match);
  return choice;
}

// Counts faces in both lists that carry `key` and cover every language in the mask; a zero mask
// accepts every face, since any value & 0 equals 0.
int CountFamily(const FaceIndex& index, const std::string& key, unsigned languageMask) {
  int count = 0;
  for (const auto* records : {&index.privateFaces, &index.system}) {
    for (const FaceRecord& record : *records) {
      if (HasKey(record, key) && (record.languages & languageMask) == languageMask) ++count;
    }
  }
  return count;
}

// The file on the disk that the game's name gives: its letter case and a name
// left in the code page by an unpacker are found as for every game file.
std::string AbsolutePath(const std::string& path) {
  // When ResolveExistingPath finds nothing the path is used as given. An error from absolute
  // yields "", which AddPrivateFontFile rejects; lexically_normal folds "." and ".." so two
  // spellings of one file compare equal in the registrations.
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(ResolveExistingPath(path).value_or(path), error);
  if (error) return {};
  return absolute.lexically_normal().string();
}

bool AddToFontconfig(const std::string& file) {
  // Adds to the current configuration's application set; a nonzero FcBool becomes true.
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
}

}  // namespace

// fontconfig's configuration loading loses a few hundred bytes once per
// process (a bare FcInit shows it). Not ours to mend; kept out of the leak
// reports of sanitizer builds, which read this hook when it is linked in.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// An exact family in private then installed faces comes first, then each alias target in its
// listed order; an empty normalised key goes straight to fontconfig.
std::optional<FaceChoice> ResolveFontFace(std::string_view face, int charset, int weight,
                                          bool italic) {
  FaceIndex& index = Index();
  const std::string key = NormalizeFaceName(face);
  if (!key.empty()) {
    if (const FaceRecord* found = FindFamily(index, key, weight, italic)) {
      return ChoiceOf(*found, weight, italic);
    }
    // The alias table is looked up with the name as given, not with the normalised key.
    for (const char* target : FontAliasTargets(face)) {
      if (const FaceRecord* found = FindFamily(index, NormalizeFaceName(target), weight, italic)) {
        return ChoiceOf(*found, weight, italic);
      }
    }
  }
  return MatchThroughFontconfig(face, charset, weight, italic);
}

int CountFacesByName(std::string_view face, int charset) {
  const FaceIndex& index = Index();
  const std::string key = NormalizeFaceName(face);
  if (key.empty()) return 0;
  unsigned languageMask = 0;
  // At most one bit is set, so the mask demands one language; a charset outside the table leaves 0
  // and counts every face of the family.
  for (size_t bit = 0; bit < std::size(kLanguages); ++bit) {
    if (kLanguages[bit].charset == charset) languageMask = 1u << bit;
  }
  // Alias targets are tried only when the name itself counts nothing, and the first target with
  // any face answers; later targets are not added in.
  if (const int count = CountFamily(index, key, languageMask); count > 0) return count;
  for (const char* target : FontAliasTargets(face)) {
    if (const int count = CountFamily(index, NormalizeFaceName(target), languageMask); count > 0) {
      return count;
    }
  }
  return 0;
}

// Returns the number of usable faces the file provides, or 0 when it gives none.
int AddPrivateFontFile(const std::string& path) {
  FaceIndex& index = Index();
  const std::string file = AbsolutePath(path);
  std::error_code error;
  // A missing or non-regular file returns 0 before fontconfig is touched.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return 0;
  const bool known = std::any_of(index.registrations.begin(), index.registrations.end(),
                                 [&](const Registration& r) { return r.file == file; });
  // A file already registered under another name is not added to fontconfig again, but still gets
  // its own registration below, so it stays loaded until every name is removed.
  if (!known) {
    if (!AddToFontconfig(file)) return 0;
    RereadPrivateFaces(index);
  }
  const auto faces = std::count_if(index.privateFaces.begin(), index.privateFaces.end(),
                                   [&](const FaceRecord& r) { return r.file == file; });
  // No registration is recorded here, so a later RemovePrivateFontFile of this path returns 0.
  if (faces == 0) return 0;  // readable, but not a font fontconfig can use
  index.registrations.push_back({path, file});
  return static_cast<int>(faces);
}

// Looks the registration up by the name it was added under, then by absolute path; removes one
// registration and returns 1, or 0 when none matches.
int RemovePrivateFontFile(const std::string& path) {
  FaceIndex& index = Index();
  auto& registrations = index.registrations;
  auto found = std::find_if(registrations.begin(), registrations.end(),
                            [&](const Registration& r) { return r.name == path; });
  if (found == registrations.end()) {
    const std::string file = AbsolutePath(path);
    found = std::find_if(registrations.begin(), registrations.end(),
                         [&](const Registration& r) { return r.file == file; });
  }
  if (found == registrations.end()) return 0;
  const std::string file = found->file;
  registrations.erase(found);
  // Another registration of the same file keeps it loaded, so fontconfig is left as it is.
  if (std::any_of(registrations.begin(), registrations.end(),
                  [&](const Registration& r) { return r.file == file; })) {
    return 1;
  }
  // fontconfig removes application fonts only all at once: clear them and
  // add back the files that stay.
  FcConfigAppFontClear(nullptr);
  // `added` keeps a file with several remaining registrations from being added twice.
  std::vector<std::string> added;
  for (const Registration& r : registrations) {
    if (std::find(added.begin(), added.end(), r.file) != added.end()) continue;
    AddToFontconfig(r.file);
    added.push_back(r.file);
  }
  // Rereading drops the removed file's faces from privateFaces.
  RereadPrivateFaces(index);
  return 1;
}
