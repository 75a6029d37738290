#include "cli/camera_commands.h"

#include <fstream>
#include <ostream>

#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace

int runSnapshot(const CliContext& context) {
  const std::size_t index = context.options.indexArgument(0, "camera INDEX");
  const std::string& path = context.options.textArgument(1, "a FILE to write");
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(index);
  if (camera == nullptr) return kExitRequestFailed;
  if (!session.controller().serverVersion().usesVersion2Requests()) {
    context.err << "pocketeye-cli: this recorder serves no snapshots (only a Harrier from 3.2 on "
                   "does)\n";
    return kExitRequestFailed;
  }
  const Outcome<void> fetched = camera->fetchSnapshot();
  const std::vector<uint8_t>& jpeg = camera->snapshot();
  if (jpeg.empty()) {
    context.err << "pocketeye-cli: the recorder gave no snapshot of camera " << index
                << (fetched ? "" : becauseOf(fetched.failure())) << "\n";
    return kExitRequestFailed;
  }
  if (!writeFile(path, jpeg)) {
    context.err << "pocketeye-cli: cannot write " << path << "\n";
    return kExitRequestFailed;
  }
  context.out << nlohmann::json{{"camera", index}, {"bytes", jpeg.size()}} << "\n";
  return kExitOk;
}

int runPtz(const CliContext& context) {
  const std::size_t index = context.options.indexArgument(0, "camera INDEX");
  const std::string& word = context.options.textArgument(1, "a control WORD");
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(index);
  if (camera == nullptr) return kExitRequestFailed;
  const Outcome<void> sent = camera->ptzCommand(word);
  context.out << nlohmann::json{{"camera", index}, {"word", word}, {"ok", sent.ok()}} << "\n";
  if (!sent) {
    context.err << "pocketeye-cli: the recorder did not take " << word << becauseOf(sent.failure())
                << "\n";
  }
  return sent ? kExitOk : kExitRequestFailed;
}

int runPresets(const CliContext& context) {
  const std::size_t index = context.options.indexArgument(0, "camera INDEX");
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(index);
  if (camera == nullptr) return kExitRequestFailed;
  if (const Outcome<void> fetched = camera->fetchPresets(); !fetched) {
    context.err << "pocketeye-cli: the recorder gave no preset record"
                << becauseOf(fetched.failure()) << "\n";
    return kExitRequestFailed;
  }
  context.out << presetsJson(camera->presets(), camera->patrolFlags()) << "\n";
  return kExitOk;
}

}  // namespace pocketeye
