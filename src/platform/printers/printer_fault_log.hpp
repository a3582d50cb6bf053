// SPDX-License-Identifier: GPL-3.0-or-later
// Every printer fault of the run, with the printer's name and the system's or the spooler's own
// reason, kept for standard error once the terminal is given back: the screen shows only the
// error's fixed message. It passes every call and every failure through unchanged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/output/printer.hpp"

namespace kunnat::platform {

class PrinterFaultLog : public runtime::PrinterBackend {
 public:
  // `printer` is the printer as the user named it.
  PrinterFaultLog(std::unique_ptr<runtime::PrinterBackend> backend, std::string printer);

  std::unique_ptr<runtime::PrinterPort> open() override;

  // One line a fault, in the order they came: "printer NAME: REASON".
  const std::vector<std::string>& faults() const { return faults_; }
  void record(const runtime::Failure& failure);

 private:
  std::unique_ptr<runtime::PrinterBackend> backend_;
  std::string printer_;
  std::vector<std::string> faults_;
};

}  // namespace kunnat::platform
