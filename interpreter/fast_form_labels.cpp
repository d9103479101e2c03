// Compiling a jump to a label: the label and the loop-stack changes are
// found once, comparing the texts as written. The jump's run compiles the
// texts it compares, so only texts that compiling leaves as they are may
// be compared here: any code in the jump or in one of the list's labels
// leaves the jump to search at run time.
#include <string>
#include <vector>

#include "interpreter/commands/structure.h"
#include "interpreter/fast_form_parts.h"

namespace {

constexpr std::int32_t kLabelCode = 212;

const std::string& FirstText(const EventCommand& c) {
  static const std::string kEmpty;
  return c.texts.empty() ? kEmpty : c.texts[0];
}

// Whether compiling the text could change it: a backslash code, an
// alignment mark, a line feed code or an escaped run.
bool HoldsCode(const std::string& text) {
  return text.find_first_of(std::string("\\<\r\x01", 4)) != std::string::npos;
}

}  // namespace

void CompileLabelJump(std::vector<EventCommand>& list, std::int32_t k) {
  EventCommand& jump = list[static_cast<std::size_t>(k)];
  jump.fastParameters.clear();
  const std::string name = FirstText(jump);
  if (HoldsCode(name)) return;
  for (const EventCommand& c : list) {
    if (c.Code() == kLabelCode && HoldsCode(FirstText(c))) return;
  }
  std::vector<LabelLoopStep> steps;
  const std::int32_t label = WalkToLabel(
      list, k, [&](const EventCommand& c) { return FirstText(c) == name; }, steps);
  if (label < 0) return;
  std::vector<std::int32_t> data{1, label, static_cast<std::int32_t>(steps.size())};
  for (const LabelLoopStep& step : steps) {
    data.push_back(step.push ? step.indent : -1);
    data.push_back(step.push ? step.counter : -1);
  }
  list[static_cast<std::size_t>(k)].fastParameters.assign(data.begin(), data.end());
}
