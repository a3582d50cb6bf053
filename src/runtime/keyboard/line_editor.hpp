// SPDX-License-Identifier: GPL-3.0-or-later
// The editing state of one prompted entry: the text of at most 255 characters, the cursor, insert
// mode and the batch of typed-ahead characters, with the edits of the entry's commands. It knows
// nothing of keys or screen cells; it only records which part of the text needs drawing again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

class LineEditor {
 public:
  static constexpr std::size_t maxLength = 255;
  static constexpr std::size_t batchCapacity = 16;

  // What has to be drawn again since the last takeDamage(): the text from position `from` to its
  // end, and the cells from the end up to `oldLength` blanked.
  struct Damage {
    std::size_t from;
    std::size_t oldLength;
  };

  const Text& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }
  void setInsertMode(bool on) { insertMode_ = on; }

  bool batchEmpty() const { return batch_.empty(); }
  bool batchFull() const { return batch_.size() >= batchCapacity; }
  void addToBatch(std::uint8_t character) { batch_.push_back(static_cast<char>(character)); }
  // Puts the waiting batch into the text as typed characters. False when that would pass the
  // length limit: then the whole batch is dropped, the text is unchanged and the caller beeps.
  bool flushBatch();

  // Inserts or overwrites at the cursor by the insert mode, the cursor moving past the characters.
  // False, with nothing changed, when the text would pass the length limit.
  bool type(std::string_view characters);
  // Blanks up to the next multiple of 8 of the cursor position, at least one.
  bool tab();
  // Forward one; at the end of the text a blank is typed instead.
  bool right();
  void left();
  void home() { cursor_ = 0; }
  void end() { cursor_ = text_.size(); }
  void wordBack();
  void wordForward();
  // Before the cursor when there is one, else the character under the cursor.
  void backspace();
  void deleteUnderCursor();
  void deleteToEnd();
  void clear();

  // The part of the text changed since the last call, or nothing when only the cursor moved.
  std::optional<Damage> takeDamage();

 private:
  void changedFrom(std::size_t position);
  void erase(std::size_t position, std::size_t count);

  Text text_;
  Text batch_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
  std::optional<std::size_t> changedFrom_;
  std::size_t drawnLength_ = 0;
};

// A word for the word moves is a run of 0-9, A-Z and a-z; everything else, ä and ö too, separates.
bool isWordCharacter(char c);

}  // namespace kunnat::runtime
