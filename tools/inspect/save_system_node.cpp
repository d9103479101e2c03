// The game-system state's part: the values its reader takes, in the order
// it takes them.
#include "presentation/game_system_state.h"
#include "tools/inspect/record_values.h"
#include "tools/inspect/save_part_nodes.h"

namespace {

// The screen sub-record builders take no code page and give RecordValues 0, which would be used
// only if a member were a std::string.
DumpNode ToneNode(const ScreenTone& record) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, 0);
  RECORD_VALUE(Current);
  RECORD_VALUE(Target);
  RECORD_VALUE(Start);
  RECORD_VALUE(Remaining);
  RECORD_VALUE(Total);
  return node;
}

DumpNode FlashNode(const ScreenFlash& record) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, 0);
  RECORD_VALUE(Colour);
  RECORD_VALUE(Remaining);
  RECORD_VALUE(Total);
  return node;
}

DumpNode FilterLayerNode(const ScreenFilterLayer& record) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, 0);
  RECORD_VALUE(HsbMode);
  RECORD_VALUE(HsbTarget);
  RECORD_VALUE(BlurTarget);
  RECORD_VALUE(HsbRemaining);
  RECORD_VALUE(BlurRemaining);
  RECORD_VALUE(HsbStart);
  RECORD_VALUE(BlurStart);
  RECORD_VALUE(HsbTotal);
  RECORD_VALUE(BlurTotal);
  return node;
}

// Takes node as well as values because RecordValues has no case for a nested record: a ScreenTone
// would fall into its list branch. So Tone and Flash are built by their own builders and added to
// node by hand.
void AddSystemHead(const GameSystemState& record, RecordValues& values, DumpNode& node) {
  // The drawing rate and the frame-skip level are stored but never read:
  // they belong to the machine.
  RECORD_VALUE(SavedByte1);
  RECORD_VALUE(SavedByte2);
  RECORD_VALUE(PlaySeconds);
  RECORD_VALUE(SavedInt3);
  RECORD_VALUE(RequestedBgmId);
  RECORD_VALUE(RequestedBgsId);
  RECORD_VALUE(FaceGraphicNumber);
  RECORD_VALUE(MessageWindowX);
  RECORD_VALUE(MessageWindowY);
  RECORD_VALUE(ChoiceWindowX);
  RECORD_VALUE(ChoiceWindowY);
  RECORD_VALUE(ChoiceDecideSeId);
  RECORD_VALUE(ChoiceCursorSeId);
  RECORD_VALUE(ChoiceCancelSeId);
  RECORD_VALUE(InitialChoicePosition);
  // Placed between InitialChoicePosition and BaseFontSize, so the nested groups keep the reader's
  // order.
  node.Add("Tone", ToneNode(record.Tone));
  node.Add("Flash", FlashNode(record.Flash));
  RECORD_VALUE(BaseFontSize);
  RECORD_VALUE(PanoramaNumber);
  RECORD_VALUE(PanoramaSpeedX);
  RECORD_VALUE(PanoramaSpeedY);
  RECORD_VALUE(FogNumber);
  RECORD_VALUE(FogSpeedX);
  RECORD_VALUE(FogSpeedY);
  RECORD_VALUE(FogBlendKind);
  RECORD_VALUE(FogOpacity);
  RECORD_VALUE(MoveDuringEvents);
  RECORD_VALUE(HeroShadowNumber);
  RECORD_VALUE(KeyRepeatFirstWait);
  RECORD_VALUE(KeyRepeatNextWait);
  RECORD_VALUE(PauseCursorX);
  RECORD_VALUE(PauseCursorY);
  RECORD_VALUE(KeyEntryX);
  RECORD_VALUE(KeyEntryY);
  RECORD_VALUE(MessageSpeed);
  RECORD_VALUE(DefaultTypingSpeed);
  RECORD_VALUE(MessageWait);
  RECORD_VALUE(ChoiceWindowShown);
  RECORD_VALUE(ScrollLocked);
}

// Continues the same group after AddSystemHead's last key, ScrollLocked.
void AddSystemAdditions(const GameSystemState& record, RecordValues& values) {
  // Container members come out as lists in their own shape, and std::string members as stored
  // texts decoded with the code page given to GameSystemNode.
  RECORD_VALUE(TextShadow);
  RECORD_VALUE(MouseForWindows);
  RECORD_VALUE(TransitionKind);
  RECORD_VALUE(TransitionParameter);
  RECORD_VALUE(TransitionFlag);
  RECORD_VALUE(PartyGraphicFiles);
  RECORD_VALUE(AllyShadowNumbers);
  RECORD_VALUE(ChoiceCursorAdditive);
  RECORD_VALUE(PanoramaParallax);
  RECORD_VALUE(FogParallax);
  RECORD_VALUE(DecideKeyRepeat);
  RECORD_VALUE(CancelKeyRepeat);
  RECORD_VALUE(KeyConfig);
  RECORD_VALUE(PartySpacing);
  RECORD_VALUE(MessagePrefixText);
  RECORD_VALUE(MessageSuffixText);
  RECORD_VALUE(FrameCounter);
  RECORD_VALUE(BgmMasterVolume);
  RECORD_VALUE(BgsMasterVolume);
  RECORD_VALUE(SeMasterVolume);
  RECORD_VALUE(CurrentBgmFile);
  RECORD_VALUE(CurrentBgmVolume);
  RECORD_VALUE(CurrentBgmSpeed);
  RECORD_VALUE(CurrentBgmStart);
  RECORD_VALUE(CurrentBgsFile);
  RECORD_VALUE(CurrentBgsVolume);
  RECORD_VALUE(CurrentBgsSpeed);
  RECORD_VALUE(CurrentBgsStart);
  RECORD_VALUE(PanoramaFile);
  RECORD_VALUE(FogFile);
  RECORD_VALUE(MouseCursorShown);
  RECORD_VALUE(FollowersActive);
  RECORD_VALUE(SavedText1);
  RECORD_VALUE(SavedText3);
  RECORD_VALUE(SavedText2);
  RECORD_VALUE(CharacterDrawOffset);
  RECORD_VALUE(KeyEntryAntiAlias);
  RECORD_VALUE(RouteRunsWhileMoving);
  RECORD_VALUE(RubyFontSize);
  RECORD_VALUE(ImageChipMode);
  RECORD_VALUE(NextPictureNearest);
  RECORD_VALUE(FontThickness);
  RECORD_VALUE(MapSmoothZoom);
  RECORD_VALUE(MapTileNoSave);
  RECORD_VALUE(DiagonalSpeedX);
  RECORD_VALUE(DiagonalSpeedY);
  RECORD_VALUE(HeroCentreX);
  RECORD_VALUE(HeroCentreY);
  RECORD_VALUE(PovDirections);
  RECORD_VALUE(StickDirections);
  RECORD_VALUE(MapExtendedView);
  RECORD_VALUE(FiltersActive);
}

}  // namespace

// Builds the group in four steps, and their order fixes the order of the keys: the head, the
// additions, the FilterLayers list, then the last six members.
DumpNode GameSystemNode(const GameSystemState& record, int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  AddSystemHead(record, values, node);
  AddSystemAdditions(record, values);
  DumpNode& layers = node.Add("FilterLayers", DumpNode::List());
  // One group per layer, in stored order. An empty FilterLayers still gives its key, with an empty
  // list.
  for (const ScreenFilterLayer& layer : record.FilterLayers) layers.Append(FilterLayerNode(layer));
  // These are added after FilterLayers, so in the dump they come after the layer list rather than
  // with the other additions.
  RECORD_VALUE(MapMaskUse);
  RECORD_VALUE(ChoiceMarginX);
  RECORD_VALUE(ChoiceMarginY);
  RECORD_VALUE(LanguageOverride);
  RECORD_VALUE(TitleOverride);
  RECORD_VALUE(FontSlotNames);
  return node;
}
