// A command's arguments as the handlers read them: the table guarantees a
// row's least count, and anything past the end reads as 0 or as the empty
// text, so a short or damaged command never reads outside its lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/event_command.h"

inline std::int32_t ArgumentAt(const EventCommand& command, std::size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

inline std::string TextAt(const EventCommand& command, std::size_t index) {
  return index < command.texts.size() ? command.texts[index] : std::string();
}
