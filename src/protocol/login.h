#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.h"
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

// USERLOGIN: 0, 601 (user refused), 606 (no connection or no readable answer) or the
// recorder's status; the control client's lastFailure() says why when it is not 0. On a
// pushed-text offer the connection goes to the text session, if any.
int32_t userLogin(CControlClient& client, const LoginRequest& login, const PasswordKey& key,
                  ServerDescription& description, TextSessionHandOver* textSession);

// What a login answer came to.
struct LoginAnswer {
  int32_t result = kResultNoConnection;
  // Status 200: the description was read, and the text session may take the connection.
  bool described = false;
  Failure failure;  // when the result is not 0
};

// Reads the answer to USERLOGIN whose header block has been read: the status, then the
// description, and the time-zone block from the source. Throws SocketError or ProtocolError
// when the answer breaks off or breaks a bound; the fields read by then stay filled.
LoginAnswer readLoginAnswer(ByteSource& source, std::string_view headers,
                            ServerDescription& description);

}  // namespace pocketeye
