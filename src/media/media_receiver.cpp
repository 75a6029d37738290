#include "media/media_receiver.h"

#include <sys/socket.h>

#include <system_error>
#include <utility>

#include "base/log.h"
#include "base/thread_name.h"

namespace pocketeye {

CMediaReceiver::CMediaReceiver(uint32_t receiveTimeoutMs) : reader_(receiveTimeoutMs) {}

CMediaReceiver::~CMediaReceiver() {
  // Shutting down rather than closing wakes the thread without letting the descriptor be
  // reused while the thread still holds it; the socket closes once the thread has gone.
  if (socket_.isOpen()) ::shutdown(socket_.handle(), SHUT_RDWR);
  stop();
}

void CMediaReceiver::attach(int handle) {
  socket_.attach(handle);
}

void CMediaReceiver::setHost(const std::string& host) {
  host_ = host;
}

void CMediaReceiver::setSessionNumber(uint32_t number) {
  sessionNumber_ = number;
}

uint32_t CMediaReceiver::sessionNumber() const {
  return sessionNumber_.load();
}

void CMediaReceiver::setPacketHandler(PacketHandler handler) {
  handler_ = std::move(handler);
}

void CMediaReceiver::setHeaderFraming() {
  headerFraming_ = true;
}

void CMediaReceiver::stop() {
  stopping_.signal();
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
  stopping_.clear();  // a thread started later waits for packets again
}

Outcome<void> CMediaReceiver::startReading() {
  try {
    start();
    return {};
  } catch (const std::system_error& error) {
    Failure failure = Failure::of(Failure::Kind::kLocal, "start the media receiver", error.what());
    failure.systemError = error.code().value();
    markBroken(failure);
    return failure;
  }
}

bool CMediaReceiver::isBroken() {
  return broken_.isSet();
}

bool CMediaReceiver::takeBreakNotice() {
  return breakNotice_.isSet();
}

void CMediaReceiver::signalBreakNotice() {
  breakNotice_.set();
}

bool CMediaReceiver::hasMedia() const {
  return mediaSeen_.load();
}

uint32_t CMediaReceiver::run() {
  nameThisThread("media receiver");
  if (headerFraming_) reader_.renewPayloadBuffer();
  ackPending_ = true;
  while (!stopRequested()) {
    if (broken_.isSet() || (!readAhead_.holdsBytes() && !socket_.waitReadableOrWoken(stopping_))) {
      // Nothing more to read, or a stop is on its way.
      waitCommand();
    } else {
      // Silence between packets is no failure; only what happens inside a packet is.
      receiveOrBreak();
    }
  }
  reader_.releasePayloadBuffer();
  replyCommand(0);
  return 0;
}

bool CMediaReceiver::stopRequested() {
  int32_t command = 0;
  if (!peekCommand(&command)) return false;
  if (command == kStopCommand) return true;
  // Nothing else is ever sent; answering keeps a stray sender from hanging.
  replyCommand(0);
  return false;
}

void CMediaReceiver::receiveOrBreak() {
  if (const Outcome<void> received = receivePacket(); !received) markBroken(received.failure());
}

Outcome<void> CMediaReceiver::receivePacket() {
  Outcome<MediaPacket> packet = reader_.read(readAhead_, headerFraming_);
  if (!packet) return std::move(packet).failure();
  handOn(*packet);
  return acknowledgeFirstPacket();
}

void CMediaReceiver::handOn(const MediaPacket& packet) {
  if (!packet.isDescription()) mediaSeen_ = true;
  if (handler_) handler_(packet);
}

Outcome<void> CMediaReceiver::acknowledgeFirstPacket() {
  if (!ackPending_) return {};
  ackPending_ = false;
  return socket_.sendAll(kAckFirstPacket);
}

void CMediaReceiver::markBroken(const Failure& failure) {
  logInfo("media", "media connection of stream session ", sessionNumber_.load(), " from ", host_,
          " broke: ", failure.describe());
  broken_.set();
  breakNotice_.set();
}

}  // namespace pocketeye
