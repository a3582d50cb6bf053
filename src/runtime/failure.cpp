// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/failure.hpp"

#include <string>

#include "runtime/text/messages.hpp"

namespace kunnat::runtime {

// TRANSLATORS: the messages of the program's errors, as standard error tells them (the screen
// shows them as they are, in English).
std::string_view errorMessage(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::illegalFunctionCall:
      return N_("Illegal function call");
    case ErrorNumber::deviceTimeout:
      return N_("Device timeout");
    case ErrorNumber::deviceFault:
      return N_("Device fault");
    case ErrorNumber::outOfPaper:
      return N_("Out of paper");
    case ErrorNumber::badFileNameOrNumber:
      return N_("Bad file name or number");
    case ErrorNumber::fileNotFound:
      return N_("File not found");
    case ErrorNumber::fileAlreadyOpen:
      return N_("File already open");
    case ErrorNumber::deviceIoError:
      return N_("Device I/O error");
    case ErrorNumber::inputPastEndOfFile:
      return N_("Input past end of file");
    case ErrorNumber::badFileName:
      return N_("Bad file name");
    case ErrorNumber::deviceUnavailable:
      return N_("Device unavailable");
    case ErrorNumber::permissionDenied:
      return N_("Permission denied");
    case ErrorNumber::pathFileAccessError:
      return N_("Path/File access error");
    case ErrorNumber::pathNotFound:
      return N_("Path not found");
  }
  return N_("Unprintable error");
}

const char* translatedErrorMessage(ErrorNumber number) {
  // Every message is a literal, so its view ends in the terminating null.
  return tr(errorMessage(number).data());
}

// The view is copied into a std::string because std::runtime_error takes no string_view.
Failure::Failure(ErrorNumber number)
    : std::runtime_error(std::string(errorMessage(number))), number_(number) {}

}  // namespace kunnat::runtime
