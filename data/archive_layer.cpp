// The archive layer's settings, its table of opened archives, path
// resolution and pre-loading.
#include <algorithm>

#include "data/archive_layer_internal.h"
#include "data/archive_text.h"
#include "platform/files/missing_paths.h"
#include "platform/files/plain_files.h"
#include "platform/system/platform.h"
#include "platform/text/utf.h"

namespace {

// This is the longest extension SetArchiveExtension keeps, counted in UTF-16 code units; a 64-unit
// extension clears the setting instead.
constexpr std::size_t kExtensionMaxLength = 63;

// Only ASCII a to z change, so path matching in this layer ignores case for ASCII letters alone.
char16_t UpperAscii16(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

std::u16string UpperAsciiText(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) c = UpperAscii16(c);
  return upper;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

void RegisterHooksOnce() {
  // A function-local static is initialised once, so the hooks are registered a single time however
  // often InitArchiveLayer or SetUseArchive run.
  static const bool registered = [] {
    RegisterPlatformInitHook(&InitArchiveLayer);
    RegisterPlatformEndHook(&EndArchiveLayer);
    return true;
  }();
  (void)registered;
}

std::u16string ArchiveExtension() {
  const std::u16string& set = ArchiveLayer().settings.extension;
  return set.empty() ? std::u16string(kDefaultArchiveExtension) : set;
}

// The inner path after the folder prefix and its separator, upper case, in
// the archive's name code page.
std::string InnerPath(int slot, std::u16string_view upperFull, std::size_t prefixLength) {
  const DataArchive& archive = *ArchiveLayer().slots[slot]->archive;
  const std::u16string_view inner =
      prefixLength + 1 <= upperFull.size() ? upperFull.substr(prefixLength + 1) : u"";
  return WideToArchiveText(archive.nameCodePage, inner);
}

// The full path of a pre-loaded archive, as opened and as released.
std::u16string PreloadPath(std::string_view utf8Path) {
  // PreloadArchive and ReleasePreloadedArchive both build the path here, so the release finds the
  // slot that the pre-load filled.
  return ConvertToFullPath(Utf8ToUtf16(utf8Path));
}

}  // namespace

ArchiveLayerState& ArchiveLayer() {
  static ArchiveLayerState* state = new ArchiveLayerState;  // outlives every static caller
  return *state;
}

void EnsureArchiveLayer() {
  if (!ArchiveLayer().initialized) InitArchiveLayer();
}

void InitArchiveLayer() {
  RegisterHooksOnce();
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  if (layer.initialized) return;
  layer.initialized = true;
  layer.files.resize(kArchiveLayerFileCount);
  CloseIdleArchives(false);
}

void EndArchiveLayer() {
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  // Streams of files still open would point into archives about to close.
  for (std::unique_ptr<DataArchiveFile>& file : layer.files) {
    if (file && !file->inArchive) ClosePlainFile(file->plainFile);
    file.reset();
  }
  layer.openFiles = 0;
  layer.lowestFreeFile = 0;
  for (std::unique_ptr<ArchiveLayerFind>& find : layer.finds) {
    // Archive finds need no close of their own: clearing the vector destroys them, and closing
    // every archive below covers their slot references.
    if (find && !find->inArchive) CloseFindPlainFile(find->plainFind);
  }
  layer.finds.clear();
  // With all set, referenced archives close too. The cache and no-archive fields are reset
  // afterwards so that no later resolution uses a freed slot, and clearing the flag lets the next
  // use initialise again.
  CloseIdleArchives(true);
  layer.cachePath.clear();
  layer.cachePrefixLength = 0;
  layer.cacheSlot = -1;
  layer.noArchiveFolder.clear();
  ForgetMissingPaths();
  layer.initialized = false;
}

int SetArchiveExtension(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  std::lock_guard guard(ArchiveLayer().lock);
  // The length is checked after conversion, in UTF-16 code units; an empty or too long value
  // stores empty, which means the default extension.
  ArchiveLayer().settings.extension =
      !wide.empty() && wide.size() <= kExtensionMaxLength ? wide : std::u16string();
  return 0;
}

int SetArchiveKeyText(std::optional<std::string_view> keyText) {
  std::lock_guard guard(ArchiveLayer().lock);
  ArchiveLayer().settings.keyText =
      keyText ? std::optional<std::string>(ArchiveKeyTextOf(keyText)) : std::nullopt;
  return 0;
}

int SetArchivePriority(int priority) {
  std::lock_guard guard(ArchiveLayer().lock);
  ArchiveLayer().settings.priority = priority;
  return 0;
}

int SetUseArchive(int flag) {
  RegisterHooksOnce();
  std::lock_guard guard(ArchiveLayer().lock);
  const bool use = flag != 0;
  ArchiveLayer().settings.useArchive = use;
  // Whether the table in force was the default is read before the default changes; only in that
  // case is the table in force reset with null.
  const bool wasDefault = IsDefaultFileStreamFunctions();
  (void)SetDefaultFileStreamFunctions(use ? &GetArchiveFileStreamFunctions() : nullptr);
  if (wasDefault) (void)SetFileStreamFunctions(nullptr);
  return 0;
}

int ResolveArchivePath(std::u16string_view path, int* slot, std::string* innerPath) {
  ArchiveLayerState& layer = ArchiveLayer();
  // Names compare in upper case; the original spelling opens the file, so
  // that an exact name on disk is found without a case-blind search.
  const std::u16string full = ConvertToFullPath(path);
  if (full.empty()) return -1;
  const std::u16string upperFull = UpperAsciiText(full);
  // The missing-path list is refreshed at most once per resolution, by whichever step needs it
  // first.
  layer.missingPathsFresh = false;

  const std::size_t cached = layer.cachePrefixLength;
  // Cache hit: the cached folder prefix matches ASCII case aside and a separator follows it, as
  // with C:\GAME\DATA (12 units) against C:\GAME\DATA\A.BIN, which has a backslash at index 12. No
  // other folder is tried then.
  if (cached > 0 && upperFull.size() > cached && IsSeparator(upperFull[cached]) &&
      std::u16string_view(upperFull).substr(0, cached) ==
          UpperAsciiText(std::u16string_view(layer.cachePath).substr(0, cached))) {
    // The hint skips the map lookup while the cached slot still holds that path. An archive closed
    // since then is opened again, and a failure ends the resolution.
    const int found = OpenArchiveByPath(layer.cachePath, false, 0, layer.cacheSlot);
    if (found < 0) return -1;
    layer.cacheSlot = found;
    *slot = found;
    if (innerPath != nullptr) *innerPath = InnerPath(found, upperFull, cached);
    return 0;
  }

  const std::u16string extension = u"." + ArchiveExtension();
  const std::u16string_view folder =
      std::u16string_view(full).substr(0, full.find_last_of(u"/\\") + 1);
  // The last no-archive scan still holds for this folder only while no slot has been filled or
  // freed and the refreshed missing list has forgotten nothing since. In that case the disk is not
  // probed again.
  if (!layer.noArchiveFolder.empty() && folder == layer.noArchiveFolder &&
      extension == layer.noArchiveExtension && layer.slotChanges == layer.noArchiveSlotChanges) {
    layer.missingPathsForgettings = RefreshMissingPaths();
    layer.missingPathsFresh = true;
    if (layer.missingPathsForgettings == layer.noArchiveForgettings) return -1;
  }
  layer.noArchiveFolder.clear();
  bool allKnownMissing = true;
  std::u16string candidate;
  std::size_t at = 0;
  while (true) {
    // A separator in the very first position belongs to the first component.
    std::size_t end = at;
    // For example, /home/x/f gives /home as its first candidate, and C:\GAME\A.BIN gives C: and
    // then C:\GAME, each with the extension appended.
    if (end == 0 && end < full.size() && IsSeparator(full[end])) ++end;
    while (end < full.size() && !IsSeparator(full[end])) ++end;
    if (end >= full.size()) {
      // The file name itself is never an archive.
      if (allKnownMissing && layer.missingPathsFresh) {
        layer.noArchiveFolder = folder;
        layer.noArchiveExtension = extension;
        layer.noArchiveForgettings = layer.missingPathsForgettings;
        layer.noArchiveSlotChanges = layer.slotChanges;
      }
      return -1;
    }
    // A doubled separator ends the scan with no archive; the empty component is not skipped.
    if (end == at) return -1;  // an empty component
    candidate.assign(full, 0, end);
    candidate += extension;
    const int found = OpenArchiveByPath(candidate, false, 0, -1);
    // Any failure other than a known missing path, such as a full table or a file that does not
    // open as an archive, keeps this scan from being remembered.
    allKnownMissing = allKnownMissing && found < 0 && layer.lastOpenKnownMissing;
    if (found >= 0) {
      // The first archive found from the root wins, so an outer folder's archive serves the paths
      // below it before any inner one.
      layer.cachePath = candidate;
      layer.cachePrefixLength = end;
      layer.cacheSlot = found;
      *slot = found;
      if (innerPath != nullptr) *innerPath = InnerPath(found, upperFull, end);
      return 0;
    }
    at = end + 1;
  }
}

int OpenArchiveByPath(std::u16string_view archivePath, bool toMemory, int async, int slotHint) {
  ArchiveLayerState& layer = ArchiveLayer();
  // This is reset on entry so that the caller sees only this call's reason for failing.
  layer.lastOpenKnownMissing = false;
  if (slotHint >= 0 && slotHint < kArchiveSlotCount && layer.slots[slotHint] &&
      layer.slots[slotHint]->path == archivePath) {
    ++layer.slots[slotHint]->referenceCount;
    return slotHint;
  }
  const int open = FindOpenArchive(archivePath);
  if (open >= 0) {
    ++layer.slots[open]->referenceCount;
    return open;
  }
  // A full table first drops idle archives; if none was idle, the open fails.
  if (layer.liveSlots >= kArchiveSlotCount) CloseIdleArchives(false);
  if (layer.liveSlots >= kArchiveSlotCount) return -1;
  // Nearly every candidate of a path scan is missing; the disk is asked once.
  if (!layer.missingPathsFresh) {
    layer.missingPathsForgettings = RefreshMissingPaths();
    layer.missingPathsFresh = true;
  }
  if (IsKnownMissingPath(archivePath)) {
    layer.lastOpenKnownMissing = true;
    return -1;
  }

  auto archive = std::make_unique<DataArchive>();
  std::optional<std::string_view> key;
  if (layer.settings.keyText) key = *layer.settings.keyText;
  const int opened = toMemory ? OpenArchiveFileToMemory(*archive, archivePath, key, async)
                              : OpenArchiveFile(*archive, archivePath, key);
  if (opened != 0) {
    // Only a file that cannot be opened is remembered as missing; other failures are tried again
    // next time.
    if (archive->error == ArchiveError::kCannotOpenFile) RememberMissingPath(archivePath);
    return -1;
  }
  for (int i = 0; i < kArchiveSlotCount; ++i) {
    if (layer.slots[i]) continue;
    layer.slots[i] = std::make_unique<ArchiveSlot>();
    layer.slots[i]->referenceCount = 1;
    layer.slots[i]->archive = std::move(archive);
    layer.slots[i]->path = std::u16string(archivePath);
    layer.slotByUpperPath[UpperAsciiText(archivePath)] = i;
    ++layer.liveSlots;
    // Counting the change voids any remembered no-archive scan, since a new archive may serve that
    // folder.
    ++layer.slotChanges;
    return i;
  }
  return -1;
}

void ReleaseArchiveSlot(int slot) {
  ArchiveLayerState& layer = ArchiveLayer();
  // An invalid or empty slot is ignored. The archive stays open at zero references until
  // CloseIdleArchives frees it.
  if (slot < 0 || slot >= kArchiveSlotCount || !layer.slots[slot]) return;
  int& count = layer.slots[slot]->referenceCount;
  if (count > 0) --count;
}

int CloseIdleArchives(bool all) {
  ArchiveLayerState& layer = ArchiveLayer();
  int looked = 0;
  // Returns the number of live slots seen, whether closed or kept; each closed slot also leaves
  // the path map and counts as a slot change.
  for (std::unique_ptr<ArchiveSlot>& slot : layer.slots) {
    if (!slot) continue;
    ++looked;
    if (!all && slot->referenceCount > 0) continue;
    CloseArchive(*slot->archive);
    layer.slotByUpperPath.erase(UpperAsciiText(slot->path));
    slot.reset();
    ++layer.slotChanges;
    --layer.liveSlots;
  }
  return looked;
}

int FindOpenArchive(std::u16string_view archivePath) {
  const ArchiveLayerState& layer = ArchiveLayer();
  if (layer.liveSlots == 0) return -1;
  const auto found = layer.slotByUpperPath.find(UpperAsciiText(archivePath));
  return found != layer.slotByUpperPath.end() ? found->second : -1;
}

int PreloadArchive(std::string_view utf8Path, int async) {
  EnsureArchiveLayer();
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  const std::u16string path = PreloadPath(utf8Path);
  if (path.empty()) return -1;
  // The missing list is refreshed for this open, so a file created since the last check is seen.
  // An archive that is already open only gains a reference and is not loaded into memory.
  layer.missingPathsFresh = false;
  return OpenArchiveByPath(path, true, async, -1) >= 0 ? 0 : -1;
}

int ReleasePreloadedArchive(std::string_view utf8Path) {
  ArchiveLayerState& layer = ArchiveLayer();
  std::lock_guard guard(layer.lock);
  // Releases at most one reference, then closes every idle archive, not only this one.
  const int slot = FindOpenArchive(PreloadPath(utf8Path));
  if (slot >= 0) ReleaseArchiveSlot(slot);
  CloseIdleArchives(false);
  return 0;
}

int CountLiveArchives() {
  std::lock_guard guard(ArchiveLayer().lock);
  return ArchiveLayer().liveSlots;
}

int CountOpenArchiveLayerFiles() {
  std::lock_guard guard(ArchiveLayer().lock);
  return ArchiveLayer().openFiles;
}
