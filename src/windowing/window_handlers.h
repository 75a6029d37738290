#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "windowing/window_handle.h"

namespace pocketeye {

class CMessageQueue;
class CWindowSystem;
class CWnd;
struct WindowNode;

// Who answers a window's messages: the handler object given at creation or subclassing, or
// one of the window class's own made for it; and the forwarder through which the messages
// posted to the window reach whichever handler it has when they are taken. A handler the window
// no longer uses is kept until the loop is between two messages, since it may be the one
// running now. Used on the user-interface thread.
class CWindowHandlers {
 public:
  CWindowHandlers(CWindowSystem& system, CMessageQueue& queue);
  ~CWindowHandlers();
  CWindowHandlers(const CWindowHandlers&) = delete;
  CWindowHandlers& operator=(const CWindowHandlers&) = delete;

  // A handle for a new window whose posted messages go to its handler.
  WindowHandle open();
  // The handler for a new window: the one given, else a default of the window's class, which
  // the node then owns.
  void attach(WindowNode& node, CWnd* handler);
  // Another handler for a window that has its class's default; false otherwise.
  bool subclass(WindowNode& node, CWnd& handler);
  // The window is gone: its handler lets go of it and no posted message reaches it.
  void close(WindowNode& node);
  // The handlers retired meanwhile.
  void dropRetired();

 private:
  class PostedForwarder;

  CWindowSystem& system_;
  CMessageQueue& queue_;
  std::map<uint64_t, std::unique_ptr<PostedForwarder>> forwarders_;
  std::vector<std::unique_ptr<CWnd>> retired_;
};

}  // namespace pocketeye
