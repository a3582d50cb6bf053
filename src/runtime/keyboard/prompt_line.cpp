// SPDX-License-Identifier: GPL-3.0-or-later
// The prompted input line: the prompt, the entry and its commands, the item rules with "Redo from
// start", and the break sequence that Ctrl-C starts. Key decoding and showing the screen on a real
// terminal are not done here; this file only drives the screen model and the console's seams.
#include "runtime/keyboard/prompt_line.hpp"

#include <chrono>

#include "runtime/failure.hpp"
#include "runtime/keyboard/entry_keys.hpp"
#include "runtime/keyboard/entry_view.hpp"
#include "runtime/keyboard/keyboard.hpp"
#include "runtime/keyboard/line_editor.hpp"
#include "runtime/keyboard/typed_item.hpp"

namespace kunnat::runtime {

namespace {

constexpr std::chrono::milliseconds breakPause{500};

void putText(Screen& screen, std::string_view text) {
  for (const char c : text) screen.putByte(static_cast<std::uint8_t>(c));
}

// One entry, from the start cell to Enter.
class Entry {
 public:
  explicit Entry(Console& console) : console_(console), view_(console.screen) {}

  // The typed line; the cursor is left at column 1 of the row below the one it stood on at Enter.
  Text run();

 private:
  Text nextKey();
  void carryOut(EntryCommand command);
  void flushBatch();
  void refuse();
  void show();
  void present();
  [[noreturn]] void breakSequence();

  Console& console_;
  LineEditor editor_;
  EntryView view_;
  bool changed_ = true;
  bool begun_ = false;
};

Text Entry::run() {
  show();
  for (;;) {
    const Text keyText = nextKey();
    const EntryCommand command = entryCommand(keyText);
    if (command == EntryCommand::asIfNeverTyped) continue;
    if (command == EntryCommand::typeCharacter) {
      if (editor_.batchFull()) flushBatch();
      editor_.addToBatch(static_cast<std::uint8_t>(keyText[0]));
      continue;
    }
    flushBatch();
    if (endsInsertMode(command)) editor_.setInsertMode(false);
    if (command == EntryCommand::enter) {
      console_.screen.setCursorShape(CursorShape::hidden);
      console_.screen.endLine();
      return editor_.text();
    }
    carryOut(command);
  }
}

// Keys typed ahead are taken without a redraw in between; only when none waits does the batch go
// into the text and the screen get shown before the wait. The entry's first frame, where a key
// typed ahead supersedes it, is the display's to leave unshown.
Text Entry::nextKey() {
  std::optional<Text> keyText = console_.keys.next(false);
  if (keyText && keyText->empty()) {
    flushBatch();
    present();
    keyText = nextKeyWaiting(console_);
  } else if (!begun_) {
    console_.display.presentSuperseded(console_.screen, console_.clock.now());
  }
  begun_ = true;
  if (!keyText) throw Failure(ErrorNumber::inputPastEndOfFile);
  return *keyText;
}

void Entry::carryOut(EntryCommand command) {
  switch (command) {
    case EntryCommand::backspace:
      editor_.backspace();
      break;
    case EntryCommand::deleteCharacter:
      editor_.deleteUnderCursor();
      break;
    case EntryCommand::left:
      editor_.left();
      break;
    case EntryCommand::right:
      if (!editor_.right()) refuse();
      break;
    case EntryCommand::home:
      editor_.home();
      break;
    case EntryCommand::end:
      editor_.end();
      break;
    case EntryCommand::wordBack:
      editor_.wordBack();
      break;
    case EntryCommand::wordForward:
      editor_.wordForward();
      break;
    case EntryCommand::deleteToEnd:
      editor_.deleteToEnd();
      break;
    case EntryCommand::clearLine:
      editor_.clear();
      break;
    case EntryCommand::toggleInsert:
      editor_.setInsertMode(!editor_.insertMode());
      break;
    case EntryCommand::tab:
      if (!editor_.tab()) refuse();
      break;
    case EntryCommand::toggleKeyLabels:
      console_.screen.setKeyLabelsShown(!console_.screen.keyLabelsShown());
      break;
    case EntryCommand::breakProgram:
      breakSequence();
    case EntryCommand::beep:
      refuse();
      break;
    case EntryCommand::insertModeOff:
    case EntryCommand::silentlyIgnored:
    case EntryCommand::enter:
    case EntryCommand::typeCharacter:
    case EntryCommand::asIfNeverTyped:
      break;
  }
  show();
}

void Entry::flushBatch() {
  if (editor_.batchEmpty()) return;
  if (!editor_.flushBatch()) refuse();
  show();
}

void Entry::refuse() {
  console_.screen.bell();
  changed_ = true;
}

// Draws what changed and puts the cursor, in the shape of the insert mode, where the next
// character goes.
void Entry::show() {
  if (const auto damage = editor_.takeDamage()) view_.redraw(editor_.text(), *damage);
  view_.placeCursor(editor_.cursor());
  console_.screen.setCursorShape(editor_.insertMode() ? CursorShape::halfBlock
                                                      : CursorShape::underline);
  changed_ = true;
}

void Entry::present() {
  if (!changed_) return;
  console_.display.present(console_.screen);
  changed_ = false;
}

void Entry::breakSequence() {
  Screen& screen = console_.screen;
  KeySource& keys = console_.keys;
  editor_.end();
  view_.placeCursor(editor_.cursor());
  screen.setCursorShape(CursorShape::hidden);
  keys.discardWaiting();
  putText(screen, "*Break*");
  if (keys.interactive() && console_.display.interactive()) {
    keys.beforeLastKey();
    screen.endLine();
    putText(screen, "Hit any key to return to system");
    console_.display.present(screen);
    console_.clock.sleepFor(breakPause);
    keys.discardWaiting();
    nextKeyWaiting(console_);
    screen.endLine();
  }
  console_.display.present(screen);
  throw ProgramExit{0};
}

}  // namespace

Text promptLine(Console& console, std::string_view prompt) {
  for (;;) {
    putText(console.screen, prompt);
    putText(console.screen, "? ");
    Entry entry(console);
    if (auto item = typedItem(entry.run())) return *item;
    console.screen.endLine();
    printText(console.screen, "Redo from start", true);
  }
}

}  // namespace kunnat::runtime
