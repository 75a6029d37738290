/*
 * Logs in, fetches one camera's snapshot and writes its bytes to a file unchanged. Each step that
 * fails ends the run with an exit code, so the JSON line with the byte count appears once the file
 * is written.
 */
#include "cli/snapshot_command.h"

#include <ostream>

#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"
#include "cli/output_file.h"

namespace pocketeye {

CLI::App* CSnapshotCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("snapshot", tr("writes a camera's JPEG snapshot to FILE"));
  addCameraIndex(*command, cameraIndex_);
  command->add_option("FILE", file_, tr("the file the JPEG goes to, as it came"))
      ->required()
      ->type_name("");
  return command;
}

int CSnapshotCommand::run(const CliContext& context) {
  CliSession session(context);
  // A failed connect brings its own exit code, which is passed on.
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(cameraIndex_);
  if (camera == nullptr) return kExitRequestFailed;
  // Needs the connection, since the version is asked of the session's controller; older recorders
  // are turned away before any fetch.
  if (!session.controller().serverVersion().usesVersion2Requests()) {
    context.err << "pocketeye-cli: "
                << tr("this recorder serves no snapshots (only a Harrier from 3.2 on does)")
                << "\n";
    return kExitRequestFailed;
  }
  const Outcome<void> fetched = camera->fetchSnapshot();
  const std::vector<uint8_t>& jpeg = camera->snapshot();
  // No bytes counts as a failure even when the fetch reported success; the reason is added when
  // the fetch has one.
  if (jpeg.empty()) {
    context.err << "pocketeye-cli: "
                << trf("the recorder gave no snapshot of camera {0}", cameraIndex_)
                << (fetched ? "" : becauseOf(fetched.failure())) << "\n";
    return kExitRequestFailed;
  }
  if (const auto why = writeWholeFile(file_, jpeg)) {
    context.err << "pocketeye-cli: " << trf("cannot write {0}: {1}", file_, *why) << "\n";
    return kExitRequestFailed;
  }
  context.out << nlohmann::json{{"camera", cameraIndex_}, {"bytes", jpeg.size()}} << "\n";
  return kExitOk;
}

}  // namespace pocketeye
