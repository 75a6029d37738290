#include "cli/camera_commands.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_json.h"
#include "cli/cli_session.h"
#include "store/atomic_file.h"

namespace pocketeye {

namespace {

// The whole picture or nothing at the name; why not, when it fails.
std::optional<std::string> writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  CAtomicFile file(path);
  if (file.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) &&
      file.commit()) {
    return std::nullopt;
  }
  return file.errorText();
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
  const bool fetched = camera->fetchSnapshot();
  const std::vector<uint8_t>& jpeg = camera->snapshot();
  if (jpeg.empty()) {
    context.err << "pocketeye-cli: the recorder gave no snapshot of camera " << index
                << (fetched ? "" : session.requestFailure()) << "\n";
    return kExitRequestFailed;
  }
  if (const auto problem = writeFile(path, jpeg)) {
    context.err << "pocketeye-cli: cannot write " << path << ": " << *problem << "\n";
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
  const bool ok = camera->ptzCommand(word);
  context.out << nlohmann::json{{"camera", index}, {"word", word}, {"ok", ok}} << "\n";
  if (!ok) {
    context.err << "pocketeye-cli: the recorder did not take " << word << session.requestFailure()
                << "\n";
  }
  return ok ? kExitOk : kExitRequestFailed;
}

int runPresets(const CliContext& context) {
  const std::size_t index = context.options.indexArgument(0, "camera INDEX");
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(index);
  if (camera == nullptr) return kExitRequestFailed;
  if (!camera->fetchPresets()) {
    context.err << "pocketeye-cli: the recorder gave no preset record" << session.requestFailure()
                << "\n";
    return kExitRequestFailed;
  }
  context.out << presetsJson(camera->presets(), camera->patrolFlags()) << "\n";
  return kExitOk;
}

}  // namespace pocketeye
