// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for bench_reference: a minimal curses program that shows given screens cell for
// cell, the way a plain curses program would draw them: every cell with mvadd_wch, then refresh().
// It draws the first screen at once and the next one for each byte read from its input (one key),
// and ends once the last one is drawn. It knows nothing of the program it stands in for.
//   curses_reference SCREENS-FILE
// The file, as bench_reference writes it: a count of screens, then for each 2,000 cells of
// (code point, foreground, background, flags) and the cursor (row, column from 0, visible).
#include <curses.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct FileCell {
  std::uint32_t codePoint;
  std::uint8_t foreground;  // 0-15
  std::uint8_t background;  // 0-7
  std::uint8_t flags;       // 1 bold, 2 blink
  std::uint8_t unused;
};

struct FileScreen {
  FileCell cells[25 * 80];
  std::int32_t cursorRow;
  std::int32_t cursorColumn;
  std::int32_t cursorVisible;
};

void draw(const FileScreen& screen) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const FileCell& cell = screen.cells[row * 80 + column];
      const wchar_t text[2] = {static_cast<wchar_t>(cell.codePoint), 0};
      attr_t attributes = A_NORMAL;
      if (cell.flags & 1) attributes |= A_BOLD;
      if (cell.flags & 2) attributes |= A_BLINK;
      const short pair = static_cast<short>(1 + cell.foreground + 16 * cell.background);
      cchar_t character;
      setcchar(&character, text, attributes, pair, nullptr);
      mvadd_wch(row, column, &character);
    }
  }
  if (screen.cursorVisible) {
    curs_set(1);
    move(screen.cursorRow, screen.cursorColumn);
  } else {
    curs_set(0);
  }
  refresh();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 2;
  std::int32_t count = 0;
  if (std::fread(&count, sizeof count, 1, file) != 1 || count < 1) return 2;
  std::vector<FileScreen> screens(static_cast<std::size_t>(count));
  if (std::fread(screens.data(), sizeof(FileScreen), screens.size(), file) != screens.size())
    return 2;
  std::fclose(file);

  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  for (short background = 0; background < 8; ++background) {
    for (short foreground = 0; foreground < 16; ++foreground)
      init_pair(static_cast<short>(1 + foreground + 16 * background), foreground, background);
  }
  draw(screens[0]);
  for (std::size_t next = 1; next < screens.size(); ++next) {
    if (getch() == ERR) break;
    draw(screens[next]);
  }
  endwin();
  return 0;
}
