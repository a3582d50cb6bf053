// SPDX-License-Identifier: GPL-3.0-or-later
// Every printer fault of the run, with the printer's name and the system's or the spooler's own
// reason, and what the printer tells at the end of the run (a job that waits, a job that may
// still print), kept for standard error once the terminal is given back: the screen shows only the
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
  // The back end's own end of the run; what it tells joins the lines, after the faults.
  std::vector<std::string> finish() override;

  // One line a fault, in the order they came, then what the back end told at its finish:
  // "printer NAME: REASON".
  const std::vector<std::string>& lines() const { return lines_; }
  void record(const runtime::Failure& failure);

 private:
  std::string line(const std::string& reason) const;

  std::unique_ptr<runtime::PrinterBackend> backend_;
  std::string printer_;
  std::vector<std::string> lines_;
};

}  // namespace kunnat::platform
