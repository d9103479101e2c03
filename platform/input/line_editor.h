// One line of typed text: a UTF-8 buffer with a limit in UTF-16 units (as
// games count characters: one for most, two for a character beyond the
// basic plane) that admits whole characters only, a caret on character
// boundaries, and the composition the input method shows before it commits
// text. No window system here: the key input (key_input.h) feeds it the
// window system's events.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class LineEditor {
 public:
  enum class State { kTyping = 0, kConfirmed = 1, kCancelled = 2 };

  LineEditor(std::size_t maxUnits, bool cancelAllowed)
      : maxUnits_(maxUnits), cancelAllowed_(cancelAllowed) {}

  // Inserts at the caret the whole characters of `text` that fit the limit,
  // in order, stopping at the first that does not fit; ill-formed bytes and
  // control characters are left out. Ends the composition. Nothing once the
  // entry has ended.
  void Insert(std::string_view text);
  // Replaces the text (caret at its end), as Insert on an empty line.
  void SetText(std::string_view text);
  void SetComposition(std::string_view text);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();
  // Confirms unless a composition is open.
  void Enter();
  // Cancels when the entry may be cancelled.
  void Escape();

  const std::string& Text() const { return text_; }
  const std::string& Composition() const { return composition_; }
  std::size_t Caret() const { return caret_; }
  State GetState() const { return state_; }

 private:
  bool Typing() const { return state_ == State::kTyping; }

  std::size_t maxUnits_;
  bool cancelAllowed_;
  std::string text_;
  std::string composition_;
  std::size_t caret_ = 0;
  State state_ = State::kTyping;
};
