// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/output/printer.hpp"

#include "runtime/failure.hpp"
#include "runtime/text/control_bytes.hpp"

namespace kunnat::runtime {

namespace {

using controlByte::backspace;
using controlByte::carriageReturn;
using controlByte::lineFeed;

}  // namespace

void Printer::send(std::uint8_t byte) {
  if (!port_) throw Failure(ErrorNumber::badFileNameOrNumber);
  port_->send(byte);
}

void Printer::endLine() {
  send(carriageReturn);
  // The position counts from the last CR sent, so a fault on the LF leaves the line started.
  linePosition_ = 0;
  send(lineFeed);
}

void Printer::putByte(std::uint8_t byte) {
  if (byte >= controlByte::space) {
    send(byte);
    if (++linePosition_ == width()) endLine();
  } else if (byte == carriageReturn) {
    endLine();
  } else {
    send(byte);
    if (byte == backspace && linePosition_ > 0) --linePosition_;
  }
}

void Printer::openPrinter(int channel) {
  // One printer, one connection: a second open while it is in use is refused like a busy channel.
  if (port_) throw Failure(ErrorNumber::fileAlreadyOpen);
  port_ = backend_.open();
  channel_ = channel;
}

void Printer::closePrinter(int channel) {
  if (!port_ || channel != channel_) return;
  const std::unique_ptr<PrinterPort> port = std::move(port_);
  port->close();
}

void Printer::abandonPrinter(int channel) {
  if (!port_ || channel != channel_) return;
  const std::unique_ptr<PrinterPort> port = std::move(port_);
  port->abandon();
}

void Printer::paperChanged() {
  if (!port_) throw Failure(ErrorNumber::badFileNameOrNumber);
  port_->paperChanged();
}

void Printer::setTitle(const Text& title) {
  if (!port_) throw Failure(ErrorNumber::badFileNameOrNumber);
  port_->setTitle(title);
}

}  // namespace kunnat::runtime
