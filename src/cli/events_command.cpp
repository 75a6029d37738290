#include "cli/events_command.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>

#include "base/command_line.h"
#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "textsession/kick_notice.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {

namespace {

constexpr uint32_t kPollMs = 100;

// Prints the messages the text session posts to its notification window.
class NoticePrinter : public MessageHandler {
 public:
  explicit NoticePrinter(std::ostream& out) : out_(out) {}

  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    if (message == UM_KICKED) {
      const auto code = static_cast<int32_t>(lParam);
      out_ << nlohmann::json{{"message", "UM_KICKED"},
                             {"code", code},
                             {"text", kickNoticeText(code)}}
           << std::endl;
      sessionEnded_ = true;
    } else if (message == UM_SHOW_PAGES) {
      out_ << nlohmann::json{{"message", "UM_SHOW_PAGES"}, {"eventType", wParam}} << std::endl;
    }
    return 0;
  }

  bool sessionEnded() const { return sessionEnded_; }

 private:
  std::ostream& out_;
  bool sessionEnded_ = false;
};

// Prints the transaction texts and the overlay style whenever they differ from last time.
class ChangePrinter {
 public:
  explicit ChangePrinter(std::ostream& out) : out_(out) {}

  void printChanges(const CTextSession& textSession) {
    const std::vector<TransactionText> transactions = textSession.transactionTexts();
    for (const TransactionText& transaction : transactions) {
      if (!contains(transaction)) {
        out_ << nlohmann::json{{"transaction", transactionJson(transaction)}} << std::endl;
      }
    }
    transactions_ = transactions;
    const OsdStyleSettings style = textSession.overlayStyle();
    if (style != style_) {
      out_ << nlohmann::json{{"osdStyle", osdStyleJson(style)}} << std::endl;
      style_ = style;
    }
  }

 private:
  bool contains(const TransactionText& transaction) const {
    return std::find(transactions_.begin(), transactions_.end(), transaction) !=
           transactions_.end();
  }

  std::ostream& out_;
  std::vector<TransactionText> transactions_;
  OsdStyleSettings style_;
};

}  // namespace

CLI::App* CEventsCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("events", tr("prints what the recorder pushes, a line each"));
  command->add_option("--seconds", seconds_, tr("logs out after S seconds (else on Ctrl+C)"))
      ->type_name("S")
      ->check(CCommandLine::wholeNumber(kMaxCount));
  return command;
}

int CEventsCommand::run(const CliContext& context) {
  SignalStop stop;
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;

  CMessageQueue queue;
  NoticePrinter notices(context.out);
  ChangePrinter changes(context.out);
  CTextSession& textSession = session.textSession();
  textSession.setNotificationWindow(queue.createWindow(notices));

  const auto deadline = seconds_
                            ? std::chrono::steady_clock::now() + std::chrono::seconds(*seconds_)
                            : std::chrono::steady_clock::time_point::max();
  while (!notices.sessionEnded() && !stop.requested() &&
         std::chrono::steady_clock::now() < deadline) {
    queue.pumpMessage(kPollMs);
    changes.printChanges(textSession);
  }
  {
    // The stop that ended the loop has been taken: a second one ends a logout that hangs.
    const CCancelScope cancel(stop.handle());
    static_cast<void>(session.controller().logout());
  }
  return notices.sessionEnded() ? kExitSessionEnded : kExitOk;
}

}  // namespace pocketeye
