// "dump" of "CommonEvent.dat" and of ".common" files: every common event
// with every field, its commands and their routes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/string_utils.h"
#include "data/common_events.h"
#include "platform/files/file_layer.h"
#include "tools/inspect/data_dumpers.h"
#include "tools/inspect/dump_event_records.h"
#include "tools/inspect/stored_text.h"

namespace {

// Builds a list node with one text entry per string, in order; an empty vector gives an empty
// list. It serves both `textList` and each inner list of `textLists`.
DumpNode TextListNode(const std::vector<std::string>& texts) {
  DumpNode list = DumpNode::List();
  for (const std::string& text : texts) list.Append(DumpNode::Text(text));
  return list;
}

// Builds one group per event, with each field under its member's name. `routeCodePage` is passed
// on to CommandListNode, which uses it only for the routes of move-route commands.
DumpNode CommonEventNode(const CommonEvent& event, int routeCodePage) {
  DumpNode node = DumpNode::Group();
  node.Add("id", event.id);
  node.Add("name", event.name);
  node.Add("trigger", event.trigger);
  node.Add("conditionVariable", event.conditionVariable);
  node.Add("compareValue", event.compareValue);
  node.Add("returnSlot", event.returnSlot);
  node.Add("optionByte1", event.optionByte1);
  node.Add("optionByte2", event.optionByte2);
  node.Add("commands", CommandListNode(event.commands, routeCodePage));
  node.Add("bytes", DumpNode::NumberList(event.bytes));
  node.Add("noteText", event.noteText);
  node.Add("textList", TextListNode(event.textList));
  node.Add("kindBytes", DumpNode::NumberList(event.kindBytes));
  // Add returns the node as stored in the group, so appending through this reference fills the
  // "textLists" entry in place; "numberLists" below works the same way.
  DumpNode& textLists = node.Add("textLists", DumpNode::List());
  for (const std::vector<std::string>& texts : event.textLists)
    textLists.Append(TextListNode(texts));
  DumpNode& numberLists = node.Add("numberLists", DumpNode::List());
  for (const std::vector<std::int32_t>& numbers : event.numberLists) {
    numberLists.Append(DumpNode::NumberList(numbers));
  }
  node.Add("numbers", DumpNode::NumberList(event.numbers));
  node.Add("extraNumber", event.extraNumber);
  // Only the slots that hold a text: most of the hundred are empty.
  DumpNode& slots = node.Add("slotTexts", DumpNode::List());
  // The index into slotTexts is kept as "slot", so skipping empty slots does not renumber the
  // rest: texts only at 3 and 7 give two entries, slot 3 and slot 7.
  for (std::size_t slot = 0; slot < event.slotTexts.size(); ++slot) {
    if (event.slotTexts[slot].empty()) continue;
    DumpNode& entry = slots.Append(DumpNode::Group());
    entry.Add("slot", static_cast<std::int64_t>(slot));
    entry.Add("text", event.slotTexts[slot].View());
  }
  node.Add("extraText1", event.extraText1);
  node.Add("extraText2", event.extraText2);
  return node;
}

// `utf8`: the file's texts are UTF-8.
void WriteCommonEvents(std::string_view kind, std::string_view path,
                       const std::vector<CommonEvent>& events, bool utf8, DumpOutput& output) {
  output.BeginFile(kind, path);
  // The count is written as its own field before the tree, so a text dump shows it without walking
  // the list.
  output.Field("count", "common events", static_cast<std::int64_t>(events.size()));
  DumpNode list = DumpNode::List();
  // One code page serves the whole file, chosen from the reader's UTF-8 flag, because every event
  // in the file shares that flag.
  const int routeCodePage = StoredTextCodePage(utf8);
  for (const CommonEvent& event : events) list.Append(CommonEventNode(event, routeCodePage));
  output.Tree("commonEvents", "common events", list);
  output.EndFile();
}

}  // namespace

// A case-blind suffix test, so "Battle.COMMON" is accepted.
bool IsCommonFileName(std::string_view fileName) {
  return EndsWithIgnoringCase(fileName, ".common");
}

bool DumpCommonEvents(std::string_view path, DumpOutput& output, std::string& error) {
  // Set before the read, so any damage message the reader raises goes to standard error.
  KeepMessageBoxesOnStandardError();
  CommonEventList list;
  const DataFileReadResult result = ReadCommonEventsFile(list, path);
  // On failure nothing reaches `output`, so a file that cannot be read starts no file section.
  if (!result.ok) {
    error = result.failure;
    return false;
  }
  WriteCommonEvents("CommonEvent.dat", path, list, result.utf8, output);
  return true;
}

// Reads the file whole and hands the bytes to the player's insert routine at index 0 of an empty
// list, so the list ends up holding only this file's events.
bool DumpCommonFile(std::string_view path, DumpOutput& output, std::string& error) {
  KeepMessageBoxesOnStandardError();
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFileToMemory(path);
  if (!bytes) {
    error = "the file cannot be opened";
    return false;
  }
  CommonEventList list;
  list.clear();
  const CommonEventInsertResult result = InsertCommonEventBytes(list, std::move(*bytes), 0);
  // Either a negative count or a failure text counts as a failed read.
  if (result.count < 0 || !result.failure.empty()) {
    error = result.failure;
    return false;
  }
  WriteCommonEvents(".common", path, list, result.utf8, output);
  return true;
}
