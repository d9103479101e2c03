// Picture, screen-colour and transition commands.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/message_catalogue.h"
#include "common/app_state.h"
#include "common/debug_log.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queries.h"
#include "platform/text/format.h"
#include "presentation/game_system_state.h"
#include "presentation/text_codes.h"
#include "presentation/text_compiler.h"

namespace {

// Colour used when a show or move carries no colour argument; argument 13 replaces it once the
// command holds 14 or more arguments.
constexpr int kNeutralColour = 6579300;
// Set in argument 13, this bit makes the colour come from three operands, arguments 16 to 18,
// instead of from argument 13 itself.
constexpr int kChannelsBit = 0x2000000;
// Bits of argument 1 as read below: 0 to 3 the operation, 4 to 7 the picture kind, 8 to 11 the
// blend, 12 to 15 the anchor, 16 to 19 the relative flag, 20 to 23 the zoom mode; this bit makes
// one command cover a range of picture numbers.
constexpr int kRangeBit = 1 << 24;
constexpr int kFollowScrollBit = 1 << 25;
constexpr int kCornerBit = 1 << 26;
constexpr int kTiledEdgesBit = 1 << 27;
// Tested in argument 1 of the screen-colour command, where it chooses a flash over a gradual tone
// change.
constexpr int kFlashBit = 1 << 24;

// Held in the low four bits of argument 1; the trace label and the dispatch in CmdPicture both use
// these values.
enum PictureOperation : int { kShow = 0, kMove = 1, kErase = 2, kClearDelays = 3 };

// The command's arguments; those beyond the stored count read as 0.
struct Arguments {
  EventInterpreter& interpreter;
  const EventCommand& command;

  std::size_t Count() const { return command.arguments.size(); }
  // Reading past the stored list gives 0, so a short command behaves as if its trailing arguments
  // were zero.
  std::int32_t Raw(std::size_t i) const { return i < Count() ? command.arguments[i] : 0; }
  // The raw argument treated as an operand and resolved through the interpreter, so it may name a
  // variable rather than be a literal.
  std::int32_t Value(std::size_t i) const { return OperandValue(interpreter, Raw(i)); }
  std::string Text() const { return command.texts.empty() ? std::string() : command.texts[0]; }
  std::string StringVariable(std::size_t i) const {
    return StringOperandValue(interpreter, Raw(i));
  }
};

// Keeps each channel within one byte before CmdPicture packs the three, e.g. 250 becomes 200 and
// -5 becomes 0, so no channel spills into the next.
int Percent(int value) { return std::clamp(value, 0, 200); }

// The operation's part of a trace line.
std::string OperationLabel(int operation, int delay) {
  static constexpr std::array<const char16_t*, 3> kLabels = {u"New", u"Move", u"Delete"};
  // Delay clearing carries no delay, so its label never gets the delay suffix.
  if (operation == kClearDelays) return TranslateTextUtf8(u"Delay Reset");
  // Any other operation number gives an empty label.
  if (operation < kShow || operation > kErase) return {};
  std::string label = TranslateTextUtf8(kLabels[static_cast<std::size_t>(operation)]);
  // A move with delay 5 gives the translated "Move" followed by "(D5)".
  if (delay >= 1) label += "(" + TranslateTextUtf8(u"D") + std::to_string(delay) + ")";
  return label;
}

void TraceWatchedPictures(int from, int to, int operation, int delay) {
  // Tracing costs nothing unless the debug window is open and at least one picture is watched.
  if (gDebugWindow < 1 || gWatchedPictureNumbers.empty()) return;
  // A sorted, deduplicated copy logs each watched number once and in ascending order, even when it
  // is listed twice.
  std::vector<std::int32_t> watched = gWatchedPictureNumbers;
  std::sort(watched.begin(), watched.end());
  watched.erase(std::unique(watched.begin(), watched.end()), watched.end());
  const std::string label = OperationLabel(operation, delay);
  for (const std::int32_t number : watched) {
    if (number < from || number > to) continue;
    AppendDebugLogUtf8(
        FormatText(TranslateTextUtf8(u"# PictureWatch=> %d <%s>"),
                   {static_cast<int>(number), label}) +
        PictureWatchLocation(gRunningMapEventId, gRunningCommonEventId, gRunningLine) + "\r\n");
    // Marks the debug window so the new lines get drawn.
    gDebugWindowDirty = 1;
  }
}

void ShowByKind(const Arguments& a, int from, int to, int a1, int zoomX, int zoomY, int colour,
                int delay) {
  const int kind = (a1 >> 4) & 15;
  int blend = (a1 >> 8) & 15;
  // With both bits set, tiled edges wins and the follow-scroll offset is not added.
  if ((a1 & kTiledEdgesBit) != 0) {
    blend += 0x200;
  } else if ((a1 & kFollowScrollBit) != 0) {
    blend += 0x100;
  }
  // Only a field value of exactly 1 means relative; any other value counts as absolute.
  const int relative = ((a1 >> 16) & 15) == 1 ? 1 : 0;
  const int anchor = (a1 >> 12) & 15;
  switch (kind) {
    case 0:
    case 1:
    case 3:
    case 4: {
      std::string name;
      // Kinds 0 and 3 take the name from the first text; kind 1 takes it from the string operand
      // in argument 12 flattened to one line, kind 4 keeps its line breaks.
      if (kind == 0 || kind == 3) {
        name = a.Text();
      } else if (kind == 1) {
        name = TextCodesToSourceOneLine(a.StringVariable(12));
      } else {
        name = TextCodesToSource(a.StringVariable(12));
      }
      // Kinds 3 and 4 are shapes, which never take the corner form.
      const bool shape = kind >= 3;
      // The corner form passes the coordinates in arguments 20 to 25 and keeps the current zoom,
      // so zoomX and zoomY are not used on this path.
      if (!shape && (a1 & kCornerBit) != 0) {
        ShowPictures(from, to, name, a.Value(4), a.Value(5), a.Value(8), a.Value(9), a.Value(20),
                     a.Value(21), a.Value(22), a.Value(23), a.Value(24), a.Value(25), a.Value(6),
                     a.Value(7), blend, a.Value(3), kKeepValue, kKeepValue, kKeepValue, anchor,
                     colour, delay, relative);
      } else {
        ShowShapePictures(from, to, name, a.Value(4), a.Value(5), a.Value(8), a.Value(9),
                          a.Value(6), a.Value(7), blend, a.Value(3), zoomX, zoomY, a.Value(11),
                          anchor, colour, delay, relative, shape ? 1 : 0);
      }
      break;
    }
    case 2: {
      const EventInterpreter& in = a.interpreter;
      // The text is compiled in the context of the running event before it becomes a picture.
      const std::string text = CompileMessageText(in.mapEventId, in.commonEventId, in.startMap, 0,
                                                  0, nullptr, nullptr, 0, a.Text());
      ShowTextPictures(from, to, text, a.Value(8), a.Value(9), a.Value(6), a.Value(7), blend,
                       a.Value(3), zoomX, zoomY, a.Value(11), anchor, colour, delay, relative);
      break;
    }
    // Other kinds show nothing, though the watch trace has already been written.
    default:
      break;
  }
}

}  // namespace

bool CmdPicture(EventInterpreter& interpreter) {
  const Arguments a{interpreter, *interpreter.currentCommand};
  const std::size_t n = a.Count();
  const int a1 = a.Raw(1);
  const int operation = a1 & 15;
  int colour = kNeutralColour;
  int delay = 0;
  int zoomX = 100;
  int zoomY = 100;
  if (operation == kShow || operation == kMove) {
    // The colour argument exists only from 14 arguments upward; shorter commands keep the neutral
    // colour.
    if (n >= 14) {
      colour = a.Raw(13);
      if ((colour & kChannelsBit) != 0) {
        // Percentages 100, 50 and 200 pack to 100*65536 + 50*256 + 200 = 6566600.
        colour = Percent(a.Value(16)) * 65536 + Percent(a.Value(17)) * 256 + Percent(a.Value(18));
      }
    }
    if (n >= 15) delay = a.Value(14);
    // Mode 1 sets only the vertical zoom and mode 2 only the horizontal one, the other axis
    // staying at 100; unknown modes leave both at 100.
    switch ((a1 >> 20) & 15) {
      case 0:
        zoomX = zoomY = a.Value(10);
        break;
      case 1:
        zoomY = a.Value(10);
        break;
      case 2:
        zoomX = a.Value(10);
        break;
      case 3:
        zoomX = a.Value(10);
        zoomY = a.Value(19);
        break;
      case 4:
        // Mode 4 asks the picture to keep its present zoom.
        zoomX = zoomY = kKeepValue;
        break;
      default:
        break;
    }
  } else if (operation == kErase) {
    if (n >= 5) delay = a.Value(4);
    // Erasing passes the keep-colour marker rather than any colour.
    colour = kKeepColourBit;
  }
  int from = a.Value(2);
  int to = from;
  if ((a1 & kRangeBit) != 0) {
    std::size_t endIndex = 0;
    // Where the range end sits depends on the operation; a list too short to hold it leaves
    // endIndex at 0 and a single picture.
    if ((operation == kShow || operation == kMove) && n > 15) endIndex = 15;
    if (operation == kErase && n > 6) endIndex = 6;
    if (operation == kClearDelays && n > 3) endIndex = 3;
    if (endIndex != 0) {
      const int end = a.Value(endIndex);
      // Either order works: a start of 10 and an end of 3 give pictures 3 to 10.
      from = std::min(from, end);
      to = std::max(to, end);
    }
  }
  // The trace runs before the operation, so it logs requests even for kinds that then show
  // nothing.
  TraceWatchedPictures(from, to, operation, delay);
  switch (operation) {
    case kShow:
      ShowByKind(a, from, to, a1, zoomX, zoomY, colour, delay);
      break;
    case kMove: {
      // A move's blend never gets the +0x100 or +0x200 that a show adds for follow-scroll or tiled
      // edges.
      const int blend = (a1 >> 8) & 15;
      const int relative = ((a1 >> 16) & 15) == 1 ? 1 : 0;
      // The corner bit switches to the pattern move, which takes the corner coordinates and keeps
      // the zoom.
      if ((a1 & kCornerBit) == 0) {
        MovePictures(from, to, a.Value(8), a.Value(9), a.Value(6), a.Value(7), blend, a.Value(3),
                     zoomX, zoomY, a.Value(11), colour, delay, relative);
      } else {
        MovePicturesPattern(from, to, a.Value(8), a.Value(9), a.Value(20), a.Value(21), a.Value(22),
                            a.Value(23), a.Value(24), a.Value(25), a.Value(6), a.Value(7), blend,
                            a.Value(3), kKeepValue, kKeepValue, kKeepValue, colour, delay,
                            relative);
      }
      break;
    }
    case kErase:
      ErasePictures(from, to, a.Value(3), delay, kKeepColourBit);
      break;
    case kClearDelays:
      ClearPictureDelays(from, to);
      break;
    default:
      break;
  }
  // Every path returns true, whatever the operation did.
  return true;
}

bool CmdScreenColor(EventInterpreter& interpreter) {
  const Arguments a{interpreter, *interpreter.currentCommand};
  const int a1 = a.Raw(1);
  // Wide values, because percentages from variables can be large enough to overflow an int once
  // multiplied by 255.
  std::array<long long, 3> percents{};
  if (a.Count() < 4) {
    // Short form: the three percentages are packed into the low three bytes of argument 1, each 0
    // to 255.
    percents = {a1 & 255, (a1 >> 8) & 255, (a1 >> 16) & 255};
  } else {
    percents = {a.Value(3), a.Value(4), a.Value(5)};
  }
  // Percentages from variables can lie far outside 0..200: the component is
  // computed wide and kept within the screen's -255..255.
  std::array<int, 3> c{};
  for (std::size_t i = 0; i < 3; ++i) {
    // A percentage of 150 gives 50*255/100 = 127, 200 gives 255 and 0 gives -255.
    c[i] = static_cast<int>(std::clamp((percents[i] - 100) * 255 / 100, -255LL, 255LL));
  }
  const int frames = a.Value(2);
  if ((a1 & kFlashBit) != 0) {
    StartScreenFlash(c[0], c[1], c[2], frames);
  } else {
    StartScreenTone(c[0], c[1], c[2], frames);
  }
  return true;
}

bool CmdTransitionSetting(EventInterpreter& interpreter) {
  const Arguments a{interpreter, *interpreter.currentCommand};
  const int kind = a.Raw(1);
  const int a2 = a.Raw(2);
  // With three arguments the frames and flag share argument 2: 0x10020 gives 32 frames and flag 1.
  const int frames = a.Count() >= 4 ? a.Value(3) : (a2 & 0xFFFF);
  const int flag = (a2 >> 16) & 1;
  // The setting is both stored in the system state and handed to the app state to load the
  // matching rule.
  gGameSystem.TransitionKind = kind;
  gGameSystem.TransitionParameter = frames;
  gGameSystem.TransitionFlag = static_cast<std::uint8_t>(flag);
  gAppState.LoadTransitionRule(kind, frames, flag);
  return true;
}

bool CmdPrepareTransition(EventInterpreter& /*interpreter*/) {
  // The command's result is whatever preparing the transition reports.
  return gAppState.PrepareTransition();
}

// Without a prepared screen the transition captures the current one itself,
// even while a window is up.
bool CmdExecuteTransition(EventInterpreter& /*interpreter*/) { return gAppState.StartTransition(); }

namespace {

// Binds command codes 150, 151 and 160 to 162 to their handlers.
constexpr std::array kRows = {
    CommandRow{150, CmdPicture, CommandKind::kContinue, 1, "picture-screen"},
    CommandRow{151, CmdScreenColor, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{160, CmdTransitionSetting, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{161, CmdPrepareTransition, CommandKind::kResult, 1, "picture-screen"},
    CommandRow{162, CmdExecuteTransition, CommandKind::kResult, 1, "picture-screen"},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const CommandRow> PictureScreenCommandRows() { return kRows; }
