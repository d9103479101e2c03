/*
 * Turns the records a save's readers filled into DumpNode groups and lists for the dump. Each
 * member goes in through RECORD_VALUE, which spells the key from the member and lets RecordValues
 * choose the value's form: a number, a stored text decoded with textCodePage, a move route, or a
 * list of these in the container's own shape. The map's events, the hero and the followers share
 * one set of character members through AddCharacterValues. Nested records become list entries
 * built by their own helpers. The order of the calls is the order of the keys in the output.
 */
#include "tools/inspect/save_part_nodes.h"

#include "common/replay.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include "tools/inspect/record_values.h"
#include "world/game_player.h"
#include "world/map_save.h"

namespace {

// The fields of a character record, in the order the reader takes them.
void AddCharacterValues(const Game_Character& record, RecordValues& values) {
  // Each key is the member's name as spelled in this code. Renaming a Game_Character member
  // renames its dump key, and moving a line here moves that key in the output.
  RECORD_VALUE(characterId);
  RECORD_VALUE(x);
  RECORD_VALUE(y);
  RECORD_VALUE(heightOffset);
  RECORD_VALUE(erased);
  RECORD_VALUE(tileGraphic);
  RECORD_VALUE(graphicFile);
  RECORD_VALUE(opacity);
  RECORD_VALUE(blendKind);
  RECORD_VALUE(direction);
  RECORD_VALUE(pattern);
  RECORD_VALUE(forcedRoute);
  RECORD_VALUE(through);
  RECORD_VALUE(route);
  RECORD_VALUE(pageRoute);
  RECORD_VALUE(moveKind);
  RECORD_VALUE(moveSpeed);
  RECORD_VALUE(moveFrequency);
  RECORD_VALUE(animationSpeed);
  RECORD_VALUE(routePosition);
  RECORD_VALUE(pageRoutePosition);
  RECORD_VALUE(directionFixed);
  RECORD_VALUE(aboveAll);
  RECORD_VALUE(turnedForTalk);
  RECORD_VALUE(extraValues);
  RECORD_VALUE(moveAnimation);
  RECORD_VALUE(stepAnimation);
  RECORD_VALUE(flashColor);
  RECORD_VALUE(flashPeriod);
  RECORD_VALUE(flashPhase);
  RECORD_VALUE(flashKind);
  RECORD_VALUE(stepSize);
  RECORD_VALUE(opacityTweenTarget);
  RECORD_VALUE(opacityTweenTotal);
  RECORD_VALUE(opacityTweenLeft);
  RECORD_VALUE(overlayFiles);
  RECORD_VALUE(fixedCell);
  RECORD_VALUE(maskDrawn);
  RECORD_VALUE(slideX);
  RECORD_VALUE(slideY);
  RECORD_VALUE(animateAtRest);
  RECORD_VALUE(restingPattern);
  RECORD_VALUE(pageDirection);
}

// Each character gets its own group, so every event or follower is one list entry.
DumpNode CharacterNode(const Game_Character& character, int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  AddCharacterValues(character, values);
  return node;
}

// RECORD_VALUE needs locals named record and values, which is why the parameter here is named
// record.
DumpNode DatabaseRecordNode(const DatabaseRecord& record, int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  RECORD_VALUE(ints);
  RECORD_VALUE(strings);
  return node;
}

}  // namespace

DumpNode SavedMapNode(const SavedMapState& record, int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  RECORD_VALUE(mapId);
  RECORD_VALUE(scrollX);
  RECORD_VALUE(scrollY);
  RECORD_VALUE(width);
  RECORD_VALUE(height);
  // The cells are the map's own business: their layers' sizes, as the map
  // file's dump shows them.
  DumpNode& layers = node.Add("layers", DumpNode::List());
  for (const MapLayer& layer : record.layers) {
    DumpNode& entry = layers.Append(DumpNode::Group());
    // Columns are the layer's outer size and rows the size of its first inner vector. A layer of 3
    // vectors of 5 cells gives columns 3 and rows 5. An empty layer gives 0 rows without indexing
    // layer[0].
    entry.Add("columns", static_cast<std::int64_t>(layer.size()));
    entry.Add("rows", static_cast<std::int64_t>(layer.empty() ? 0 : layer[0].size()));
  }
  RECORD_VALUE(tilesetImage);
  RECORD_VALUE(autotileImages);
  RECORD_VALUE(chipAttributes);
  DumpNode& events = node.Add("events", DumpNode::List());
  for (const Game_Character& event : record.events) {
    events.Append(CharacterNode(event, textCodePage));
  }
  RECORD_VALUE(zoomTargetX);
  RECORD_VALUE(zoomStartX);
  RECORD_VALUE(zoomTargetY);
  RECORD_VALUE(zoomStartY);
  RECORD_VALUE(zoomTarget);
  RECORD_VALUE(zoomStart);
  RECORD_VALUE(zoomFrames);
  RECORD_VALUE(zoomLeft);
  RECORD_VALUE(zoomX);
  RECORD_VALUE(zoomY);
  RECORD_VALUE(zoomPercent);
  RECORD_VALUE(mapExtraValues);
  return node;
}

DumpNode VariableStoreNode(const VariableStore& record, std::int32_t randomState,
                           int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  // randomState is not a member of the store, so its key is written out by hand rather than made
  // by RECORD_VALUE.
  values.Add("randomState", randomState);
  values.Add("mapSelfValues", record.mapSelfValues.ToNested());
  RECORD_VALUE(variableGroups);
  RECORD_VALUE(stringVariables);
  RECORD_VALUE(commonSelfValues);
  RECORD_VALUE(commonSelfStrings);
  return node;
}

DumpNode PartyNode(const Game_Player& record, int textCodePage) {
  DumpNode node = DumpNode::Group();
  RecordValues values(node, textCodePage);
  // The hero's character members sit at the group's top level, and the followers' list comes after
  // them.
  AddCharacterValues(record, values);
  DumpNode& followers = node.Add("followers", DumpNode::List());
  for (const Game_Character& follower : record.followers) {
    followers.Append(CharacterNode(follower, textCodePage));
  }
  RECORD_VALUE(followersInStep);
  RECORD_VALUE(stepped);
  RECORD_VALUE(stepHistory);
  RECORD_VALUE(slideHistoryX);
  RECORD_VALUE(slideHistoryY);
  return node;
}

DumpNode SavedDatabaseNode(const Database& database, int textCodePage) {
  DumpNode node = DumpNode::Group();
  DumpNode& types = node.Add("types", DumpNode::List());
  for (const DatabaseTypeData& record : database.types) {
    DumpNode& type = types.Append(DumpNode::Group());
    RecordValues values(type, textCodePage);
    RECORD_VALUE(dataNameMode);
    RECORD_VALUE(fieldCodes);
    DumpNode& records = type.Add("records", DumpNode::List());
    for (const DatabaseRecord& entry : record.records) {
      records.Append(DatabaseRecordNode(entry, textCodePage));
    }
  }
  return node;
}

DumpNode ReplayNode(const ReplayRecorder& record) {
  DumpNode node = DumpNode::Group();
  // No code page is passed here, so 0 is given; it would matter only for a std::string member.
  RecordValues values(node, 0);
  RECORD_VALUE(entryCounts);
  RECORD_VALUE(entryValues);
  return node;
}
