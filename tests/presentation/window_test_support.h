// The window tests' skins and colours: a system database in memory whose
// type 10 names three small images in distinctive colours (the message
// cursor as three stacked cells, the choice frame, the choice cursor) and
// whose type 12 holds the text colours, with the images written into a
// temporary game folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/game_setup.h"
#include "data/database.h"
#include "platform/drawing/draw_state.h"
#include "presentation/message_windows.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_images.h"

namespace zark::test {

inline constexpr std::uint32_t kCursorFrameColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr std::uint32_t kFrameColour = 0x204080;
inline constexpr std::uint32_t kChoiceCursorColour = 0xC0C000;
inline constexpr std::uint32_t kInkColour = 0xFFFFFF;
// The message cursor: 8 x 12, three cells of 4 rows.
inline constexpr int kMessageCursorWidth = 8;
inline constexpr int kMessageCursorCell = 4;

struct WindowImageRow {
  std::string file;
  std::int32_t frames = 1;
};

// Types 0 to 12 of one entry each, but type 10 with `rows` (file text
// field, frames integer field) and type 12 with the colours.
inline Database WindowSkinDatabase(const std::vector<WindowImageRow>& rows,
                                   const std::vector<std::uint32_t>& colours) {
  Database database;
  database.kind = kDatabaseKindSystem;
  for (int t = 0; t <= 12; ++t) {
    DatabaseTypeData type;
    DatabaseTypeDefinition definition;
    if (t == 10) {
      type.fieldCodes = {2000, 1000};
      type.records.clear();
      for (const WindowImageRow& row : rows) {
        DatabaseRecord record;
        record.strings = {row.file};
        record.ints = {row.frames};
        type.records.push_back(record);
      }
      definition.fieldNames = {"file", "frames"};
      definition.fieldDefaults = {0, 0};
    } else if (t == 12) {
      type.fieldCodes = {1000, 1001, 1002};
      type.records.clear();
      for (const std::uint32_t colour : colours) {
        DatabaseRecord record;
        record.ints = {static_cast<std::int32_t>(colour >> 16),
                       static_cast<std::int32_t>((colour >> 8) & 0xFF),
                       static_cast<std::int32_t>(colour & 0xFF)};
        type.records.push_back(record);
      }
      definition.fieldNames = {"r", "g", "b"};
      definition.fieldDefaults = {0, 0, 0};
    }
    definition.dataNames.assign(type.records.size(), "");
    database.types.push_back(type);
    database.definitions.push_back(definition);
  }
  return database;
}

// Writes the three skin images below dir/Data/ and points the system
// database at them; the choice cursor has `cursorFrames` frames.
inline void InstallWindowSkins(const TempDir& dir, int cursorFrames = 1) {
  ASSERT_TRUE(WritePng(dir.Path() / "Data/msgcursor.png", kMessageCursorWidth,
                       3 * kMessageCursorCell,
                       [](int, int y) { return kCursorFrameColours[y / kMessageCursorCell]; }));
  ASSERT_TRUE(WriteSolidPng(dir.Path() / "Data/frame.png", 24, 24, kFrameColour));
  ASSERT_TRUE(
      WriteSolidPng(dir.Path() / "Data/cursor.png", 24, 24 * cursorFrames, kChoiceCursorColour));
  gSystemDatabase = WindowSkinDatabase(
      {{"msgcursor.png", 3}, {"frame.png", 1}, {"cursor.png", cursorFrames}}, {kInkColour});
}

}  // namespace zark::test
