// SPDX-License-Identifier: GPL-3.0-or-later
// The edits of an entry line. Every change records the first position it touched, so that the
// view redraws from there on and never the whole line for a keystroke at its end.
#include "runtime/keyboard/line_editor.hpp"

#include <algorithm>

#include "runtime/output/screen.hpp"

namespace kunnat::runtime {

bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool LineEditor::flushBatch() {
  if (batch_.empty()) return true;
  // The batch is emptied even when refused, so the next characters start a fresh one.
  const bool accepted = type(batch_);
  batch_.clear();
  return accepted;
}

bool LineEditor::type(std::string_view characters) {
  if (characters.empty()) return true;
  // With 10 characters, the cursor at 8 and 4 typed, inserting gives 14 while overwriting gives
  // max(10, 12) = 12.
  const std::size_t newLength = insertMode_ ? text_.size() + characters.size()
                                            : std::max(text_.size(), cursor_ + characters.size());
  if (newLength > maxLength) return false;
  changedFrom(cursor_);
  if (insertMode_) {
    text_.insert(cursor_, characters);
  } else {
    // The count is clipped at the end of the text: in that example 2 characters are replaced and
    // the other 2 lengthen it.
    text_.replace(cursor_, std::min(characters.size(), text_.size() - cursor_), characters);
  }
  cursor_ += characters.size();
  return true;
}

// From cursor 5 this types 3 blanks and from 8 a full 8; in overwrite mode they replace what
// stands there.
bool LineEditor::tab() { return type(Text(tabStop - cursor_ % tabStop, ' ')); }

bool LineEditor::right() {
  if (cursor_ < text_.size()) {
    ++cursor_;
    return true;
  }
  return type(" ");
}

void LineEditor::left() {
  if (cursor_ > 0) --cursor_;
}

// Separators go first, then the word, so from the end of "ab cd " the cursor lands on the c.
void LineEditor::wordBack() {
  while (cursor_ > 0 && !isWordCharacter(text_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordCharacter(text_[cursor_ - 1])) --cursor_;
}

void LineEditor::wordForward() {
  while (cursor_ < text_.size() && isWordCharacter(text_[cursor_])) ++cursor_;
  while (cursor_ < text_.size() && !isWordCharacter(text_[cursor_])) ++cursor_;
}

// At position 0 the cursor stays and the first character goes; on an empty text erase does
// nothing.
void LineEditor::backspace() {
  if (cursor_ > 0) {
    --cursor_;
    erase(cursor_, 1);
  } else {
    erase(0, 1);
  }
}

void LineEditor::deleteUnderCursor() { erase(cursor_, 1); }

void LineEditor::deleteToEnd() { erase(cursor_, text_.size() - cursor_); }

void LineEditor::clear() {
  cursor_ = 0;
  erase(0, text_.size());
}

void LineEditor::erase(std::size_t position, std::size_t count) {
  // Leaving before changedFrom keeps an edit that removes nothing, such as deleting at the end,
  // from causing a redraw.
  if (position >= text_.size() || count == 0) return;
  changedFrom(position);
  text_.erase(position, count);
}

void LineEditor::changedFrom(std::size_t position) {
  // Keeps the leftmost change: edits at 7 and then 3 leave 3.
  changedFrom_ = std::min(changedFrom_.value_or(position), position);
}

std::optional<LineEditor::Damage> LineEditor::takeDamage() {
  if (!changedFrom_) return std::nullopt;
  // Uses the length at the previous call: cutting "abcdef" to "abc" gives {3, 6}, so cells 3 to 5
  // get blanked.
  const Damage damage{*changedFrom_, drawnLength_};
  changedFrom_.reset();
  drawnLength_ = text_.size();
  return damage;
}

}  // namespace kunnat::runtime
