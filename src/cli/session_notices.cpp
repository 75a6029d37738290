/*
 * Receives the text session's kick notice through a message queue of its own and keeps the code
 * until it is asked for. A notice posted after watch() reaches onMessage() when the command's loop
 * calls pump().
 */
#include "cli/session_notices.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "base/translation.h"
#include "textsession/kick_notice.h"
#include "textsession/text_session.h"
#include "windowing/program_messages.h"

namespace pocketeye {

CSessionNotices::~CSessionNotices() {
  unwatch();
}

bool CSessionNotices::isLostChannel(int32_t code) {
  return code == CTextSession::kNoticeNoKeepAliveAnswer ||
         code == CTextSession::kNoticeConnectionLost;
}

void CSessionNotices::unwatch() {
  // The empty window detaches the session from this queue, so the session must still exist here.
  if (textSession_ != nullptr) textSession_->setNotificationWindow({});
  textSession_ = nullptr;
}

void CSessionNotices::forget() {
  unwatch();
  kicked_.reset();
}

void CSessionNotices::watch(CTextSession* textSession) {
  textSession_ = textSession;
  if (textSession_ != nullptr) textSession_->setNotificationWindow(queue_.createWindow(*this));
}

void CSessionNotices::pump(uint32_t timeoutMs) {
  queue_.pumpMessage(timeoutMs);
}

intptr_t CSessionNotices::onMessage(uint32_t message, uintptr_t, intptr_t lParam) {
  // Later notices do not replace the first, until forget() clears it.
  if (message == UM_KICKED && !kicked_) kicked_ = static_cast<int32_t>(lParam);
  return 0;
}

void CSessionNotices::report(std::ostream& out, std::ostream& err) const {
  if (!kicked_) return;
  const std::string text = kickNoticeText(*kicked_);
  // The JSON carries the untranslated text, while err gets the translated one.
  out << nlohmann::json{{"message", "UM_KICKED"}, {"code", *kicked_}, {"text", text}} << std::endl;
  err << "pocketeye-cli: " << trf("the session ended: {0}", tr(text)) << "\n";
}

}  // namespace pocketeye
