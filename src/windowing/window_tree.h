#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/drawing_rect.h"
#include "windowing/window.h"
#include "windowing/window_handle.h"
#include "windowing/window_types.h"

namespace pocketeye {

class CFont;

// One window of the tree, as the window system keeps it.
struct WindowNode {
  WindowHandle handle;
  std::string className;
  int id = 0;
  uint32_t style = 0;
  std::string text;
  Rect rect;  // in the parent's client coordinates, the screen's for a top-level window
  const CFont* font = nullptr;
  WindowHandle parent;
  std::vector<WindowHandle> children;  // Z order, the top one first
  CWnd* handler = nullptr;
  std::unique_ptr<CWnd> ownedHandler;  // the class's default object, until someone subclasses
  ScrollInfo scroll[2];
  bool scrollShown[2] = {false, false};
  std::optional<Rect> invalid;  // screen coordinates
  bool eraseWanted = false;
  bool destroying = false;
  bool topmost = false;  // stays above the other top-level windows (the shell's bars)
};

// The windows of the screen: the tree, geometry, visibility and the order in which they are
// drawn. Knows nothing of messages.
class CWindowTree {
 public:
  static constexpr int kBorder = 1;

  explicit CWindowTree(int scrollBarWidth) : scrollBarWidth_(scrollBarWidth) {}

  WindowNode& add(WindowNode node);
  // Takes the node out of the tree and of its parent's children; its children must be gone.
  void remove(WindowHandle window);
  WindowNode* find(WindowHandle window);
  const WindowNode* find(WindowHandle window) const;

  // Top-level windows in Z order, the top one first.
  const std::vector<WindowHandle>& topLevels() const { return topLevels_; }
  const std::vector<WindowHandle>& siblingsOf(const WindowNode& node) const;
  // Above its siblings; a window that is not topmost stays below the topmost ones.
  void bringToTop(WindowHandle window);
  void placeBelow(WindowHandle window, WindowHandle sibling);
  // Moves the window to the top of the new parent's children (the top-level windows without
  // one).
  void reparent(WindowHandle window, WindowHandle parent);

  Rect windowRectOnScreen(const WindowNode& node) const;
  // The client area in the window's own coordinates: 0, 0, width, height, less border and bars.
  Rect clientRect(const WindowNode& node) const;
  Point clientOriginOnScreen(const WindowNode& node) const;
  // The strip of a shown scroll bar (SB_HORZ, SB_VERT) inside the border; none when hidden.
  std::optional<Rect> scrollBarRectOnScreen(const WindowNode& node, int bar) const;
  // The screen pixels where the window shows: its rectangle clipped by every ancestor's client
  // area; empty when it or an ancestor is hidden.
  Rect visibleRectOnScreen(const WindowNode& node) const;
  bool visibleWithAncestors(const WindowNode& node) const;
  bool enabledWithAncestors(const WindowNode& node) const;
  WindowHandle topLevelOf(WindowHandle window) const;
  bool isDescendant(WindowHandle window, WindowHandle ancestor) const;

  // The deepest shown window under the screen point, the top of the Z order first.
  WindowHandle windowAt(Point screenPoint) const;
  // Every window in drawing order: parents before children, the bottom of the Z order first.
  void forEachInDrawingOrder(const std::function<void(WindowNode&)>& visit);
  // The window and its descendants, parents first.
  void forEachDescendant(WindowHandle window, const std::function<void(WindowNode&)>& visit);

  int scrollBarWidth() const { return scrollBarWidth_; }

 private:
  std::vector<WindowHandle>& siblingsOf(const WindowNode& node);
  WindowHandle deepestAt(WindowHandle window, Point screenPoint) const;
  // Parents before their children; the children from the bottom of the Z order when bottomFirst.
  void visitTree(WindowHandle window, const std::function<void(WindowNode&)>& visit,
                 bool bottomFirst);

  int scrollBarWidth_;
  std::unordered_map<uint64_t, WindowNode> nodes_;
  std::vector<WindowHandle> topLevels_;
};

}  // namespace pocketeye
