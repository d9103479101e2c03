// Arbitrary bytes as a route in a save: the reader never reads past them, and
// its result agrees with the buffer's overrun flag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_encoding.h"
#include "data/move_route_save.h"
#include "tests/fuzz/fuzz_seeds.h"
#include "tests/support/save_passes.h"

namespace {

std::string Saved(const MoveRoute& route) {
  SaveBuffer buffer;
  const std::vector<std::uint8_t> bytes =
      zark::test::WriteInBothSavePasses(buffer, [&] { SaveMoveRoute(buffer, route); }).bytes;
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Seeds() {
  MoveRoute custom;
  custom.moveKind = kMoveKindCustom;
  for (int i = 0; i < 5; ++i) {
    MoveCommand command;
    command.code = static_cast<std::uint8_t>(i * 7);
    command.arguments.assign(static_cast<std::size_t>(i), i * 100);
    command.text = std::string(static_cast<std::size_t>(i * 3), 'a');
    custom.commands.push_back(command);
  }
  const std::string whole = Saved(custom);
  return {Saved(MoveRoute{}), whole, whole.substr(0, whole.size() / 2), whole + whole};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallCommonServices();
  zark::fuzz::WriteSeedsIfAsked(Seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveBuffer buffer;
  buffer.BeginRead(std::vector<std::uint8_t>(data, data + size), true, 0);
  MoveRoute route;
  const bool read = ReadMoveRoute(buffer, route);
  if (read && buffer.Overrun()) __builtin_trap();
  if (buffer.Position() > buffer.Size()) __builtin_trap();
  // A second route after the first, as a character's state holds two.
  MoveRoute second;
  (void)ReadMoveRoute(buffer, second);
  return 0;
}
