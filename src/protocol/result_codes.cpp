#include "protocol/result_codes.h"

namespace pocketeye {

int32_t loginResult(const Outcome<void>& login) {
  if (login) return kResultOk;
  const Failure& failure = login.failure();
  switch (failure.kind) {
    case Failure::Kind::kRefused:
      return kResultUserRefused;
    case Failure::Kind::kStatus:
      return failure.status != kResultOk ? failure.status : kResultNoConnection;
    case Failure::Kind::kConnection:
    case Failure::Kind::kAnswer:
    case Failure::Kind::kLocal:
      break;
  }
  return kResultNoConnection;
}

}  // namespace pocketeye
