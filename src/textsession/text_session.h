#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "base/worker_thread.h"
#include "gfx/font_service.h"
#include "net/tcp_socket.h"
#include "net/wake_signal.h"
#include "protocol/text_session_link.h"
#include "textsession/osd_style.h"
#include "textsession/osd_style_settings.h"
#include "textsession/seconds_clock.h"
#include "textsession/text_message.h"
#include "textsession/transaction_text.h"
#include "textsession/transaction_texts.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// The recorder's push channel on the login connection: keeps it alive, answers what needs an
// answer, keeps the transaction texts and the overlay style, and posts kick, lost-connection
// and event notices to the notification window. One serves every connection of its owner's
// session controller, starting afresh at each connect.
class CTextSession : public CTcpSocket, public CWorkerThread, public TextSessionLink {
 public:
  static constexpr std::string_view kProtocolToken = "ZATEXTSESSION/1.0";

  // Posted to the notification window: UM_KICKED and UM_SHOW_PAGES (program_messages.h).
  static constexpr int32_t kNoticeNoKeepAliveAnswer = 3;
  static constexpr int32_t kNoticeConnectionLost = 5;
  static constexpr int32_t kFirstPageEvent = 100;
  static constexpr int32_t kLastPageEvent = 103;
  static constexpr int32_t kNoServerSlot = -1;

  static constexpr int64_t kKeepAliveAfterSeconds = 59;  // sent once more than this has passed
  static constexpr int64_t kKeepAliveAnswerLimitSeconds = 180;
  static constexpr uint32_t kReceiveTimeoutMs = 5000;  // per byte of a header, per body read
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr int32_t kStopCommand = 0;
  // A send the recorder does not take within this time ends the session as a lost connection.
  static constexpr uint32_t kSendTimeoutMs = CTcpSocket::kSendTimeoutMs;

  // The font service must outlive the session.
  explicit CTextSession(const CFontService& fonts, SecondsClock clock = steadySeconds,
                        uint32_t sendTimeoutMs = kSendTimeoutMs);
  ~CTextSession() override;

  void startAfresh() override;
  ThreadState textThreadState() override;
  // Closes the connection and stops the thread; nothing is posted while it does.
  void resetTextSession() override;
  // Only while no thread runs (never run, or reset).
  void takeOverConnection(int handle) override;
  void setServerSlot(int32_t slot) override;
  // The text channel's own logout, then resetTextSession; true when the logout was sent. It
  // never waits behind a send of the thread that the recorder does not take: that send ends,
  // and the connection, out of step, carries no logout.
  bool textLogout() override;

  void setNotificationWindow(WindowHandle window);

  // Copies for any thread.
  std::vector<TransactionText> transactionTexts() const;
  // The camera's record; none before its first transaction.
  std::optional<TransactionText> transactionText(uint32_t cameraId) const;
  OsdStyleSettings overlayStyle() const;

 protected:
  uint32_t run() override;

 private:
  enum class AckResult { kOk, kFail };
  // kStuck: the recorder did not take the message in time, or a logout ended the wait; the
  // connection may hold part of it and is broken for good.
  enum class SendOutcome { kSent, kFailed, kStuck };
  using MessageHandlerMethod = void (CTextSession::*)(const TextMessage& message);
  struct Method {
    std::string_view name;
    MessageHandlerMethod handle;
  };

  bool stopRequested();
  void waitForStop();

  // Waits for the next message until the next keep-alive, answer limit or expiry is due, and
  // handles it; false when the connection ended.
  bool receiveMessage(int64_t now);
  // Milliseconds until the first of those is due, at least one second's worth: the clock counts
  // whole seconds.
  uint32_t msUntilNextDue(int64_t now) const;
  Outcome<TextMessage> readMessage();
  Outcome<std::string> readBody(int32_t length);
  void handleMessage(const TextMessage& message);

  void onTextTransaction(const TextMessage& message);
  void onTextOsdInfo(const TextMessage& message);
  void onAck(const TextMessage& message);
  void onEventActionInfo(const TextMessage& message);
  void onKickByServer(const TextMessage& message);
  void onIgnored(const TextMessage& message);

  bool applyOsdInfo(std::string_view headers);
  // False when the connection broke on it.
  bool sendKeepAlive(int64_t now);
  void sendAck(AckResult result, std::string_view body);
  // A send of the worker thread, which a logout may end.
  SendOutcome sendFromThread(std::string_view text);
  SendOutcome sendMessage(std::string_view text);
  bool connectionBroken();
  void post(uint32_t message, intptr_t wParam, intptr_t lParam);
  void postNotice(int32_t code);

  static const std::vector<Method>& methods();

  const CFontService& fonts_;
  const SecondsClock clock_;
  const uint32_t sendTimeoutMs_;

  std::atomic<ThreadState> threadState_{ThreadState::kNeverRun};
  std::atomic<int32_t> serverSlot_{kNoServerSlot};
  std::atomic<WindowHandle> notificationWindow_{};
  // Set while resetTextSession ends the thread: what the thread sees then is our own doing.
  std::atomic<bool> stopping_{false};

  // Set by the hand-over before the thread starts; from then on the worker thread's only.
  int64_t lastKeepAliveSent_ = 0;
  int64_t lastKeepAliveAnswered_ = 0;

  // Serialises writes on the connection: the logout is sent from another thread than the
  // keep-alives and acknowledgements.
  Mutex sendMutex_;
  bool broken_ GUARDED_BY(sendMutex_) = false;
  // Signalled by a logout: ends a send of the worker thread that waits for room.
  WakeSignal logoutWake_;

  CTransactionTexts transactions_;  // has its own lock

  mutable Mutex styleMutex_;
  std::optional<COsdStyle> style_ GUARDED_BY(styleMutex_);  // always made
};

}  // namespace pocketeye
