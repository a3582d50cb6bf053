// SPDX-License-Identifier: GPL-3.0-or-later
// Menu command 3: the titled log sheet on the line printer, a page of municipalities at a time.
#pragma once

#include "loading/program_state.hpp"
#include "runtime/console.hpp"
#include "runtime/contacts/log_rules.hpp"
#include "runtime/output/printer.hpp"

namespace kunnat::reports {

// The printer channel the sheet is printed on, and the one a restart closes.
constexpr int sheetChannel = 1;

// The municipality lines of one page of the sheet.
constexpr int sheetLinesPerPage = 54;
// The longest page the sheet makes, under a title of 240 characters or more: the line of blanks
// that the tab leaves (the title does not fit beside it), three full lines of the title, what is
// left of it or the empty line after a line of exactly 80, two blank lines, the column header and
// its rule, then the municipality lines. A page layout centres this many lines.
constexpr int longestSheetPage = 1 + 3 + 1 + 2 + 2 + sheetLinesPerPage;

// Loads the district's tables, asks for the title and the ready key, prints the sheet. A printer
// fault is shown on the screen; the printer is closed and the menu comes back in every case.
void runPrintedSheet(runtime::Console& console, runtime::Printer& printer,
                     loading::ProgramState& state, const runtime::LogRules& rules);

// The sheet from tables already loaded and a title already typed: the ready prompt ("0" prints
// nothing), the pages with their new-paper pauses, and a printer fault's message. The printer
// channel is closed on every way out, exceptions included.
void printSheet(runtime::Console& console, runtime::Printer& printer,
                const loading::ProgramState& state, const runtime::Text& title);

}  // namespace kunnat::reports
