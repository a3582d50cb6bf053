// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printers/printer_fault_log.hpp"

#include <utility>

#include "runtime/text/messages.hpp"

namespace kunnat::platform {

using runtime::Failure;
using runtime::PrinterBackend;
using runtime::PrinterFailure;
using runtime::PrinterPort;
using runtime::Text;

namespace {

// Wraps the back end's port so that a Failure from a forwarded call is recorded and then goes on
// to the caller. It holds the log by reference, so the log must outlive the ports it opened.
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
  bool paperByHand() const override { return port_->paperByHand(); }
  void close() override {
    logged([&] { port_->close(); });
  }
  void abandon() override {
    logged([&] { port_->abandon(); });
  }

 private:
  // The bare throw passes on the same exception object, so a PrinterFailure keeps its type and
  // reason. Exceptions that are not a Failure pass by unrecorded.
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
    // A failed open yields no LoggedPort to record it, so the catch below does that itself.
    return std::make_unique<LoggedPort>(backend_->open(), *this);
  } catch (const Failure& failure) {
    record(failure);
    throw;
  }
}

// Returns just the lines told by this call, while lines_ keeps them after the faults already
// recorded.
std::vector<std::string> PrinterFaultLog::finish() {
  std::vector<std::string> told;
  for (const std::string& reason : backend_->finish()) told.push_back(line(reason));
  lines_.insert(lines_.end(), told.begin(), told.end());
  return told;
}

void PrinterFaultLog::record(const Failure& failure) {
  // A plain Failure, or a PrinterFailure without a reason, falls back to the translated message of
  // its error number.
  const auto* printerFailure = dynamic_cast<const PrinterFailure*>(&failure);
  lines_.push_back(line(printerFailure != nullptr && !printerFailure->reason().empty()
                            ? printerFailure->reason()
                            : std::string(runtime::translatedErrorMessage(failure.number()))));
}

std::string PrinterFaultLog::line(const std::string& reason) const {
  return runtime::fill(runtime::tr("printer %1$s: %2$s"), {printer_, reason});
}

}  // namespace kunnat::platform
