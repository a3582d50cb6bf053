// SPDX-License-Identifier: GPL-3.0-or-later
// The system's one error type: an error number with its fixed message text.
// Expected failures (a missing file, a printer off line) travel as this; programmer errors are
// asserts.
#pragma once

#include <stdexcept>
#include <string_view>

namespace kunnat::runtime {

enum class ErrorNumber : int {
  illegalFunctionCall = 5,
  deviceTimeout = 24,
  deviceFault = 25,
  outOfPaper = 27,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  inputPastEndOfFile = 62,
  badFileName = 64,
  deviceUnavailable = 68,
  permissionDenied = 70,
  pathFileAccessError = 75,
  pathNotFound = 76,
};

// The fixed message of an error number, for example "File not found" for 53.
std::string_view errorMessage(ErrorNumber number);

// The same in the user's language, for standard error.
const char* translatedErrorMessage(ErrorNumber number);

class Failure : public std::runtime_error {
 public:
  explicit Failure(ErrorNumber number);
  ErrorNumber number() const { return number_; }

 private:
  ErrorNumber number_;
};

}  // namespace kunnat::runtime
