// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/failure.hpp"

#include <string>

namespace kunnat::runtime {

// Turns an error number into its fixed text, which the Failure constructor passes to
// std::runtime_error, so what() gives the message and number() the value to branch on.
std::string_view errorMessage(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::illegalFunctionCall:
      return "Illegal function call";
    case ErrorNumber::deviceTimeout:
      return "Device timeout";
    case ErrorNumber::deviceFault:
      return "Device fault";
    case ErrorNumber::outOfPaper:
      return "Out of paper";
    case ErrorNumber::badFileNameOrNumber:
      return "Bad file name or number";
    case ErrorNumber::fileNotFound:
      return "File not found";
    case ErrorNumber::fileAlreadyOpen:
      return "File already open";
    case ErrorNumber::deviceIoError:
      return "Device I/O error";
    case ErrorNumber::inputPastEndOfFile:
      return "Input past end of file";
    case ErrorNumber::badFileName:
      return "Bad file name";
    case ErrorNumber::deviceUnavailable:
      return "Device unavailable";
    case ErrorNumber::permissionDenied:
      return "Permission denied";
    case ErrorNumber::pathFileAccessError:
      return "Path/File access error";
    case ErrorNumber::pathNotFound:
      return "Path not found";
  }
  // With no default case above, a compiler can warn when an enumerator lacks a text. A number cast
  // from outside the list, say 99, ends up here.
  return "Unprintable error";
}

// The view is copied into a std::string because std::runtime_error takes no string_view.
Failure::Failure(ErrorNumber number)
    : std::runtime_error(std::string(errorMessage(number))), number_(number) {}

}  // namespace kunnat::runtime
