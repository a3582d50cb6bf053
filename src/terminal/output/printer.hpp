// The line printer "LPT1:" as an output device: the printer byte rules and its line position,
// which belongs to the printer and outlives every channel. How the bytes reach a real printer is
// a PrinterPort's business.
#pragma once

#include <cstdint>
#include <memory>

#include "terminal/output/output_device.hpp"

namespace kunnat::terminal {

// One open connection to the printer. Every call may throw Failure (24, 25, 27, 57, 68).
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual void send(std::uint8_t byte) = 0;
  // Finishes the output (a spooler submits its job here); may fail like send.
  virtual void close() = 0;
};

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // Failure 68 "Device unavailable" when there is no printer device.
  virtual std::unique_ptr<PrinterPort> open() = 0;
};

class Printer : public OutputDevice {
 public:
  explicit Printer(PrinterBackend& backend) : backend_(backend) {}

  int position() const override { return linePosition_; }
  int width() const override { return 80; }
  // Failure 52 while no channel is open.
  void endLine() override;
  void putByte(std::uint8_t byte) override;

  // Failure 55 when the channel is in use, 68 when there is no printer device. Sends nothing.
  void openPrinter(int channel);
  // Sends nothing; a channel that is not open is passed over. May fail when the port's close fails,
  // and the channel is closed all the same.
  void closePrinter(int channel);
  bool isOpen() const { return port_ != nullptr; }

 private:
  void send(std::uint8_t byte);

  PrinterBackend& backend_;
  std::unique_ptr<PrinterPort> port_;
  int channel_ = 0;
  int linePosition_ = 0;
};

}  // namespace kunnat::terminal
