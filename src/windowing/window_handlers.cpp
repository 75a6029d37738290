#include "windowing/window_handlers.h"

#include "windowing/message_queue.h"
#include "windowing/window.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {

// Hands the messages posted to a window to the window system, which finds its handler now.
class CWindowHandlers::PostedForwarder : public MessageHandler {
 public:
  explicit PostedForwarder(CWindowSystem& system) : system_(system) {}
  intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    return system_.send(window, message, wParam, lParam);
  }
  WindowHandle window;

 private:
  CWindowSystem& system_;
};

CWindowHandlers::CWindowHandlers(CWindowSystem& system, CMessageQueue& queue)
    : system_(system), queue_(queue) {}

CWindowHandlers::~CWindowHandlers() = default;

WindowHandle CWindowHandlers::open() {
  auto forwarder = std::make_unique<PostedForwarder>(system_);
  const WindowHandle window = queue_.createWindow(*forwarder);
  forwarder->window = window;
  forwarders_.emplace(window.value, std::move(forwarder));
  return window;
}

void CWindowHandlers::attach(WindowNode& node, CWnd* handler) {
  if (handler == nullptr) {
    node.ownedHandler = findWindowClass(node.className).makeDefault();
    handler = node.ownedHandler.get();
  }
  node.handler = handler;
  handler->handle_ = node.handle;
}

bool CWindowHandlers::subclass(WindowNode& node, CWnd& handler) {
  if (node.handler == &handler || !node.ownedHandler) return false;
  node.ownedHandler->handle_ = {};
  retired_.push_back(std::move(node.ownedHandler));
  node.handler = &handler;
  handler.handle_ = node.handle;
  handler.onAttached();
  return true;
}

void CWindowHandlers::close(WindowNode& node) {
  const WindowHandle window = node.handle;
  queue_.destroyWindow(window);
  forwarders_.erase(window.value);
  if (node.handler != nullptr && node.handler->handle_ == window) node.handler->handle_ = {};
  if (node.ownedHandler) retired_.push_back(std::move(node.ownedHandler));
}

void CWindowHandlers::dropRetired() {
  retired_.clear();
}

}  // namespace pocketeye
