#include "protocol/ptz_requests.h"

#include <utility>

namespace pocketeye {

CPtzRequests::CPtzRequests(CControlClient& client, RequestTarget target, ProtocolVersion version)
    : client_(&client), target_(std::move(target)), version_(version) {}

Outcome<void> CPtzRequests::control(const std::string& word) const {
  return ptzControl(*client_, target_, version_, word);
}

Outcome<PresetRecord> CPtzRequests::presets(const PresetRecord& previous) const {
  const auto answer = ptzGetPreset(*client_, target_, version_);
  if (!answer) return answer.failure();
  return PresetRecord{decodePresetRecord(answer->body, previous.presets),
                      applyPatrolHeaders(answer->headers, previous.patrolFlags)};
}

}  // namespace pocketeye
