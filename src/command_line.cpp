// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "runtime/program_name.hpp"

namespace kunnat {
namespace {

using runtime::programName;

constexpr const char* usage =
    "Usage: kunnat [--help | --version]\n"
    "Shows which municipalities of a call district have been worked, from the contact log of\n"
    "the logging program: on the screen or as a log sheet on the printer. Without arguments it\n"
    "starts the full-screen program.\n"
    "\n"
    "Files: each municipality file, OHC0.DAT to OHC9.DAT, is read from the first of these\n"
    "folders that has it: the current folder; $XDG_DATA_HOME/kunnat (default\n"
    "~/.local/share/kunnat); each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share)\n"
    "with /kunnat after it. The log is the file whose path is typed at menu command 1, from the\n"
    "current folder. Examples of both are installed in share/kunnat/ (/usr/share/kunnat/ from\n"
    "the package).\n"
    "\n"
    "The log is told by its content. An ADIF log (.adi) is read whole: a file whose first\n"
    "character, after a UTF-8 byte-order mark and blanks, is '<', or that has <EOH> before its\n"
    "first <EOR>. A record's municipality number is, by the first rule that applies:\n"
    "  1. the field KUNNAT_ADIF_FIELD names, when it is set;\n"
    "  2. STATE, when it is three digits and the contact is with Finland or Aland: DXCC 224\n"
    "     or 5, or with no DXCC a CALL that begins OF, OG, OH or OI;\n"
    "  3. the start of NOTES, or of COMMENT where a record has no NOTES.\n"
    "Any other file is an old fixed-column log, of which 1000 items are read.\n"
    "\n"
    "Settings:\n"
    "  KUNNAT_PRINTER          where the log sheet goes: a device, FIFO or existing file,\n"
    "                          queue:NAME for a print spooler queue, or pdf:FILE for a PDF\n"
    "                          (default /dev/lp0)\n"
    "  KUNNAT_PRINTER_FORMAT   raw or pdf: what a queue is sent (default: raw bytes to a\n"
    "                          queue without a driver, a PDF to every other)\n"
    "  KUNNAT_PAPER            a4 or letter, for a PDF (default A4, or the queue's paper)\n"
    "  KUNNAT_PRINTER_TIMEOUT  whole seconds (1 to 3600) without progress before the\n"
    "                          printer is off line (30)\n"
    "  KUNNAT_DRIVE_<letter>   the folder a drive letter in a typed path stands for\n"
    "  KUNNAT_ADIF_FIELD       the ADIF field that holds the municipality number\n"
    "  KUNNAT_CONFIRMED        only confirmed contacts count: qsl, lotw, eqsl (comma-\n"
    "                          separated) or any; an ADIF record's QSL_RCVD, LOTW_QSL_RCVD\n"
    "                          or EQSL_QSL_RCVD is Y or V. An old log has none\n"
    "Each is checked at the start: a value it does not take is told, and the exit\n"
    "status is 2.\n"
    "\n"
    "Piped keys are code page 437 bytes. More in the manual: man kunnat\n";

// A full disk or a closed pipe must not pass for a printed answer.
int flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: write error: %s\n", programName, std::strerror(errno));
  return 1;
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv) {
  // In order, as getopt would: what comes first decides.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      std::fputs(usage, stdout);
      return flushed();
    }
    if (argument == "--version") {
      std::printf("%s %s\n", programName, KUNNAT_VERSION);
      return flushed();
    }
    if (argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "%s: unrecognized option '%s'\n", programName, argv[i]);
    } else {
      std::fprintf(stderr, "%s: extra operand '%s'\n", programName, argv[i]);
    }
    std::fputs(usage, stderr);
    return 2;
  }
  return std::nullopt;
}

}  // namespace kunnat
