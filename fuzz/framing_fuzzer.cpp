// Feeds arbitrary answer bytes through the header reader and every lookup that a login makes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "fuzz_bytes.h"
#include "protocol/framing.h"
#include "protocol/request_failure.h"
#include "protocol/server_version.h"

namespace {

using namespace pocketeye;

void lookUpEverything(std::string_view headers) {
  int32_t signedValue = 0;
  uint32_t unsignedValue = 0;
  std::string text;
  headerInt(headers, "Camera-Count:", signedValue);
  headerUInt(headers, "User-Session-No:", unsignedValue);
  headerText(headers, "Camera-Names:", text);
  headerToken(headers, "IO-Control:", text);
  for (const std::string_view token : {kVersion1Token, kVersion2Token}) {
    statusFailure("USERLOGIN", headers, token, answerStatus(headers, token));
  }
  hostFromUrl(headers, text);
  std::string type;
  std::string version;
  headerText(headers, "Server-Type:", type);
  headerText(headers, "Version:", version);
  ServerVersion serverVersion;
  serverVersion.setFrom(type, version);
  serverVersion.atLeast32();
  fromDeviceText(toDeviceText(headers));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  lookUpEverything(fuzz::textOf(data, size));
  if (const auto answer = fuzz::answerFrom(data, size)) lookUpEverything(answer->headers);
  return 0;
}
