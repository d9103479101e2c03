/*
 * Edits one line of UTF-8 text in place. Insert counts the units already held, then decodes the
 * new text one character at a time, dropping ill-formed and control characters and stopping at the
 * first that would pass the limit. The caret is a byte offset. The movement and deletion methods
 * keep it on a character's lead byte by stepping over continuation bytes. Every method here does
 * nothing once Enter or Escape has ended the entry, and an Insert clears the composition.
 */
#include "platform/input/line_editor.h"

#include "platform/text/utf8_step.h"

namespace {

// Continuation bytes have the form 10xxxxxx (0x80..0xBF); ASCII and lead bytes never do.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void LineEditor::Insert(std::string_view text) {
  if (!Typing()) return;
  composition_.clear();
  // The units the line holds: a character beyond the basic plane, four
  // bytes of UTF-8, takes two; every other character one.
  std::size_t units = 0;
  // Only lead bytes are counted, and 0xF0 and up begin four-byte characters, so "a€" followed by
  // U+1F600 counts 1 + 1 + 2 = 4 units.
  for (const char c : text_) {
    if (!IsContinuation(c)) units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
  }
  while (!text.empty()) {
    const Utf8Step step = DecodeUtf8Step(text);
    const auto length = static_cast<std::size_t>(step.length);
    const std::string_view character = text.substr(0, length);
    text.remove_prefix(length);
    // A skipped step has already been removed from the input, so ill-formed bytes, C0 controls and
    // DEL are simply dropped.
    if (!step.valid || step.codePoint < 0x20 || step.codePoint == 0x7F) continue;
    const std::size_t characterUnits = step.codePoint >= 0x10000 ? 2 : 1;
    // This returns rather than skips, so no later, smaller character gets in after one that did
    // not fit; with a limit of 3 and 2 units held, a two-unit character ends the insert.
    if (units + characterUnits > maxUnits_) return;
    text_.insert(caret_, character);
    caret_ += length;
    units += characterUnits;
  }
}

void LineEditor::SetText(std::string_view text) {
  if (!Typing()) return;
  text_.clear();
  caret_ = 0;
  Insert(text);
}

void LineEditor::SetComposition(std::string_view text) {
  if (Typing()) composition_ = text;
}

void LineEditor::Backspace() {
  if (!Typing() || caret_ == 0) return;
  const std::size_t end = caret_;
  do {
    --caret_;
  } while (caret_ > 0 && IsContinuation(text_[caret_]));
  text_.erase(caret_, end - caret_);
}

void LineEditor::Delete() {
  if (!Typing() || caret_ >= text_.size()) return;
  std::size_t end = caret_ + 1;
  while (end < text_.size() && IsContinuation(text_[end])) ++end;
  text_.erase(caret_, end - caret_);
}

void LineEditor::Left() {
  if (!Typing()) return;
  while (caret_ > 0) {
    --caret_;
    if (!IsContinuation(text_[caret_])) break;
  }
}

void LineEditor::Right() {
  if (!Typing() || caret_ >= text_.size()) return;
  ++caret_;
  while (caret_ < text_.size() && IsContinuation(text_[caret_])) ++caret_;
}

void LineEditor::Home() {
  if (Typing()) caret_ = 0;
}

void LineEditor::End() {
  if (Typing()) caret_ = text_.size();
}

void LineEditor::Enter() {
  // The Enter that commits a composition is the input method's, not ours.
  if (Typing() && composition_.empty()) state_ = State::kConfirmed;
}

void LineEditor::Escape() {
  // cancelAllowed_ is fixed at construction; without it Escape is ignored and the entry keeps
  // typing.
  if (Typing() && cancelAllowed_) state_ = State::kCancelled;
}
