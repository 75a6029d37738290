#include "textsession/transaction_update.h"

#include <utility>

#include "protocol/framing.h"

namespace pocketeye {

TransactionUpdate TransactionUpdate::fromMessage(std::string_view headers, std::string body) {
  TransactionUpdate update;
  headerUInt(headers, "PosID:", update.posId);
  headerUInt(headers, "CameraID:", update.cameraId);
  headerInt(headers, "DisplayTimeout:", update.displayTimeout);
  headerUInt(headers, "CompleteTransaction:", update.completeTransaction);
  headerUInt(headers, "UseDefaultRect:", update.useDefaultRect);
  headerInt(headers, "Top:", update.top);
  headerInt(headers, "Bottom:", update.bottom);
  headerInt(headers, "Left:", update.left);
  headerInt(headers, "Right:", update.right);
  headerUInt(headers, "Codepage:", update.codePage);
  update.text = std::move(body);
  return update;
}

}  // namespace pocketeye
