#pragma once

#include <cstdint>

#include "protocol/request_format.h"

namespace pocketeye::requests {

// The stream requests. The first two fields of each are the stream URL and CSeq. Every answer
// header is read with this time-out per byte, and a DESCRIBE body with it per receive.
inline constexpr uint32_t kStreamAnswerTimeoutMs = 5000;

// The recorders expect this Accept line whatever codec the camera uses.
inline constexpr RequestFormat kDescribe{
    "DESCRIBE", "ZASP/2.0", "DESCRIBE %s ZASP/2.0\r\nCSeq: %d\r\nAccept: application/h264\r\n\r\n",
    kStreamAnswerTimeoutMs};

inline constexpr RequestFormat kSetup{
    "SETUP", "ZASP/2.0",
    "SETUP %s ZASP/2.0\r\nCSeq: %d\r\nUser-Session-No: %u\r\nTransport: TCP\r\n"
    "EnableAudio: %d\r\nEnableVideo: %d\r\nClient-GUID: %s\r\n\r\n",
    kStreamAnswerTimeoutMs};

inline constexpr RequestFormat kPlay{"PLAY", "ZASP/2.0",
                                     "PLAY %s ZASP/2.0\r\nCSeq: %d\r\nSession: %u\r\n\r\n",
                                     kStreamAnswerTimeoutMs};

inline constexpr RequestFormat kEnableAudioVideo{
    "ENABLEAUDIOVIDEO", "ZASP/2.0",
    "ENABLEAUDIOVIDEO %s ZASP/2.0\r\nCSeq: %d\r\nSession: %u\r\nEnableAudio: %d\r\n"
    "EnableVideo: %d\r\n\r\n",
    kStreamAnswerTimeoutMs};

}  // namespace pocketeye::requests
