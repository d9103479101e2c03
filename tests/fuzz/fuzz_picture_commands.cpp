// Random picture, screen-colour and transition commands (random argument
// counts and values) on a small picture list, with moves, effects, copies
// and list updates between them: nothing may crash, and the list must stay
// sorted by number with every number once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app_state.h"
#include "common/error_report.h"
#include "common/text_encoding.h"
#include "data/event_command.h"
#include "interpreter/commands/handlers.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_wiring.h"
#include "pictures/picture_effects.h"
#include "pictures/picture_list.h"
#include "pictures/picture_queries.h"
#include "tests/fuzz/fuzz_seeds.h"

namespace {

// Reads the input as little-endian integers; past the end, zeros.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Each value costs one kind byte plus its data, and the kind picks the form by kind % 4: 0 gives
  // one sign-extended byte (-128..127), 1 gives one byte shifted by 0, 8, 16 or 24 bits (byte 0x12
  // with shift byte 6 gives 0x120000), 2 gives -1000000 with no data, and 3 gives four
  // little-endian bytes.
  std::int32_t Int() {
    // Small values are the interesting ones: one byte picks a kind.
    const std::uint8_t kind = Byte();
    switch (kind % 4) {
      case 0:
        return static_cast<std::int8_t>(Byte());
      case 1:
        return static_cast<std::int32_t>(Byte()) << ((Byte() % 4) * 8);
      case 2:
        return -1000000;
      default: {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
      }
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Aborts on the first neighbouring pair that is not strictly increasing, so ">=" catches both a
// wrong order and a repeated number; an empty or one-record list passes.
void CheckList() {
  const auto& list = gPictureList.pictures;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i - 1].number >= list[i].number) std::abort();
  }
}

std::string Seed(std::vector<std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  InstallInterpreterServices();
  zark::fuzz::WriteSeedsIfAsked({Seed({0, 20, 3, 0x30, 3, 5, 1, 8, 1, 8}),
                                 Seed({0, 15, 3, 0x31, 3, 1, 4, 2, 8, 5, 2, 1, 3, 1, 1}),
                                 Seed({1, 6, 0, 0, 0, 1, 3, 5, 5, 2, 2, 2, 2, 2}),
                                 Seed({2, 4, 0, 1, 3, 9, 6, 0, 0, 0})});
  // An empty handler makes reports do nothing, so a reported error does not stop the run.
  SetErrorReportHandler([](std::string, std::string, std::string, bool) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fresh list, record limit and app state for every input, so one input cannot carry into the
  // next.
  gPictureList.Reset(true);
  gPictureRecordLimit = 64;
  gAppState = AppState{};
  Reader in(data, size);
  EventInterpreter interpreter;
  int steps = 0;
  // At most 64 steps, fewer when the input runs out.
  while (!in.Done() && steps++ < 64) {
    // Cases 0 and 1 both run a command, so commands come twice as often as each other step.
    switch (in.Byte() % 6) {
      case 0:
      case 1: {
        static constexpr std::int32_t kCodes[] = {150, 151, 160, 161, 162};
        EventCommand command;
        const std::int32_t code = kCodes[in.Byte() % 5];
        // The count includes the code itself at index 0, so 1..26 further arguments follow.
        const std::size_t count = 1 + in.Byte() % 27;
        command.arguments = std::vector<std::int32_t>{code};
        for (std::size_t i = 1; i < count; ++i) {
          // Picture numbers and range ends stay near each other mostly.
          const std::int32_t v = in.Int();
          // For code 150, indexes 2, 3, 6 and 15 are cut to v % 40 (85 gives 5, -45 gives -5)
          // unless bit 27 is set, so large values still come through now and then.
          command.arguments.push_back(code == 150 && (i == 2 || i == 6 || i == 15 || i == 3)
                                          ? (v & 0x8000000 ? v : v % 40)
                                          : v);
        }
        if (in.Byte() % 2 == 0) command.texts.push_back(in.Byte() % 2 ? "<SQUARE>" : "x");
        // The command lives only in this block, so the pointer is cleared again before the block
        // ends.
        interpreter.currentCommand = &command;
        const CommandRow* row = FindCommand(code);
        // Codes without a row are skipped.
        if (row != nullptr) (void)row->handler(interpreter);
        interpreter.currentCommand = nullptr;
        break;
      }
      case 2: {
        // Picture numbers from -39 to 39, as % keeps the sign.
        const int from = in.Int() % 40;
        const int to = in.Int();
        PictureEffectCommand(from, to, in.Byte() % 30, in.Int(), in.Int(), in.Int(), in.Int());
        break;
      }
      case 3: {
        const int from = in.Int() % 40;
        CopyPictureToRange(from, from + in.Byte() % 8, in.Int() % 40, in.Byte() % 2 != 0);
        break;
      }
      case 4:
        (void)ReadPictureState(in.Int() % 40, in.Byte() % 24);
        (void)PictureTextByNumber(in.Int() % 40);
        break;
      default:
        // Runs n + 1 times, so 1 to 8 updates.
        for (int n = in.Byte() % 8; n >= 0; --n) UpdatePictures();
        break;
    }
    CheckList();
  }
  // One more update after the last step, then the list is reset so that nothing is left over for
  // the next input.
  UpdatePictures();
  CheckList();
  gPictureList.Reset(true);
  return 0;
}
