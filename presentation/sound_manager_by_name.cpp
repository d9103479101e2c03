// Sounds loaded and played by file name, through the spare entries.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/error_report.h"
#include "common/paths.h"
#include "data/database.h"
#include "platform/files/file_layer.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sounds.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/sound_manager.h"
#include "presentation/sound_manager_internal.h"

using namespace sound_manager_detail;

namespace {

// Each channel's list ends in this many spare entries, which by-name requests take in turn.
constexpr int kSpareEntries = 10;
constexpr int kDoneHere = -10;

// The ending is searched anywhere in the name, so "x.png.ogg" also matches; a match only reports a
// warning and loading goes on.
bool HasImageEnding(const std::string& name) {
  for (const char* ending : {".png", ".PNG", ".jpg", ".JPG"}) {
    if (name.find(ending) != std::string::npos) return true;
  }
  return false;
}

// Negative ids are ignored; ids past the end grow the marks, and the new slots are 0 (audio).
void SetMidiMark(int id, int mark) {
  if (id < 0) return;
  auto& marks = gSoundManager.midiMarks;
  if (static_cast<std::size_t>(id) >= marks.size())
    marks.resize(static_cast<std::size_t>(id) + 1, 0);
  marks[static_cast<std::size_t>(id)] = mark;
}

// Releases the sounds loaded under the full path in both maps, except the
// playing music and background sound.
void ReleaseByName(const std::string& full) {
  SoundManager& m = gSoundManager;
  for (int map = 0; map < 2; ++map) {
    auto& names = m.soundsByName[static_cast<std::size_t>(map)];
    const auto it = names.find(full);
    if (it == names.end()) continue;
    const int handle = it->second;
    // The playing music or background sound keeps its handle and its name in the map.
    if (handle == m.currentBgm || handle == m.currentBgs) continue;
    names.erase(it);
    // Every entry of every channel pointing at the handle is dropped, so no id is left holding a
    // released handle.
    for (auto& loaded : m.loadedSounds) {
      for (auto entry = loaded.begin(); entry != loaded.end();) {
        entry = entry->second == handle ? loaded.erase(entry) : std::next(entry);
      }
    }
    ForgetHandle(handle);
    DropHandle(handle);
  }
}

}  // namespace

void LoadSoundFile(int channel, int id, const std::string& fileName) {
  if (channel < 0 || channel > 2) return;
  SoundManager& m = gSoundManager;
  const std::string full = gDataFolder + fileName;
  bool midi = false;
  if (channel != kSoundSe) {
    midi = channel == kSoundBgm && EndsLikeMidi(fileName);
    // The mark is set before the file is read, so it stays even when the read below fails.
    if (channel == kSoundBgm) SetMidiMark(id, midi ? 1 : 0);
    // An audio file already loaded under the same full path is shared, not loaded again; a MIDI
    // file is always read again into the player's list.
    if (!midi && m.soundsByName[0].contains(full)) return;
  } else if (m.soundsByName[1].contains(full)) {
    return;
  }
  if (HasImageEnding(fileName)) {
    ReportError(TranslateTextUtf8(u"音声ファイル読み込みエラー　強制終了の可能性があります"),
                FormatText(TranslateTextUtf8(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります"),
                           {fileName}),
                ProcessingLocationText());
  }
  // A name leading out of the game folder is reported as a missing file.
  auto bytes = IsSafeDataFileName(fileName) ? ReadWholeFileToMemory(full) : std::nullopt;
  if (!bytes) {
    if (!fileName.empty()) {
      ReportError(TranslateTextUtf8(u"音声ファイル読み込みエラー"),
                  FormatText(TranslateTextUtf8(u"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n"), {fileName}),
                  "");
    }
    return;
  }
  const auto size = static_cast<std::int64_t>(bytes->size());
  if (midi) {
    (void)MidiAddListFromMemory(GetMidiPlayer(), bytes->data(), size, id + 1);
    return;
  }
  // An audio file for this id takes the place of any MIDI list item the id had.
  if (channel == kSoundBgm) MidiDeleteListItem(GetMidiPlayer(), id + 1);
  SetKeepSoundDataKind(channel == kSoundSe ? 1 : 0);
  SetSoundDataKind(channel == kSoundSe ? 0 : 2);
  // The bytes are read once and used both by the loader and by the loop scan below.
  const auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  const int handle = LoadSoundFromFileBytes(kept);
  // A failed load records nothing, so FindSoundByName gives 0 for this path.
  if (handle == -1) return;
  m.soundsByName[channel == kSoundSe ? 1 : 0][full] = handle;
  m.baseFrequency[handle] = GetSoundFrequency(handle);
  if (channel == kSoundBgm) m.ReadOggLoopTags(handle, kept->data(), kept->size());
}

int PlaySoundByName(int channel, int frames, int startValue, int volume, int speed, int position,
                    const std::string& text) {
  if (channel < 0 || channel > 2) return -1;
  // One frame is added to a fade, which the largest operand leaves room for.
  frames = std::min(frames, std::numeric_limits<int>::max() - 1);
  SoundManager& m = gSoundManager;
  GameSystemState& gs = gGameSystem;
  // Both looping channels stop at once (0 frames) before everything is reset; no spare entry is
  // used.
  if (text == "INITIALIZE") {
    PlaySound(kSoundBgm, -1, 0, 0, -1);
    PlaySound(kSoundBgs, -1, 0, 0, -1);
    m.StopMidiAndReset();
    return kDoneHere;
  }
  gAppState.lastSoundVolume = volume;
  const std::size_t slot = static_cast<std::size_t>(channel);
  const int cursor = gAppState.byNameSoundCounter[slot];
  // The cursor picks the spare entry: with 50 list entries and cursor 3, entry 53.
  const int spare = ListCount(channel) + cursor;
  const int type = channel + 1;
  if (gSystemDatabase.GetDatabaseDataCount(type) <= spare) {
    gSystemDatabase.EnsureDatabaseData(type, spare + 1);
  }

  std::string body = text;
  body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
  const std::size_t firstBreak = body.find('\n');
  // An empty text, or a first line of 0 or 1 character, has no file to play; a text without a line
  // break is the name alone.
  if (body.empty() || firstBreak == 0 || firstBreak == 1) return -1;
  const std::string name = body.substr(0, firstBreak);
  std::size_t at = firstBreak;
  int lines = 1;
  // Each later line is read with atoi from just past its line break: "a.ogg\n80\n120" gives volume
  // 80 and speed 120, and a trailing break alone gives volume 0.
  for (int* field : {&volume, &speed, &startValue}) {
    if (at == std::string::npos) break;
    *field = std::atoi(body.c_str() + at + 1);
    ++lines;
    at = body.find('\n', at + 1);
  }
  // The text's volume is recorded only when a speed line follows it.
  if (lines >= 3) gAppState.lastSoundVolume = volume;

  const std::string full = gDataFolder + name;
  // A nonzero start position drops the name's earlier sound so that it loads afresh.
  if (position != 0) ReleaseByName(full);
  LoadSoundFile(channel, spare, name);
  // h is 0 for a MIDI file or a failed load.
  const int h = m.FindSoundByName(channel, full);

  if (channel == kSoundBgm) {
    const bool sameMidi =
        m.currentBgmIsMidi != 0 && EndsLikeMidi(name) && gs.CurrentBgmFile == name;
    // The sound already playing is only re-faded and re-tuned in place; the cursor does not move.
    if (sameMidi || (h != 0 && h == m.currentBgm)) {
      // Frames below 0 still give a fade of one frame.
      const int fade = std::max(1, frames + 1);
      // The fade starts from the volume now heard.
      m.bgmFromVolume = m.bgmPreviousVolume = m.bgmVolume;
      m.bgmFadeLeft = m.bgmFadeTotal = fade;
      m.bgmSpeed = speed;
      m.bgmVolume = ScalePercent(volume, gs.BgmMasterVolume);
      if (sameMidi) {
        // Speed is a percent: 150 plays at tempo 1.5.
        MidiSetMasterTempo(GetMidiPlayer(), static_cast<float>(speed * 0.01));
        if (position != 0) {
          MidiStop(GetMidiPlayer());
          (void)MidiPlay(GetMidiPlayer(), m.currentMidiItem, position,
                         std::clamp(startValue, -24, 24));
        }
      } else {
        if (position != 0) {
          (void)HaltSound(h);
          (void)SetSoundPositionMs(position, h);
          (void)StartSoundPlayback(h, 3, 0);
        }
        (void)SetSoundFrequency(ScalePercent(m.baseFrequency[h], speed), h);
      }
      gs.CurrentBgmVolume = m.bgmVolume;
      gs.CurrentBgmSpeed = m.bgmSpeed;
      return kDoneHere;
    }
  } else if (channel == kSoundBgs) {
    if (h != 0 && h == m.currentBgs) {
      const int fade = std::max(1, frames + 1);
      m.bgsFromVolume = m.bgsPreviousVolume = m.bgsVolume;
      m.bgsFadeLeft = m.bgsFadeTotal = fade;
      m.bgsSpeed = speed;
      m.bgsVolume = ScalePercent(volume, gs.BgsMasterVolume);
      (void)SetSoundFrequency(ScalePercent(m.baseFrequency[h], speed), h);
      gs.CurrentBgsVolume = m.bgsVolume;
      gs.CurrentBgsSpeed = m.bgsSpeed;
      return kDoneHere;
    }
  } else {
    auto& loaded = m.loadedSounds[kSoundSe];
    // The spare entry's old effect, if it still plays under another handle, is kept in replacedSe
    // so that StopSe(0) or StopSe(-1) can halt it later.
    if (auto it = loaded.find(spare); it != loaded.end() && it->second != 0 && it->second != h &&
                                      IsSoundPlaying(it->second) == 1) {
      if (std::find(m.replacedSe.begin(), m.replacedSe.end(), it->second) == m.replacedSe.end()) {
        m.replacedSe.push_back(it->second);
      }
    }
  }
  auto& loaded = m.loadedSounds[slot];
  if (h != 0) {
    loaded[spare] = h;
  } else {
    loaded.erase(spare);
  }
  (void)gSystemDatabase.WriteDatabaseString(type, spare, 0, name);
  (void)gSystemDatabase.WriteDatabaseInt(type, spare, 1, volume);
  (void)gSystemDatabase.WriteDatabaseInt(type, spare, 2, speed);
  (void)gSystemDatabase.WriteDatabaseInt(type, spare, 3, startValue);
  // The spare entry used before this one, wrapping: cursor 0 gives spare 9; its file name is
  // cleared.
  const int before = ListCount(channel) + (cursor + kSpareEntries - 1) % kSpareEntries;
  if (before != spare && before < gSystemDatabase.GetDatabaseDataCount(type)) {
    (void)gSystemDatabase.WriteDatabaseString(type, before, 0, "");
  }
  gAppState.byNameSoundCounter[slot] = (cursor + 1) % kSpareEntries;
  return spare;
}
