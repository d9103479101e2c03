// Party, sway, scroll and effect commands: the graphics of the six party
// members, the sway and scroll of the map view, and time-based effects on
// pictures, characters, the screen and the mask.
#include <algorithm>
#include <array>
#include <string>

#include "catalogue/message_catalogue.h"
#include "common/debug_log.h"
#include "common/error_report.h"
#include "common/game_setup.h"
#include "common/int_range.h"
#include "common/string_utils.h"
#include "interpreter/commands/effect_access.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_effects.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/mask_layer.h"
#include "presentation/text_compiler.h"
#include "world/game_player.h"
#include "world/map_state.h"

// Built once at static initialisation: the picture-effect hook is PictureEffectCommand and the
// watched-numbers getter returns gWatchedPictureNumbers; PictureEffect and TracePictureWatch still
// check each hook for null.
EffectCommandAccess gEffectCommandAccess = [] {
  EffectCommandAccess access;
  access.pictureEffect = PictureEffectCommand;
  access.watchedPictureNumbers = []() -> const std::vector<std::int32_t>* {
    return &gWatchedPictureNumbers;
  };
  return access;
}();

namespace {

// The player and five followers, numbered 1 to 6.
constexpr int kPartySize = 6;

// A missing argument reads as 0 and a missing text as empty; Value resolves an argument as an
// operand.
std::int32_t Arg(const EventCommand& c, std::size_t i) {
  return i < c.arguments.size() ? c.arguments[i] : 0;
}
std::string Text(const EventCommand& c, std::size_t i) {
  return i < c.texts.size() ? c.texts[i] : std::string();
}
std::int32_t Value(EventInterpreter& in, std::size_t i) {
  return OperandValue(in, Arg(*in.currentCommand, i));
}

// Member 1 the player, 2 to 6 the followers; null when a follower is missing.
Game_Character* Member(int m) {
  if (m == 1) return &gPlayer;
  // Any other number below 2 wraps to a huge index here and gives null, as does a follower not
  // present.
  const auto f = static_cast<std::size_t>(m - 2);
  return f < gPlayer.followers.size() ? &gPlayer.followers[f] : nullptr;
}

std::string MemberGraphic(int m) {
  const Game_Character* c = Member(m);
  // A missing member reads as an empty graphic, so it looks like an empty slot.
  return c != nullptr ? c->graphicFile : std::string();
}

void SetMemberGraphic(int m, const std::string& file) {
  if (Game_Character* c = Member(m)) c->SetGraphic(file);
}

// A compiled backslash becomes "\", and every run of backslashes one.
std::string GraphicName(std::string name) {
  name = ReplaceAll(std::move(name), "\x01\x02\x01", "\\");
  // After the replacement every run of backslashes keeps only its first, so two in a row become
  // one.
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    if (ch == '\\' && !out.empty() && out.back() == '\\') continue;
    out.push_back(ch);
  }
  return out;
}

void Special(int special) {
  GameSystemState& system = gGameSystem;
  // By number: 0 moves the non-empty graphics to the front in order, so A, empty, B gives A, B and
  // the rest empty, and does nothing when all are empty; 1 clears all six; 7 saves the six
  // graphics into PartyGraphicFiles and 8 puts them back, empty for any missing entry. Numbers
  // past 10 do nothing.
  switch (special) {
    case 0: {
      std::vector<std::string> shown;
      for (int m = 1; m <= kPartySize; ++m) {
        if (!MemberGraphic(m).empty()) shown.push_back(MemberGraphic(m));
      }
      if (shown.empty()) return;
      for (int m = 1; m <= kPartySize; ++m) {
        const auto i = static_cast<std::size_t>(m - 1);
        SetMemberGraphic(m, i < shown.size() ? shown[i] : std::string());
      }
      return;
    }
    case 1:
      for (int m = 1; m <= kPartySize; ++m) SetMemberGraphic(m, "");
      return;
    case 2:
      gPlayer.GatherFollowers();
      return;
    case 3:
    case 4:
      // 3 and 4 switch followersInStep on and off and reset the step of this frame.
      gPlayer.followersInStep = special == 3 ? 1 : 0;
      gPlayer.stepThisFrame = 0;
      return;
    case 5:
    case 6:
      for (int m = 1; m <= kPartySize; ++m) {
        // 5 hides and 6 shows every present member by opacity.
        if (Game_Character* c = Member(m)) c->opacity = special == 5 ? 0 : 255;
      }
      return;
    case 7:
      system.PartyGraphicFiles.resize(kPartySize);
      for (int m = 1; m <= kPartySize; ++m) {
        system.PartyGraphicFiles[static_cast<std::size_t>(m - 1)] = MemberGraphic(m);
      }
      return;
    case 8:
      for (int m = 1; m <= kPartySize; ++m) {
        const auto i = static_cast<std::size_t>(m - 1);
        SetMemberGraphic(
            m, i < system.PartyGraphicFiles.size() ? system.PartyGraphicFiles[i] : std::string());
      }
      return;
    case 9:
    case 10:
      system.FollowersActive = special == 9 ? 1 : 0;
      return;
    default:
      return;
  }
}

void ReportMember(const char16_t* line1, const char16_t* line2) {
  ReportError(TranslateTextUtf8(line1), TranslateTextUtf8(line2), ProcessingLocationText(), true);
}

// One trace line per watched picture number inside lo..hi.
void TracePictureWatch(std::int64_t lo, std::int64_t hi) {
  if (gDebugWindow < 1 || gEffectCommandAccess.watchedPictureNumbers == nullptr) return;
  const std::vector<std::int32_t>* watched = gEffectCommandAccess.watchedPictureNumbers();
  if (watched == nullptr || watched->empty()) return;
  // Only watched numbers inside lo..hi are traced, sorted, and each once even if listed twice.
  std::vector<std::int32_t> numbers;
  for (const std::int32_t n : *watched) {
    if (n >= lo && n <= hi) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (const std::int32_t n : numbers) {
    std::string line = FormatText(TranslateTextUtf8(u"# PictureWatch=> %d <%s>"),
                                  {n, TranslateTextUtf8(u"Effect")});
    line +=
        "\r\n    " + DebugLocationSuffix(gRunningMapEventId, gRunningCommonEventId, gRunningLine);
    AppendDebugLogUtf8(line);
    gDebugLogText += "\r\n";
    gDebugWindowDirty = 1;
  }
}

void PictureEffect(int from, int to, int effect, int v1, int v2, int v3, int frames) {
  // Without an installed hook the effect is skipped and logged under command code 290.
  if (gEffectCommandAccess.pictureEffect != nullptr) {
    gEffectCommandAccess.pictureEffect(from, to, effect, v1, v2, v3, frames);
  } else {
    LogCommandOnce(290, "picture effects not installed");
  }
}

// Arguments 5, 6 and 7 are clamped to -100..100 and shifted to 0..200, which fit one byte each,
// then packed red-high: red 100, green 0, blue -100 gives 200 * 65536 + 100 * 256 + 0 = 13132800.
int PackedColour(EventInterpreter& in) {
  const int r = std::clamp(Value(in, 5), -100, 100);
  const int g = std::clamp(Value(in, 6), -100, 100);
  const int b = std::clamp(Value(in, 7), -100, 100);
  return (r + 100) * 65536 + (g + 100) * 256 + (b + 100);
}

void CharacterEffect(EventInterpreter& in, int effect) {
  const EventCommand& c = *in.currentCommand;
  // The character comes from argument 3; an unresolved one makes the command do nothing. Argument
  // 2 is the frame count.
  Game_Character* ch = ResolveCharacterOperand(in, Arg(c, 3));
  if (ch == nullptr) return;
  const int frames = Value(in, 2);
  switch (effect) {
    case 0:
      ch->SetColorEffect(PackedColour(in), frames);
      break;
    case 1:
      ch->SetEffectValues(Value(in, 5), Value(in, 6), Value(in, 7), frames);
      break;
    case 2:
    case 3:
      ch->SetFlashEffect(PackedColour(in), effect - 2, frames);
      break;
    case 4:
      ch->TweenEffectValue(Value(in, 5), frames);
      break;
    case 5:
      ch->fixedCell = Value(in, 5);
      break;
    case 6:
      ch->heightOffset = Value(in, 5);
      break;
    case 7:
      ch->SlideByPixels(Value(in, 5), Value(in, 6));
      break;
    case 8:
      // The raw argument, not an operand value, clamped to 0 or 1.
      ch->animateAtRest = std::clamp(Arg(c, 5), 0, 1);
      break;
    case 50:
    case 51: {
      // Effect 50 sets the compiled text as the graphic, 51 as the overlay with argument 5.
      const std::string name = CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0,
                                                  0, nullptr, nullptr, 0, Text(c, 0));
      if (effect == 50) {
        ch->SetGraphic(name);
      } else {
        ch->SetOverlayGraphic(name, Value(in, 5));
      }
      break;
    }
    default:
      break;
  }
}

void ScreenEffect(EventInterpreter& in, int effect) {
  const int frames = Value(in, 2);
  if (effect == 0) {
    // The last zoom argument is kept at least 1.
    gMapState.SetZoom(Value(in, 5), Value(in, 6), std::max(Value(in, 7), 1), frames);
  } else if (effect == 10) {
    gGameSystem.SetScreenFilter(-1, 0, 0, 0, 0);
  } else if ((effect >= 11 && effect <= 13) || (effect >= 16 && effect <= 18)) {
    gGameSystem.SetScreenFilter(effect - 10, Value(in, 5), Value(in, 6), Value(in, 7), frames);
  }
}

// Ids inside lo..hi pick targets: follower k is -3 - k, the player -2, -1 the calling map event
// when there is one, and map events their own id.
void MarkMaskDrawn(EventInterpreter& in, std::int64_t lo, std::int64_t hi, std::uint8_t drawn) {
  for (int k = 0; k < kFollowerCount; ++k) {
    const int id = -3 - k;
    if (id >= lo && id <= hi && static_cast<std::size_t>(k) < gPlayer.followers.size()) {
      gPlayer.followers[static_cast<std::size_t>(k)].maskDrawn = drawn;
    }
  }
  if (lo <= -2 && -2 <= hi) gPlayer.maskDrawn = drawn;
  for (Game_Event& event : gMapState.events) {
    const std::int64_t id = event.mapEvent.id;
    const bool self = lo <= -1 && -1 <= hi && in.mapEventId != -1 && id == in.mapEventId;
    if (self || (id >= lo && id <= hi)) event.maskDrawn = drawn;
  }
}

void MaskEffect(EventInterpreter& in, int effect) {
  const EventCommand& c = *in.currentCommand;
  const int a = Value(in, 3);
  const int b = Value(in, 4);
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  switch (effect) {
    case 0:
      // Effect 0 applies effect 1002 over the whole int range of picture numbers and then clears
      // the mask layer.
      PictureEffect(-2147483647, 2147483646, 1002, Value(in, 5), Value(in, 6), Value(in, 7),
                    Value(in, 2));
      ClearMaskLayer();
      break;
    case 1:
    case 2:
      // 1 and 2 apply effects 1001 and 1002 over lo..hi only.
      PictureEffect(lo, hi, effect == 1 ? 1001 : 1002, Value(in, 5), Value(in, 6), Value(in, 7),
                    Value(in, 2));
      break;
    case 3:
    case 4:
      gMaskLayer.FillMask(effect - 3);
      break;
    case 5:
    case 6: {
      const std::string name = CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 1,
                                                  0, nullptr, nullptr, 0, Text(c, 0));
      gMaskLayer.DrawMaskImage(Value(in, 5), Value(in, 6), effect - 5, Arg(c, 7), name);
      break;
    }
    case 7:
    case 8:
      MarkMaskDrawn(in, lo, hi, effect == 7 ? 1 : 0);
      break;
    case 9:
    case 10:
      gGameSystem.MapMaskUse = effect == 9 ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace

// Bits 0 to 3 of the descriptor choose the operation, bits 4 to 7 the special operation for
// operation 4, and bit 0x100 takes the name from a string operand instead of the command's text.
bool CmdParty(EventInterpreter& in) {
  const EventCommand& c = *in.currentCommand;
  const std::int32_t descriptor = Arg(c, 1);
  const int operation = descriptor & 15;
  // Every call first resets each follower's loaded shadow and sets its first shadow number to the
  // low byte of HeroShadowNumber, giving it one entry if it had none.
  for (Game_Character& follower : gPlayer.followers) {
    follower.loadedShadow = -1;
    if (follower.shadowNumbers.empty()) follower.shadowNumbers.resize(1);
    follower.shadowNumbers[0] = static_cast<std::uint8_t>(gGameSystem.HeroShadowNumber & 0xFF);
  }
  int m = 0;
  // Operations 0 to 2 need a member 1 to 6; out of range is reported and nothing changes.
  // Operation 3 reads no member.
  if (operation <= 2) {
    m = Value(in, 2);
    if (m < 1) {
      ReportMember(u"キャラ操作エラー：「0」人目以下の値が指定されました",
                   u"この指定は「1」人目以上でなければなりません");
      return true;
    }
    if (m > kPartySize) {
      ReportMember(u"キャラ操作エラー：「7」人目以上の値が指定されました",
                   u"この指定は「6」人目以下でなければなりません");
      return true;
    }
  }
  if (operation == 0) {
    SetMemberGraphic(m, "");
    return true;
  }
  if (operation == 4) {
    Special((descriptor >> 4) & 15);
    return true;
  }
  if (operation > 4) return true;
  std::string name;
  if ((descriptor & 0x100) == 0) {
    name = Text(c, 0);
  } else {
    name = StringOperandValue(in, Arg(c, 3));
    // When the operand yields "<<ERROR>>", the argument is resolved as a number first and that
    // number is used as the string operand.
    if (name == "<<ERROR>>") name = StringOperandValue(in, OperandValue(in, Arg(c, 3)));
  }
  name = GraphicName(std::move(name));
  if (operation == 1) {
    // Insertion at m shifts members m to 5 back one place, dropping the sixth: for m 2, 6 takes 5
    // down to 3 taking 2, then 2 gets the name. Operation 3 clears every member showing the name.
    for (int k = kPartySize; k > m; --k) SetMemberGraphic(k, MemberGraphic(k - 1));
    SetMemberGraphic(m, name);
  } else if (operation == 2) {
    SetMemberGraphic(m, name);
  } else {
    for (int k = 1; k <= kPartySize; ++k) {
      if (MemberGraphic(k) == name) SetMemberGraphic(k, "");
    }
  }
  return true;
}

bool CmdScreenSway(EventInterpreter& in) {
  const std::int32_t descriptor = Arg(*in.currentCommand, 1);
  // Bits 8 to 11 choose: 0 and 1 start a sway with the two low nibbles and argument 2, 2 stops it,
  // others do nothing.
  const int kind = (descriptor >> 8) & 15;
  if (kind == 0 || kind == 1) {
    gMapState.SetSway(descriptor & 15, (descriptor >> 4) & 15, kind, Value(in, 2));
  } else if (kind == 2) {
    gMapState.StopSway();
  }
  return true;
}

bool CmdScrollScreen(EventInterpreter& in) {
  const std::int32_t descriptor = Arg(*in.currentCommand, 1);
  const int operation = descriptor & 15;
  const int speed = (descriptor >> 4) & 15;
  if (operation == 0) {
    // Operation 0 moves by arguments 2 and 3 times gTileSize * 4, or times 4 with bit 0x200; with
    // a tile size of 16, 3 tiles give 192. Products are 64-bit and clamped to int32.
    const std::int64_t unit = (descriptor & 0x200) != 0 ? 4 : std::int64_t{gTileSize} * 4;
    gMapState.StartScroll(ClampToInt32(Value(in, 2) * unit), ClampToInt32(Value(in, 3) * unit),
                          speed);
  } else if (operation == 1) {
    const std::int64_t scale = std::max(gWindowScale, 1);
    const std::int64_t w = gScreenWidth / scale;
    const std::int64_t h = gScreenHeight / scale;
    const std::int64_t tile = gTileSize;
    // Operation 1 targets twice ((player x + 1) * tile - view width - 2 * HeroCentreX), likewise
    // for y, the view being the screen divided by a window scale of at least 1; the move is the
    // difference from the current scroll.
    std::int64_t tx = ((std::int64_t{gPlayer.x} + 1) * tile - w - 2 * gGameSystem.HeroCentreX) * 2;
    std::int64_t ty = ((std::int64_t{gPlayer.y} + 1) * tile - h - 2 * gGameSystem.HeroCentreY) * 2;
    // The view of "back to the player" is measured as 20 x 15 tiles.
    if (gMapState.loopX == 0) {
      // On a non-looping axis the target stays between 0 and the map size less the view, times
      // tile * 4: width 50 and tile 16 allow up to 1920.
      tx = std::max<std::int64_t>(std::min<std::int64_t>(tx, (gMapState.Width() - 20) * tile * 4),
                                  0);
    }
    if (gMapState.loopY == 0) {
      ty = std::max<std::int64_t>(std::min<std::int64_t>(ty, (gMapState.Height() - 15) * tile * 4),
                                  0);
    }
    gMapState.StartScroll(ClampToInt32(tx - gMapState.scrollX),
                          ClampToInt32(ty - gMapState.scrollY), speed);
  } else if (operation == 2 || operation == 3) {
    // Locking and unlocking return early, so waitScroll is left as it was; other operations change
    // nothing.
    gGameSystem.ScrollLocked = operation == 2 ? 1 : 0;
    return true;
  } else {
    return true;
  }
  in.waitScroll = (descriptor & 0x100) != 0 ? 1 : 0;
  return true;
}

bool CmdEffect(EventInterpreter& in) {
  const std::int32_t descriptor = Arg(*in.currentCommand, 1);
  // Bits 0 to 3 pick the target (pictures, a character, the screen, the mask) and bits 4 to 11 the
  // effect; other targets do nothing. The order of the two picture numbers does not matter.
  const int target = descriptor & 15;
  const int effect = (descriptor >> 4) & 0xFF;
  if (target == 0) {
    const int a = Value(in, 3);
    const int b = Value(in, 4);
    PictureEffect(std::min(a, b), std::max(a, b), effect, Value(in, 5), Value(in, 6), Value(in, 7),
                  Value(in, 2));
    TracePictureWatch(std::min(a, b), std::max(a, b));
  } else if (target == 1) {
    CharacterEffect(in, effect);
  } else if (target == 2) {
    ScreenEffect(in, effect);
  } else if (target == 3) {
    MaskEffect(in, effect);
  }
  return true;
}

namespace {

constexpr std::array kRows = {
    CommandRow{270, CmdParty, CommandKind::kResult, 1, "party-effect"},
    CommandRow{280, CmdScreenSway, CommandKind::kResult, 1, "party-effect"},
    CommandRow{281, CmdScrollScreen, CommandKind::kResult, 1, "party-effect"},
    CommandRow{290, CmdEffect, CommandKind::kResult, 1, "party-effect"},
};

}  // namespace

std::span<const CommandRow> PartyEffectCommandRows() { return kRows; }
