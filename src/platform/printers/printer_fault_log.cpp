// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/printer_fault_log.hpp"

#include <utility>

namespace kunnat::platform {

using runtime::errorMessage;
using runtime::Failure;
using runtime::PrinterBackend;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

class LoggedPort final : public PrinterPort {
 public:
  LoggedPort(std::unique_ptr<PrinterPort> port, PrinterFaultLog& log)
      : port_(std::move(port)), log_(log) {}

  void send(std::uint8_t byte) override {
    logged([&] { port_->send(byte); });
  }
  void paperChanged() override {
    logged([&] { port_->paperChanged(); });
  }
  void setTitle(const Text& title) override {
    logged([&] { port_->setTitle(title); });
  }
  void close() override {
    logged([&] { port_->close(); });
  }
  void abandon() override {
    logged([&] { port_->abandon(); });
  }

 private:
  template <class Call>
  void logged(Call&& call) {
    try {
      call();
    } catch (const Failure& failure) {
      log_.record(failure);
      throw;
    }
  }

  std::unique_ptr<PrinterPort> port_;
  PrinterFaultLog& log_;
};

}  // namespace

PrinterFaultLog::PrinterFaultLog(std::unique_ptr<PrinterBackend> backend, std::string printer)
    : backend_(std::move(backend)), printer_(std::move(printer)) {}

std::unique_ptr<PrinterPort> PrinterFaultLog::open() {
  try {
    return std::make_unique<LoggedPort>(backend_->open(), *this);
  } catch (const Failure& failure) {
    record(failure);
    throw;
  }
}

void PrinterFaultLog::record(const Failure& failure) {
  const auto* printerFailure = dynamic_cast<const PrinterFailure*>(&failure);
  const std::string reason = printerFailure != nullptr && !printerFailure->reason().empty()
                                 ? printerFailure->reason()
                                 : std::string(errorMessage(failure.number()));
  faults_.push_back("printer " + printer_ + ": " + reason);
}

}  // namespace kunnat::platform
