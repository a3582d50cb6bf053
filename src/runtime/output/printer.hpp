// SPDX-License-Identifier: GPL-3.0-or-later
// The line printer "LPT1:" as an output device: the printer byte rules and its line position,
// which belongs to the printer and outlives every channel. How the bytes reach a real printer is
// a PrinterPort's business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/failure.hpp"
#include "runtime/output/output_device.hpp"

namespace kunnat::runtime {

// A printer failure that also carries the system's or the spooler's own word on it, for the
// report at the end of the run; the screen shows only the error number's message.
class PrinterFailure : public Failure {
 public:
  PrinterFailure(ErrorNumber number, std::string reason)
      : Failure(number), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// One open connection to the printer. Every call may throw Failure (24, 25, 27, 57, 68).
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void send(std::uint8_t byte) = 0;
  // The user has put in new paper: what follows starts a new page. A raw printer has no use for
  // it; the paper is changed by hand and nothing is sent.
  virtual void paperChanged() {}
  // Whether each new page is paper the user puts in by hand, so the sheet pauses for it: not
  // where the pages go to one document (a spooler job, a PDF file).
  virtual bool paperByHand() const { return true; }
  // The title of what is printed, for a port that labels its output.
  virtual void setTitle(const Text& /*title*/) {}
  // Finishes the output (a spooler submits its job here); may fail like send.
  virtual void close() = 0;
  // Ends output that was cut short by a fault or an exception. Bytes already sent stay sent; a
  // port that holds its output until the end may drop it instead of finishing half of it.
  virtual void abandon() { close(); }
};

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // Failure 68 "Device unavailable" when there is no printer device.
  virtual std::unique_ptr<PrinterPort> open() = 0;
  // At the end of the run, once no channel is open: what the back end still owes the output it
  // closed (a spooler tries once more to cancel a job it gave up on), and what the user should
  // hear of that output besides its faults, one reason a line. Throws no Failure.
  virtual std::vector<std::string> finish() { return {}; }
};

class Printer : public OutputDevice {
 public:
  explicit Printer(PrinterBackend& backend) : backend_(backend) {}

  int position() const override { return linePosition_; }
  int width() const override { return lineWidth; }
  // Failure 52 while no channel is open.
  void endLine() override;
  void putByte(std::uint8_t byte) override;

  // Failure 55 when the channel is in use, 68 when there is no printer device. Sends nothing.
  void openPrinter(int channel);
  // Sends nothing; a channel that is not open is passed over. May fail when the port's close fails,
  // and the channel is closed all the same.
  void closePrinter(int channel);
  // As closePrinter, for output cut short: see PrinterPort::abandon.
  void abandonPrinter(int channel);
  bool isOpen() const { return port_ != nullptr; }

  // Failure 52 while no channel is open; sends nothing.
  void paperChanged();
  void setTitle(const Text& title);
  // As the open port says; true while no channel is open.
  bool paperByHand() const { return !port_ || port_->paperByHand(); }

 private:
  void send(std::uint8_t byte);

  PrinterBackend& backend_;
  std::unique_ptr<PrinterPort> port_;
  int channel_ = 0;
  int linePosition_ = 0;
};

}  // namespace kunnat::runtime
