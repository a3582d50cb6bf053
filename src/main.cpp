// SPDX-License-Identifier: GPL-3.0-or-later
// kunnat: picks the real back ends (terminal or text frames, keyboard or piped keys, printer,
// clock) and runs the program on them. Everything the program does lives in the libraries.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "map_command.hpp"
#include "menu/program.hpp"
#include "platform/files/host_path.hpp"
#include "platform/message_catalogs.hpp"
#include "platform/printers/printer_backends.hpp"
#include "platform/printers/printer_fault_log.hpp"
#include "platform/redirected/frame_display.hpp"
#include "platform/redirected/pipe_keys.hpp"
#include "platform/settings.hpp"
#include "platform/standard_error.hpp"
#include "platform/tty/byte_sink.hpp"
#include "platform/tty/locale_encoding.hpp"
#include "platform/tty/system_clock.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "platform/tty/tty_display.hpp"
#include "platform/tty/tty_keys.hpp"
#include "platform/tty/tty_session.hpp"
#include "reports/printed_sheet.hpp"
#include "runtime/failure.hpp"
#include "runtime/keyboard/key_decoder.hpp"
#include "runtime/program_name.hpp"
#include "runtime/text/messages.hpp"

using namespace kunnat::platform;
using kunnat::runtime::Console;
using kunnat::runtime::Display;
using kunnat::runtime::Failure;
using kunnat::runtime::KeyDecoderOptions;
using kunnat::runtime::KeySource;
using kunnat::runtime::Notices;
using kunnat::runtime::Printer;
using kunnat::runtime::ProgramExit;
using kunnat::runtime::programName;
using kunnat::runtime::Screen;
using kunnat::runtime::tr;

namespace {

// Told only once the terminal is given back, so nothing is written while the screen is in use.
// The printer's end of the run comes first: a cancel tried once more may have something to tell.
void tellAtEnd(const Notices& notices, PrinterFaultLog& printer) {
  printer.finish();
  for (const std::string& line : notices.lines()) tell(line);
  for (const std::string& line : printer.lines()) tell(line);
}

// A closed standard output would go to the next descriptor opened (a pipe, a log) and the screen
// with it.
bool standardOutputClosed() { return ::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF; }

// The terminal given back: the display's last frame, then the session's modes. Gives the error of
// a last frame that could not be written.
std::optional<int> giveBackTerminal(std::optional<TtyDisplay>& display,
                                    std::optional<TtySession>& session, Screen& screen) {
  std::optional<int> writeError;
  try {
    if (display) display->finish(screen);
  } catch (const ScreenWriteFailed& failed) {
    writeError = failed.error;
  }
  session.reset();
  return writeError;
}

// Keys from the terminal of the session, decoded in the locale's encoding with the terminfo
// entry's key strings; the display, when it is on that terminal, learns the cursor shapes with
// the session.
std::unique_ptr<KeySource> terminalKeys(TtySession& session,
                                        std::optional<TtyDisplay>& terminalDisplay,
                                        const TerminalCapabilities& capabilities,
                                        SystemClock& clock) {
  KeyDecoderOptions options;
  useLocaleEncoding(options);
  options.terminfoKeys = capabilities.keyStrings;
  // A terminal that offers the kitty keyboard protocol takes DECSCUSR as well.
  const auto useKeyboardProtocol = [&session, &terminalDisplay](bool on) {
    if (on) session.useStandardCursorShapes();
    if (on && terminalDisplay) terminalDisplay->useStandardCursorShapes();
    session.useKeyboardProtocol(on);
  };
  // So does one that answers the cursor-style request; its shape is put back at the end.
  options.cursorStyleAsked = session.cursorStyleAsked();
  const auto cursorStyleReported = [&session, &terminalDisplay](int shape) {
    session.useStandardCursorShapes(shape);
    if (terminalDisplay) terminalDisplay->useStandardCursorShapes();
  };
  KeyGate* gate = terminalDisplay ? &*terminalDisplay : nullptr;
  return std::make_unique<TtyKeySource>(STDIN_FILENO, session.resizeFd(), clock, std::move(options),
                                        useKeyboardProtocol, gate, cursorStyleReported);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: the help and every line on standard error are in the user's language, in its
  // encoding. Only those two categories: a number written for a program (the SVG map's
  // coordinates) keeps its decimal point, and a start reads two of a locale's files, not thirteen.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  useMessageCatalogs();
  const kunnat::CommandLine commandLine = kunnat::handleCommandLine(argc, argv);
  if (commandLine.exitStatus) return *commandLine.exitStatus;

  if (standardOutputClosed()) {
    tellWriteError(EBADF);
    return 1;
  }
  // Before the terminal is taken: a bad value is told on a terminal as the user left it.
  Settings settings;
  try {
    settings = settingsFrom([](const char* name) -> const char* { return std::getenv(name); });
  } catch (const BadSetting& bad) {
    tell(bad.what());
    return 2;
  }
  const std::vector<std::string> settingWarnings = unknownSettingWarnings(environ);
  // The report takes no terminal and prints nothing; a reader that goes away ends it as it ends
  // any filter.
  if (commandLine.report || commandLine.map) {
    const int status = commandLine.report ? kunnat::runReport(*commandLine.report, settings)
                                          : kunnat::runMap(*commandLine.map, settings);
    for (const std::string& line : settingWarnings) tell(line);
    return status;
  }

  // A printer whose reader went away, or a printer file at the size limit, is a printer fault
  // (EPIPE, EFBIG), not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const bool keyboardIn = isatty(STDIN_FILENO) == 1;
  const bool terminalOut = isatty(STDOUT_FILENO) == 1;
  // Without a terminal on either side nothing of terminfo is needed.
  TerminalCapabilities capabilities;
  std::optional<TtySession> session;
  if (keyboardIn || terminalOut) {
    const char* term = std::getenv("TERM");
    capabilities = loadTerminalCapabilities(term ? term : "");
    // Keys alone work on any terminal; the screen needs one that can address its cursor.
    if (terminalOut && capabilities.entryCannotAddressCursor) {
      tell(kunnat::runtime::fill(tr("the terminal TERM=%s names cannot move its cursor; run kunnat "
                                    "in one that can, or with its keys and screen redirected"),
                                 {term}));
      return 2;
    }
    session.emplace(STDIN_FILENO, STDOUT_FILENO, capabilities);
  }

  FdSink sink(STDOUT_FILENO);
  std::optional<TtyDisplay> terminalDisplay;
  std::optional<FrameDisplay> frameDisplay;
  Display& display =
      terminalOut ? static_cast<Display&>(terminalDisplay.emplace(
                        sink, capabilities, glyphEncoderForLocale(),
                        TerminalTakeover{session->outputIsTerminal(), session->outputIsRaw()}))
                  : frameDisplay.emplace(sink);

  SystemClock clock;
  std::unique_ptr<KeySource> keys =
      keyboardIn ? terminalKeys(*session, terminalDisplay, capabilities, clock)
                 : std::make_unique<PipeKeySource>(STDIN_FILENO);

  PrinterFaultLog printerBackend(
      printerBackendFor(settings.printer, std::string(programName) + " " + KUNNAT_VERSION,
                        kunnat::reports::longestSheetPage),
      printerName(settings.printer));
  Printer printer(printerBackend);
  HostFiles files(settings.drives, settings.dataFolders);
  Screen screen;
  Notices notices;
  for (const std::string& line : settingWarnings) notices.add(line);
  Console console{screen, display, *keys, clock, files, notices};

  // The terminal goes back before anything is told on standard error.
  const auto giveBack = [&] { return giveBackTerminal(terminalDisplay, session, screen); };
  int status = 0;
  try {
    kunnat::menu::runProgram(console, printer, settings.logRules);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const ScreenWriteFailed& failed) {
    // Nobody sees the screen: going on would run blind.
    giveBack();
    tellAtEnd(notices, printerBackend);
    tellWriteError(failed.error);
    return 1;
  } catch (const Failure& failure) {
    // Input used up in an entry (redirected input at its end, a terminal hung up) ends here: no
    // other failure is left unhandled.
    giveBack();
    tellAtEnd(notices, printerBackend);
    tell(kunnat::runtime::translatedErrorMessage(failure.number()));
    return 1;
  } catch (const std::bad_alloc&) {
    // No screen step is worth trying without memory; the terminal is given back all the same.
    session.reset();
    tell(tr("out of memory"));
    return 1;
  }
  const std::optional<int> writeError = giveBack();
  tellAtEnd(notices, printerBackend);
  if (!writeError) return status;
  tellWriteError(*writeError);
  return 1;
}
