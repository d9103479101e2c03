// The sound manager's record, its loads, releases and counts.
#include "presentation/sound_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/paths.h"
#include "common/settings_file.h"
#include "data/basic_info.h"
#include "data/database.h"
#include "platform/files/file_layer.h"
#include "platform/images/graphs.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/loop_points.h"
#include "presentation/sound_manager_internal.h"

SoundManager gSoundManager;

namespace sound_manager_detail {

// The product is taken in 64 bits, so no int value times a percentage can overflow before the
// division. Example: 80 at 50 gives 40, with the result truncated toward zero.
int ScalePercent(int value, int percent) {
  const std::int64_t scaled = std::int64_t{value} * percent / 100;
  return ClampToInt32(scaled);
}

// Picks the BGM set of fields from the manager and the game-system state for kSoundBgm. Every
// other channel gets the BGS set.
LoopingChannel Looping(SoundManager& m, GameSystemState& gs, int channel) {
  if (channel == kSoundBgm) {
    return {gs.RequestedBgmId, m.previousBgm,     m.currentBgm,        m.bgmFadeLeft,
            m.bgmFadeTotal,    m.bgmVolume,       m.bgmSpeed,          m.bgmPreviousVolume,
            m.bgmFromVolume,   gs.CurrentBgmFile, gs.CurrentBgmVolume, gs.CurrentBgmSpeed,
            gs.CurrentBgmStart};
  }
  return {gs.RequestedBgsId, m.previousBgs,     m.currentBgs,        m.bgsFadeLeft,
          m.bgsFadeTotal,    m.bgsVolume,       m.bgsSpeed,          m.bgsPreviousVolume,
          m.bgsFromVolume,   gs.CurrentBgsFile, gs.CurrentBgsVolume, gs.CurrentBgsSpeed,
          gs.CurrentBgsStart};
}

// Ids below this count are the database entries. ReleaseSound treats ids at or above it as sounds
// that are also held by name.
int ListCount(int channel) { return gAppState.byNameSoundBase[static_cast<std::size_t>(channel)]; }

bool ChannelOpen(int channel) {
  // Sound effects follow the effects setting; every other channel follows the music setting.
  return channel == kSoundSe ? SoundSettingPlaysEffects() : SoundSettingPlaysMusic();
}

// Entries beyond the list read as empty, without a report: ids come from
// event operands and saves.
bool EntryExists(int channel, int id) {
  // The database type of a channel is its number + 1, so a negative id or an id past the type's
  // entries reads as missing.
  return id >= 0 && id < gSystemDatabase.GetDatabaseDataCount(channel + 1);
}

std::string EntryFile(int channel, int id) {
  if (!EntryExists(channel, id)) return {};
  return gSystemDatabase.ReadDatabaseString(channel + 1, id, 0);
}

int EntryInt(int channel, int id, int item) {
  if (!EntryExists(channel, id)) return 0;
  return gSystemDatabase.ReadDatabaseInt(channel + 1, id, item);
}

// Marks are set by LoadMidiList: 1 for an entry added to the MIDI list, -1 for a MIDI entry whose
// file could not be read, and 0 otherwise. Ids outside the vector read as 0.
int MidiMarkOf(int id) {
  const auto& marks = gSoundManager.midiMarks;
  if (id < 0 || static_cast<std::size_t>(id) >= marks.size()) return 0;
  return marks[static_cast<std::size_t>(id)];
}

bool EndsLikeMidi(const std::string& name) {
  // Only the last five characters are searched, in exact lower or upper case. "a.mid" and
  // "song.midi" match, while "x.Mid" and "a.mid.ogg" do not.
  const std::size_t from = name.size() >= 5 ? name.size() - 5 : 0;
  return name.find(".mid", from) != std::string::npos ||
         name.find(".MID", from) != std::string::npos;
}

// At data version 210 or below, MidiVolumeCurve uses its older curve.
bool OldVolumes() { return gBasicInfo.values[kValueDataVersion] <= 210; }

void ReportSoundError(const char16_t* heading, const std::string& message,
                      const std::string& third) {
  ReportError(TranslateTextUtf8(heading), message, third);
}

// Drops the frequency and loop points kept for a handle; each release below calls this together
// with removing the handle from its list.
void ForgetHandle(int handle) {
  gSoundManager.baseFrequency.erase(handle);
  gSoundManager.loopStartSamples.erase(handle);
  gSoundManager.loopEndSamples.erase(handle);
}

// With firstOnly set, only the first name mapped to the handle is removed; otherwise every such
// name is removed.
void ForgetByName(int map, int handle, bool firstOnly) {
  auto& names = gSoundManager.soundsByName[static_cast<std::size_t>(map)];
  for (auto it = names.begin(); it != names.end();) {
    if (it->second == handle) {
      it = names.erase(it);
      if (firstOnly) return;
    } else {
      ++it;
    }
  }
}

void DropHandle(int handle) {
  // Handles at or below 0 are skipped, so empty slots and failed loads are never halted or
  // released.
  if (handle <= 0) return;
  (void)HaltSound(handle);
  (void)ReleaseLibraryHandle(handle);
}

}  // namespace sound_manager_detail

using namespace sound_manager_detail;

void SoundManager::PrepareSlots() {
  // One mark per BGM database entry plus 20 spare slots, all starting at 0.
  midiMarks.assign(
      static_cast<std::size_t>(std::max(0, gSystemDatabase.GetDatabaseDataCount(1)) + 20), 0);
  volumeScale = 2.5;
}

void SoundManager::Reset() {
  midiMarks.assign(
      static_cast<std::size_t>(std::max(0, gSystemDatabase.GetDatabaseDataCount(1)) + 20), 0);
  // Every loaded sound is released before the ids and counts are reset, so no handle outlives its
  // list entry.
  FreeSounds(1);
  previousBgm = currentBgm = previousBgs = currentBgs = 0;
  bgmFadeLeft = bgsFadeLeft = bgmFadeTotal = bgsFadeTotal = -1;
  bgmVolume = bgsVolume = bgmSpeed = bgsSpeed = 100;
  midiListLoaded = 0;
  currentBgmIsMidi = 0;
  for (auto& names : soundsByName) names.clear();
  playingSe.clear();
  replacedSe.clear();
}

void SoundManager::StopMidiAndReset() {
  // The MIDI player is stopped only when the current or previous BGM was MIDI.
  if (currentBgmIsMidi != 0 || previousBgmIsMidi != 0) MidiStop(GetMidiPlayer());
  Reset();
}

void SoundManager::ReadOggLoopTags(int handle, const std::uint8_t* bytes, std::size_t size) {
  const ScannedLoopTags tags = ScanLoopTags(bytes, size);
  // Start and length are stored only when nonzero. The end is start + length, capped at INT32_MAX;
  // for example, start 44100 and length 88200 give an end of 132300.
  if (tags.start != 0) loopStartSamples[handle] = tags.start;
  if (tags.length != 0) {
    loopEndSamples[handle] = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{tags.start} + tags.length, INT32_MAX));
  }
}

int SoundManager::FindSoundByName(int channel, const std::string& path) const {
  // Sound effects use map 1, BGM and BGS map 0; a result of 0 means no sound is held under that
  // path.
  const auto& names = soundsByName[channel == kSoundSe ? 1 : 0];
  const auto found = names.find(path);
  return found == names.end() ? 0 : found->second;
}

void RestoreSoundManager(const SoundManager& manager) { gSoundManager = manager; }

bool LoadSystemSound(int channel, int id) {
  // A bad channel, a bad id or a closed channel counts as success with nothing loaded. False is
  // kept for failed loads and MIDI entries.
  if (channel < 0 || channel > 2) return true;
  if (id < 0 || !ChannelOpen(channel) || id >= ListCount(channel)) return true;
  // A BGM entry marked 1 by LoadMidiList sits in the MIDI list, so no sound handle is loaded for
  // it.
  if (channel == kSoundBgm && MidiMarkOf(id) == 1) return false;
  if (channel == kSoundSe) {
    SetKeepSoundDataKind(1);
    SetSoundDataKind(0);
  } else {
    SetKeepSoundDataKind(0);
    SetSoundDataKind(2);
  }
  auto& loaded = gSoundManager.loadedSounds[static_cast<std::size_t>(channel)];
  // An id already loaded returns at once; a stored 0 counts as not loaded.
  if (auto it = loaded.find(id); it != loaded.end() && it->second != 0) return true;

  const int type = channel + 1;
  const std::string name = EntryFile(channel, id);
  // A name leading out of the game folder is reported as a missing file.
  auto bytes =
      IsSafeDataFileName(name) ? ReadWholeFileToMemory(gGameDataPath + name) : std::nullopt;
  if (!bytes) {
    // An empty file name gets a report asking for a name to be set; any other unreadable name is
    // reported as not found.
    const std::string message =
        name.empty()
            ? FormatText(TranslateTextUtf8(
                             u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。"
                             u"ファイル名を設定してください。"),
                         {type, id})
            : FormatText(TranslateTextUtf8(u"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません"),
                         {type, id, name});
    ReportSoundError(u"音声ファイル読み込みエラー", message, ProcessingLocationText());
    return false;
  }
  // For BGS and sound effects, ".mid" or ".MID" anywhere in the name is refused with a report, not
  // only at the end.
  if (channel != kSoundBgm &&
      (name.find(".mid") != std::string::npos || name.find(".MID") != std::string::npos)) {
    ReportSoundError(channel == kSoundBgs
                         ? u"音声ファイル読み込みエラー  BGSにMIDIが設定されています"
                         : u"音声ファイル読み込みエラー　SEにMIDIが設定されています",
                     name, ProcessingLocationText());
    return false;
  }
  // The file's bytes move into a shared buffer, which is handed to the loader and then scanned for
  // loop tags.
  const auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  const int handle = LoadSoundFromFileBytes(kept);
  // A failed load records nothing and returns false without a report.
  if (handle == -1) return false;
  loaded[id] = handle;
  gSoundManager.baseFrequency[handle] = GetSoundFrequency(handle);
  // Loop tags are read only for BGM and BGS.
  if (channel != kSoundSe) gSoundManager.ReadOggLoopTags(handle, kept->data(), kept->size());
  return true;
}

void LoadMidiList() {
  SoundManager& m = gSoundManager;
  // The list can be read before the slots are prepared; the marks are then sized first.
  if (m.midiMarks.empty()) m.PrepareSlots();
  // Marked while the list is read: a report below may wait while test
  // play's reload (F11) reads the lists again and starts the manager afresh,
  // and the walk over the old list then ends.
  m.midiListLoaded = kMidiListLoading;
  for (int id = 0; id < ListCount(kSoundBgm); ++id) {
    const std::string name = EntryFile(kSoundBgm, id);
    if (!EndsLikeMidi(name)) continue;
    // Entries past the marks vector end the walk, so a list that grew since the slots were sized
    // is only partly read.
    if (static_cast<std::size_t>(id) >= m.midiMarks.size()) break;
    const auto bytes =
        IsSafeDataFileName(name) ? ReadWholeFileToMemory(gDataFolder + name) : std::nullopt;
    if (!bytes) {
      if (!name.empty()) {
        ReportSoundError(
            u"MIDI読み込みエラー",
            FormatText(TranslateTextUtf8(u"[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n"),
                       {1, id, name}),
            "");
        if (m.midiListLoaded != kMidiListLoading) return;
      }
      m.midiMarks[static_cast<std::size_t>(id)] = -1;
      continue;
    }
    if (gMidiEnabled != 0) {
      (void)MidiAddListFromMemory(GetMidiPlayer(), bytes->data(),
                                  static_cast<std::int64_t>(bytes->size()), id + 1);
    }
    m.midiMarks[static_cast<std::size_t>(id)] = 1;
  }
  // The mark becomes 1 only after a walk that was not cut short by a restart during a report.
  m.midiListLoaded = 1;
}

bool ReleaseSound(int channel, int id) {
  if (channel < 0 || channel > 2 || id < 0) return false;
  SoundManager& m = gSoundManager;
  auto& loaded = m.loadedSounds[static_cast<std::size_t>(channel)];
  const auto it = loaded.find(id);
  if (it == loaded.end() || it->second == 0) return false;
  const int handle = it->second;
  // The handles currently set as BGM or BGS are never released here; the call returns false and
  // leaves them in place.
  if (handle == m.currentBgm || handle == m.currentBgs) return false;
  DropHandle(handle);
  ForgetHandle(handle);
  loaded.erase(it);
  // Ids past the database count are also held by name under the data folder path. That name is
  // dropped too, and a different handle stored under it is released as well.
  if (id >= ListCount(channel)) {
    const int map = channel == kSoundSe ? 1 : 0;
    auto& names = m.soundsByName[static_cast<std::size_t>(map)];
    if (auto named = names.find(gDataFolder + EntryFile(channel, id)); named != names.end()) {
      if (named->second != handle) DropHandle(named->second);
      names.erase(named);
    }
  }
  return true;
}

void ReleaseSoundHandle(int channel, int handle) {
  // A handle of 0 means nothing loaded and is ignored.
  if (handle == 0 || channel < 0 || channel > 2) return;
  SoundManager& m = gSoundManager;
  if ((channel == kSoundBgm && handle == m.currentBgm) ||
      (channel == kSoundBgs && handle == m.currentBgs)) {
    return;
  }
  auto& loaded = m.loadedSounds[static_cast<std::size_t>(channel)];
  // Only the first id that holds the handle is removed, and ForgetByName below likewise removes
  // only its first name.
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    if (it->second == handle) {
      ForgetHandle(handle);
      loaded.erase(it);
      DropHandle(handle);
      break;
    }
  }
  ForgetByName(channel == kSoundSe ? 1 : 0, handle, true);
}

void ClearPlayingSeList() {
  // An effect of a tag plays its own copy of the sound. Those still waiting
  // go with the list and give their copies back; those already sounding
  // play out, and the update releases each as it ends.
  std::erase_if(gSoundManager.playingSe, [](const PlayingSe& se) {
    // Entries with no tag or no handle are dropped without releasing anything. A delay below 0
    // keeps the entry, and every other entry gives its handle back.
    if (se.tag == 0 || se.handle <= 0) return true;
    if (se.delay < 0) return false;
    (void)ReleaseLibraryHandle(se.handle);
    return true;
  });
}

void FreeSounds(int all) {
  SoundManager& m = gSoundManager;
  for (int channel = 0; channel < 3; ++channel) {
    auto& loaded = m.loadedSounds[static_cast<std::size_t>(channel)];
    for (auto it = loaded.begin(); it != loaded.end();) {
      const int handle = it->second;
      // With all set to 1, every handle goes. Otherwise only handles that are not playing go, and
      // a sound effect also stays while any playingSe entry still uses it.
      bool release = all == 1;
      if (!release) {
        release = IsSoundPlaying(handle) != 1;
        if (release && channel == kSoundSe) {
          release = std::none_of(m.playingSe.begin(), m.playingSe.end(),
                                 [&](const PlayingSe& se) { return se.handle == handle; });
        }
      }
      if (!release) {
        ++it;
        continue;
      }
      DropHandle(handle);
      ForgetHandle(handle);
      ForgetByName(channel == kSoundSe ? 1 : 0, handle, false);
      it = loaded.erase(it);
    }
  }
  // A full free also deletes every sound in the library and clears both name maps; a partial free
  // keeps the names of the handles it kept.
  if (all == 1) {
    (void)DeleteAllSounds(0);
    for (auto& names : m.soundsByName) names.clear();
  }
}

int CountLoadedSounds() {
  int count = 0;
  for (const auto& loaded : gSoundManager.loadedSounds) {
    // Slots holding 0 are not counted.
    for (const auto& [id, handle] : loaded) count += handle != 0 ? 1 : 0;
  }
  return count;
}

int MidiVolumeCurve(int value) {
  // Old data halves nonpositive values: -100 gives -50, and positive values are unchanged. Newer
  // data halves only the part below -110: -150 gives -150 − (-40 / 2) = -130.
  if (OldVolumes()) return value <= 0 ? value / 2 : value;
  return value < -110 ? value - (value + 110) / 2 : value;
}
