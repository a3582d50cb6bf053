// kunnat: picks the real back ends (terminal or text frames, keyboard or piped keys, printer,
// clock) and runs the program on them. Everything the program does lives in the libraries.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "menu/program.hpp"
#include "platform/tty/byte_sink.hpp"
#include "terminal/files/cp437.hpp"
#include "terminal/files/failure.hpp"
#include "platform/redirected/frame_display.hpp"
#include "terminal/keyboard/key_decoder.hpp"
#include "platform/tty/key_locale.hpp"
#include "platform/redirected/pipe_keys.hpp"
#include "platform/printers/printer_backends.hpp"
#include "platform/printers/printer_fault_log.hpp"
#include "platform/tty/system_clock.hpp"
#include "platform/tty/terminal_capabilities.hpp"
#include "platform/tty/tty_display.hpp"
#include "platform/tty/tty_keys.hpp"
#include "platform/tty/tty_session.hpp"

namespace {

using namespace kunnat::terminal;

constexpr const char* usage =
    "Usage: kunnat [--help | --version]\n"
    "Shows which municipalities of a call district have been worked, from the contact log of\n"
    "the logging program: on the screen or as a log sheet on the printer. Without arguments it\n"
    "starts the full-screen program; the municipality files OHC0.DAT to OHC9.DAT are read from\n"
    "the current directory.\n"
    "Settings: KUNNAT_PRINTER (a device, FIFO or file, queue:NAME, or pdf:FILE; default\n"
    "/dev/lp0), KUNNAT_PRINTER_FORMAT (raw or pdf, for a queue), KUNNAT_PAPER (a4 or letter),\n"
    "KUNNAT_PRINTER_TIMEOUT (seconds), KUNNAT_DRIVE_<letter> (the folder a drive stands for).\n";

// Arguments are only for the platform's conventions; the program itself takes none.
std::optional<int> handleArguments(int argc, char** argv) {
  if (argc == 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::printf("kunnat %s\n", KUNNAT_VERSION);
    return 0;
  }
  std::fputs(usage, stderr);
  return 2;
}

// Told only once the terminal is given back, so nothing is written while the screen is in use.
void tellPrinterFaults(const PrinterFaultLog& log) {
  for (const std::string& fault : log.faults()) std::fprintf(stderr, "kunnat: %s\n", fault.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = handleArguments(argc, argv)) return *status;

  std::setlocale(LC_ALL, "");
  // A printer whose reader went away is a printer fault, not the end of the program.
  std::signal(SIGPIPE, SIG_IGN);

  const Environment environment = [](const char* name) -> const char* { return std::getenv(name); };
  const bool keyboardIn = isatty(STDIN_FILENO) == 1;
  const bool terminalOut = isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  const TerminalCapabilities capabilities = loadTerminalCapabilities(term ? term : "");

  std::optional<TtySession> session;
  if (keyboardIn || terminalOut) session.emplace(STDIN_FILENO, STDOUT_FILENO, capabilities);

  FdSink sink(STDOUT_FILENO);
  std::optional<TtyDisplay> terminalDisplay;
  std::optional<FrameDisplay> frameDisplay;
  Display& display = terminalOut ? static_cast<Display&>(terminalDisplay.emplace(
                                       sink, capabilities, GlyphEncoder::forCurrentLocale()))
                                 : frameDisplay.emplace(sink);

  SystemClock clock;
  std::unique_ptr<KeySource> keys;
  if (keyboardIn) {
    KeyDecoderOptions options;
    useLocaleEncoding(options);
    options.terminfoKeys = capabilities.keyStrings;
    keys = std::make_unique<TtyKeySource>(
        STDIN_FILENO, session->resizeFd(),
        [&] {
          if (terminalDisplay) terminalDisplay->handleResize();
        },
        clock, std::move(options));
  } else {
    keys = std::make_unique<PipeKeySource>(STDIN_FILENO);
  }

  const PrinterSetting printerSetting = printerSettingFrom(environment);
  PrinterFaultLog printerBackend(printerBackendFor(printerSetting, "kunnat " KUNNAT_VERSION),
                                 printerName(printerSetting));
  Printer printer(printerBackend);
  Screen screen;
  Console console{screen, display, *keys, clock};

  int status = 0;
  try {
    kunnat::menu::runProgram(console, printer, environment);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const Failure& failure) {
    // Redirected input used up in an entry ends here (no other failure is left unhandled);
    // it is told after the terminal is back.
    if (terminalDisplay) terminalDisplay->finish(screen);
    session.reset();
    tellPrinterFaults(printerBackend);
    std::fprintf(stderr, "kunnat: %s\n", failure.what());
    return 1;
  }
  if (terminalDisplay) terminalDisplay->finish(screen);
  session.reset();
  tellPrinterFaults(printerBackend);
  return status;
}
