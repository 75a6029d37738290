#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/outcome.h"
#include "protocol/control_client.h"
#include "protocol/framing.h"
#include "protocol/password_key.h"
#include "protocol/result_codes.h"
#include "protocol/server_description.h"
#include "protocol/text_session_hand_over.h"

namespace pocketeye {

class ByteSource;

inline constexpr uint32_t kLoginConnectTimeoutMs = 7000;
inline constexpr std::size_t kMaxPasswordBytes = 255;
inline constexpr std::size_t kMaxPetrelNameCharacters = 259;
// Larger time-zone blocks than this are not a time-zone record; the login fails on them.
inline constexpr int32_t kMaxTimeZoneBlockBytes = 64 * 1024;

struct LoginRequest {
  std::string sessionUrl;
  std::string userName;
  std::string password;
};

// True when the password, in the device code page, is too long to be sent.
bool passwordTooLong(const std::string& password);

// USERLOGIN, or why the user is not logged in; loginResult gives its code. On a pushed-text
// offer the connection goes to the text session, if any, also when the user is refused.
Outcome<void> userLogin(CControlClient& client, const LoginRequest& login, const PasswordKey& key,
                        ServerDescription& description, TextSessionHandOver* textSession);

// Reads the answer to USERLOGIN whose header block has been read: the status, then the
// description, and the time-zone block from the source. A refused user fails as kRefused with
// the description read; an answer that breaks off or breaks a bound leaves the fields read by
// then filled.
Outcome<void> readLoginAnswer(ByteSource& source, std::string_view headers,
                              ServerDescription& description);

}  // namespace pocketeye
