#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "call_log.h"
#include "fake_recorder.h"
#include "fake_text_session.h"
#include "protocol/result_codes.h"
#include "protocol/session_controller.h"

namespace pocketeye::testing {

inline const PasswordKey kKey = *PasswordKey::fromText("TestKey12345");
inline constexpr const char* kGuid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

// A Harrier before 3.2: packed camera texts, no profiles, a text channel.
inline constexpr const char* kHarrier31Login =
    "ZASP/1.0 200 OK\r\n"
    "Server-Type: Harrier\r\n"
    "User-Valid: 1\r\n"
    "User-Session-No: 77\r\n"
    "Channel-Numbers: 1,2,3\r\n"
    "Camera-Names: A,:::,C\r\n"
    "Camera-Models: M1,M2,M3\r\n"
    "Camera-PTZs: 0,1,0\r\n"
    "Camera-ID: 11,12,13\r\n"
    "HasTextSession: 1\r\n"
    "Allow-Channels: 16\r\n"
    "IO-Control: 0\r\n"
    "EMap: 0\r\n"
    "Version: 3, 1, 0, 0\r\n"
    "\r\n";

inline std::string version2Login(const std::string& type, const std::string& version) {
  return "ZASP/2.0 200 OK\r\n"
         "Server-Type: " +
         type +
         "\r\n"
         "User-Valid: 1\r\n"
         "User-Session-No: 4000000000\r\n"
         "Camera-Count: 2\r\n"
         "Channel-Numbers_0: 0\r\nCamera-ID_0: 101\r\nCamera-Type_0: 3\r\n"
         "Camera-Names_0: Door\r\nCamera-Models_0: D1\r\nCamera-PTZs_0: 1\r\n"
         "Channel-Numbers_1: 1\r\nCamera-ID_1: 102\r\nCamera-Type_1: 0\r\n"
         "Camera-Names_1: Yard\r\nCamera-Models_1: Y1\r\nCamera-PTZs_1: 0\r\n"
         "HasTextSession: 1\r\n"
         "Version: " +
         version + "\r\n\r\n";
}

inline const std::string kHarrier32Login = version2Login("Harrier", "3, 2, 0, 0");

// Door (type 3) is offered H.264; Yard (type 0) only Normal, which does not suit it.
inline const std::string kProfilesAnswer =
    answerWithBody("ZASP/2.0 200 OK\r\n", "",
                   "Device-Count: 2\r\n"
                   "Profile-Count_0: 2\r\nDevice-ID_0: 101\r\n"
                   "Profile-Name_0_0: Original\r\nProfile-Name_0_1: H.264\r\n"
                   "Profile-Count_1: 1\r\nDevice-ID_1: 102\r\nProfile-Name_1_0: Normal\r\n");

inline constexpr const char* kIoDevicesAnswer =
    "ZASP/1.0 200 OK\r\n"
    "Device-Count: 2\r\n"
    "Device-Name: DIO1;DIO2\r\n"
    "Pin-Number: 2:2;0:0\r\n"
    "Pin-Name: Door:Window:Siren:Lamp\r\n"
    "Pin-DO-Access: 01\r\n"
    "Device-ID: 1:2:3:4\r\n"
    "Module-ID: 7;8\r\n"
    "\r\n";

// A session controller lent a fake text session, and a recorder that answers the connect.
class SessionFixture : public ::testing::Test {
 protected:
  SessionFixture() {
    recorder->answer("GETPROFILES", kProfilesAnswer);
    recorder->answer("QUERYIODEV", kIoDevicesAnswer);
    recorder->answer("USERLOGOUT", "ZASP/1.0 200 OK\r\n\r\n");
  }

  // The connect's result code.
  int32_t connectTo(const std::string& loginAnswer, std::optional<PasswordKey> key = kKey) {
    recorder->answer("USERLOGIN", loginAnswer);
    controller->prepare("127.0.0.1", recorder->port(), "admin", "secret", key);
    return loginResult(controller->connect());
  }

  CCamera& camera(std::size_t index) {
    CCamera* found = controller->camera(index);
    if (found == nullptr) throw std::logic_error("no such camera");
    return *found;
  }

  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  std::unique_ptr<FakeRecorder> recorder = std::make_unique<FakeRecorder>(log);
  FakeTextSession textSession{log};
  std::unique_ptr<CSessionController> controller =
      std::make_unique<CSessionController>(kGuid, &textSession);
};

}  // namespace pocketeye::testing
