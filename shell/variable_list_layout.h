// The variable list of test play as the texts it draws, placed on its
// pages: every normal, spare, string and system variable of a variable
// store with its value and its name from the system database, in columns of
// kVariableListColumnWidth pixels and rows of kVariableListRowHeight.
#pragma once

#include <string>
#include <vector>

struct VariableStore;

inline constexpr int kVariableListColumnWidth = 320;
inline constexpr int kVariableListRowHeight = 10;

// One text at its place on its page, before the list's horizontal offset is
// subtracted.
struct VariableListText {
  int x = 0;
  int y = 0;
  bool heading = false;
  std::string text;
};

struct VariableListPage {
  std::vector<VariableListText> texts;
  // The entries shown on this page, as indexes into the whole list:
  // `firstEntry` up to `endEntry` (exclusive).
  int firstEntry = 0;
  int endEntry = 0;
};

struct VariableListLayout {
  // At least one; the first begins with the main interpreter's place.
  std::vector<VariableListPage> pages;
  int totalEntries = 0;
  // The column x of the last entry (0 without entries).
  int lastEntryX = 0;
};

// Lays out the list on pages `pageWidth` pixels wide (a multiple of the
// column width) for a screen of gScreenHeight. Lists as many integer groups
// as the store has, at most the ten that variable ids name, and as many
// entries in each section as the system database has names; a name beyond
// what the store holds lists 0 or the empty text. Reads values through the
// store's read operations, so a small or empty store is never overrun.
VariableListLayout LayOutVariableList(VariableStore& store, int pageWidth);
