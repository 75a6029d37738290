#include "net/cancel_scope.h"

namespace pocketeye {

namespace {

thread_local int tCancelHandle = -1;

}  // namespace

CCancelScope::CCancelScope(int handle) : previous_(tCancelHandle) {
  tCancelHandle = handle;
}

CCancelScope::~CCancelScope() {
  tCancelHandle = previous_;
}

int CCancelScope::currentHandle() {
  return tCancelHandle;
}

}  // namespace pocketeye
