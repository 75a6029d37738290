#include "textsession/text_session.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "base/code_page.h"
#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "net/cancel_scope.h"
#include "net/socket_error.h"
#include "protocol/framing.h"
#include "textsession/transaction_update.h"
#include "windowing/message_queue.h"
#include "windowing/program_messages.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLogTag = "textsession";
constexpr int64_t kMsPerSecond = 1000;
constexpr std::string_view kLineTerminator = "\r\n";
constexpr std::string_view kKeepAliveAnswered = "200 OK";
constexpr std::string_view kKeepAliveMethod = "KEEPALIVE";
constexpr std::string_view kOsdInfoMethod = "TEXTOSDINFO";
constexpr std::string_view kWrongProtocolVersion = "WRONGPROTOCOLVERSION";
constexpr std::string_view kWrongMethod = "WRONGMETHOD";

std::string keepAliveText() {
  return std::string(kKeepAliveMethod) + " " + std::string(CTextSession::kProtocolToken) +
         " \r\nContent-Length:0\r\n\r\n";
}

std::string logoutText() {
  return "USERLOGOUT " + std::string(CTextSession::kProtocolToken) + "\r\nContent-Length:0\r\n\r\n";
}

// A COLORREF travels as the decimal text of its value; no number gives 0.
uint32_t colourOf(std::string_view text) {
  return static_cast<uint32_t>(parseDecimalInt(text).value_or(0));
}

}  // namespace

CTextSession::CTextSession(const CFontService& fonts, SecondsClock clock, uint32_t sendTimeoutMs)
    : fonts_(fonts),
      clock_(std::move(clock)),
      sendTimeoutMs_(sendTimeoutMs),
      style_(std::in_place, fonts) {}

CTextSession::~CTextSession() {
  resetTextSession();
}

void CTextSession::startAfresh() {
  resetTextSession();
  transactions_.clear();
  MutexLock lock(styleMutex_);
  style_.emplace(fonts_);
}

TextSessionHandOver::ThreadState CTextSession::textThreadState() {
  return threadState_.load();
}

void CTextSession::resetTextSession() {
  stopping_ = true;
  // Shutting the connection down, rather than closing it under the thread, wakes a thread that
  // waits on it without letting the descriptor be reused while the thread still holds it.
  if (isOpen()) ::shutdown(handle(), SHUT_RDWR);
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
  close();
  threadState_ = ThreadState::kNeverRun;
  logoutWake_.clear();
  stopping_ = false;
}

void CTextSession::takeOverConnection(int handle) {
  attach(handle);
  {
    MutexLock lock(sendMutex_);
    broken_ = false;
  }
  // Counted from the hand-over rather than from whenever the new thread first runs.
  lastKeepAliveSent_ = lastKeepAliveAnswered_ = clock_();
  threadState_ = ThreadState::kRunning;
  start();
}

void CTextSession::setServerSlot(int32_t slot) {
  serverSlot_ = slot;
}

bool CTextSession::textLogout() {
  // What the thread sees from here on is our own doing.
  stopping_ = true;
  logoutWake_.signal();
  const bool sent = sendMessage(logoutText()) == SendOutcome::kSent;
  resetTextSession();
  return sent;
}

void CTextSession::setNotificationWindow(WindowHandle window) {
  notificationWindow_ = window;
}

std::vector<TransactionText> CTextSession::transactionTexts() const {
  return transactions_.copy();
}

std::optional<TransactionText> CTextSession::transactionText(uint32_t cameraId) const {
  return transactions_.find(cameraId);
}

OsdStyleSettings CTextSession::overlayStyle() const {
  MutexLock lock(styleMutex_);
  return style_->settings();
}

uint32_t CTextSession::run() {
  nameThisThread("text session");
  while (!stopRequested()) {
    const int64_t now = clock_();
    transactions_.expire(now);
    if (now - lastKeepAliveSent_ > kKeepAliveAfterSeconds && !sendKeepAlive(now)) break;
    if (now - lastKeepAliveAnswered_ >= kKeepAliveAnswerLimitSeconds) {
      logInfo(kLogTag, "no keep-alive answered for ", kKeepAliveAnswerLimitSeconds, " s");
      postNotice(kNoticeNoKeepAliveAnswer);
      break;
    }
    if (!receiveMessage(now) || connectionBroken()) break;
  }
  threadState_ = ThreadState::kEnded;
  waitForStop();
  return 0;
}

bool CTextSession::stopRequested() {
  int32_t command = 0;
  if (!peekCommand(&command)) return false;
  if (command == kStopCommand) return true;
  // No other command means anything here; answering it at once keeps its sender from hanging.
  replyCommand(0);
  return false;
}

void CTextSession::waitForStop() {
  while (waitCommand() != kStopCommand)
    replyCommand(0);
  replyCommand(0);
}

uint32_t CTextSession::msUntilNextDue(int64_t now) const {
  int64_t due = std::min(lastKeepAliveSent_ + kKeepAliveAfterSeconds + 1,
                         lastKeepAliveAnswered_ + kKeepAliveAnswerLimitSeconds);
  if (const auto expiry = transactions_.nextExpiry()) due = std::min(due, *expiry);
  return static_cast<uint32_t>(std::max<int64_t>(due - now, 1) * kMsPerSecond);
}

// The wait is the socket's own: a message wakes it, and so does the reset's shutdown.
bool CTextSession::receiveMessage(int64_t now) {
  if (!waitReadable(msUntilNextDue(now))) return true;
  const Outcome<TextMessage> message = readMessage();
  if (!message) {
    if (!stopping_) logInfo(kLogTag, "connection lost: ", message.failure().describe());
    postNotice(kNoticeConnectionLost);
    return false;
  }
  if (message->contentLength != TextMessage::kNoContentLength) handleMessage(*message);
  return true;
}

Outcome<TextMessage> CTextSession::readMessage() {
  Outcome<std::string> firstLine = readHeaderBlock(*this, kLineTerminator, kReceiveTimeoutMs);
  if (!firstLine) return std::move(firstLine).failure();
  TextMessage message = TextMessage::withFirstLine(*firstLine);
  Outcome<std::string> headers = readHeaderBlock(*this, kHeaderTerminator, kReceiveTimeoutMs);
  if (!headers) return std::move(headers).failure();
  message.headers = std::move(*headers);
  headerInt(message.headers, "Content-Length:", message.contentLength);
  if (message.contentLength <= 0) return message;
  Outcome<std::string> body = readBody(message.contentLength);
  if (!body) return std::move(body).failure();
  message.body = std::move(*body);
  return message;
}

Outcome<std::string> CTextSession::readBody(int32_t length) {
  const auto size = static_cast<std::size_t>(length);
  if (size > kMaxBodyBytes) return brokenAnswer("text session message body too large");
  std::string bytes(size, '\0');
  if (Outcome<void> read = receiveExact(
          std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), kReceiveTimeoutMs);
      !read) {
    return std::move(read).failure();
  }
  return fromDeviceText(bytes);
}

const std::vector<CTextSession::Method>& CTextSession::methods() {
  static const std::vector<Method> table = {
      {"TEXTTRANSACTION", &CTextSession::onTextTransaction},
      {kOsdInfoMethod, &CTextSession::onTextOsdInfo},
      {"ACK", &CTextSession::onAck},
      {"EVENTACTIONINFO", &CTextSession::onEventActionInfo},
      {"KICKBYSERVER", &CTextSession::onKickByServer},
      {"TEXTCONNECTDATA", &CTextSession::onIgnored},
      {"PROFILEINFO", &CTextSession::onIgnored},
  };
  return table;
}

void CTextSession::handleMessage(const TextMessage& message) {
  if (message.version != kProtocolToken) {
    sendAck(AckResult::kFail, kWrongProtocolVersion);
    return;
  }
  for (const Method& method : methods()) {
    if (method.name == message.method) {
      (this->*method.handle)(message);
      return;
    }
  }
  sendAck(AckResult::kFail, kWrongMethod);
}

void CTextSession::onTextTransaction(const TextMessage& message) {
  transactions_.update(TransactionUpdate::fromMessage(message.headers, message.body), clock_());
}

void CTextSession::onTextOsdInfo(const TextMessage& message) {
  sendAck(applyOsdInfo(message.headers) ? AckResult::kOk : AckResult::kFail, kOsdInfoMethod);
}

void CTextSession::onAck(const TextMessage& message) {
  if (message.firstLine.find(kKeepAliveAnswered) != std::string::npos &&
      message.body == kKeepAliveMethod) {
    lastKeepAliveAnswered_ = clock_();
  }
}

void CTextSession::onEventActionInfo(const TextMessage& message) {
  int32_t eventType = 0;
  uint32_t enabled = 0;
  headerInt(message.headers, "EventType:", eventType);
  headerUInt(message.headers, "EventEnable:", enabled);
  if (eventType >= kFirstPageEvent && eventType <= kLastPageEvent && enabled != 0) {
    post(UM_SHOW_PAGES, eventType, serverSlot_);
  }
}

void CTextSession::onKickByServer(const TextMessage& message) {
  int32_t reason = 0;
  headerInt(message.headers, "KickReason:", reason);
  logInfo(kLogTag, "kicked by the recorder, reason ", reason);
  postNotice(reason);
}

void CTextSession::onIgnored(const TextMessage& /*message*/) {}

bool CTextSession::applyOsdInfo(std::string_view headers) {
  std::string name;
  int32_t size = 0;
  int32_t bold = 0;
  int32_t italic = 0;
  int32_t edge = 0;
  std::string textColour;
  std::string backgroundColour;
  int32_t opacity = 0;
  headerToken(headers, "Font-Name:", name);
  headerInt(headers, "Font-Size:", size);
  headerInt(headers, "Is-Bold:", bold);
  headerInt(headers, "Is-Italic:", italic);
  headerInt(headers, "Is-Edge:", edge);
  headerToken(headers, "Font-Color:", textColour);
  headerToken(headers, "BG-Color:", backgroundColour);
  headerInt(headers, "BG-Opacity:", opacity);

  MutexLock lock(styleMutex_);
  const bool fontAccepted = style_->applyFont(name, size, bold, italic, edge, 0);
  style_->setTextColour(colourOf(textColour));
  style_->setBackgroundColour(colourOf(backgroundColour));
  style_->setOpacity(opacity);
  return fontAccepted;
}

// A keep-alive that fails goes on to the receive, which finds out what happened; one that the
// recorder does not take has left the connection out of step.
bool CTextSession::sendKeepAlive(int64_t now) {
  lastKeepAliveSent_ = now;
  const SendOutcome outcome = sendFromThread(keepAliveText());
  if (outcome != SendOutcome::kSent) {
    logInfo(kLogTag, "the keep-alive could not be sent");
    postNotice(kNoticeNoKeepAliveAnswer);
  }
  return outcome != SendOutcome::kStuck;
}

// Other send errors are ignored: the next receive sees a connection that broke.
void CTextSession::sendAck(AckResult result, std::string_view body) {
  const std::string deviceBody = toDeviceText(body);
  const SendOutcome outcome = sendFromThread(
      "ACK " + std::string(kProtocolToken) + (result == AckResult::kOk ? " 200 OK" : " 606 FAIL") +
      "\r\nContent-Length:" + std::to_string(deviceBody.size()) + "\r\n\r\n" + std::string(body));
  if (outcome == SendOutcome::kStuck) {
    if (!stopping_) logInfo(kLogTag, "connection lost: the recorder stopped reading");
    postNotice(kNoticeConnectionLost);
  }
}

CTextSession::SendOutcome CTextSession::sendFromThread(std::string_view text) {
  const CCancelScope endedByLogout(logoutWake_.handle());
  return sendMessage(text);
}

CTextSession::SendOutcome CTextSession::sendMessage(std::string_view text) {
  MutexLock lock(sendMutex_);
  if (broken_) return SendOutcome::kStuck;
  const Outcome<void> sent = sendText(text, sendTimeoutMs_);
  if (sent) return SendOutcome::kSent;
  const int error = sent.failure().systemError;
  if (error != ETIMEDOUT && error != ECANCELED) return SendOutcome::kFailed;
  broken_ = true;
  return SendOutcome::kStuck;
}

bool CTextSession::connectionBroken() {
  MutexLock lock(sendMutex_);
  return broken_;
}

void CTextSession::post(uint32_t message, intptr_t wParam, intptr_t lParam) {
  const WindowHandle window = notificationWindow_.load();
  if (!window || serverSlot_ == kNoServerSlot || stopping_) return;
  PostMessage(window, message, static_cast<uintptr_t>(wParam), lParam);
}

void CTextSession::postNotice(int32_t code) {
  post(UM_KICKED, serverSlot_, code);
}

}  // namespace pocketeye
