/*
 * Holds the windows as nodes found by handle, and answers where they are, which are visible or
 * enabled, and which one a point hits. Parents and children refer to each other by handle, so each
 * step up or down is a lookup that may find nothing. Every list of siblings, the top-level one
 * included, runs from front to back: hit testing reads it forwards and drawing backwards.
 * Rectangles are stored in the parent's client coordinates, and screen positions are worked out by
 * climbing the ancestors on each call.
 */
#include "windowing/window_tree.h"

#include <algorithm>

#include "windowing/window.h"
#include "windowing/window_messages.h"

namespace pocketeye {

WindowNode& CWindowTree::add(WindowNode node) {
  // Both handles are copied out first, because the node is moved into the map below.
  const WindowHandle handle = node.handle;
  const WindowHandle parent = node.parent;
  WindowNode& added = nodes_.emplace(handle.value, std::move(node)).first->second;
  WindowNode* parentNode = find(parent);
  std::vector<WindowHandle>& siblings = parentNode != nullptr ? parentNode->children : topLevels_;
  siblings.push_back(handle);
  bringToTop(handle);
  return added;
}

// The new parent must not be the window itself or one of its descendants: the walks up through the
// parents would then never end.
void CWindowTree::reparent(WindowHandle window, WindowHandle parent) {
  WindowNode* node = find(window);
  if (node == nullptr) return;
  // Must come before the parent changes, since siblingsOf picks the list by node->parent.
  std::erase(siblingsOf(*node), window);
  node->parent = find(parent) != nullptr ? parent : WindowHandle{};
  siblingsOf(*node).push_back(window);
  bringToTop(window);
}

// Takes out this node alone. Its children would stay in the map without being in any list, so they
// have to be removed or moved first.
void CWindowTree::remove(WindowHandle window) {
  WindowNode* node = find(window);
  if (node == nullptr) return;
  std::erase(siblingsOf(*node), window);
  nodes_.erase(window.value);
}

WindowNode* CWindowTree::find(WindowHandle window) {
  const auto found = nodes_.find(window.value);
  return found == nodes_.end() ? nullptr : &found->second;
}

const WindowNode* CWindowTree::find(WindowHandle window) const {
  const auto found = nodes_.find(window.value);
  return found == nodes_.end() ? nullptr : &found->second;
}

std::vector<WindowHandle>& CWindowTree::siblingsOf(const WindowNode& node) {
  WindowNode* parent = find(node.parent);
  return parent != nullptr ? parent->children : topLevels_;
}

const std::vector<WindowHandle>& CWindowTree::siblingsOf(const WindowNode& node) const {
  const WindowNode* parent = find(node.parent);
  return parent != nullptr ? parent->children : topLevels_;
}

void CWindowTree::bringToTop(WindowHandle window) {
  WindowNode* node = find(window);
  if (node == nullptr) return;
  std::vector<WindowHandle>& siblings = siblingsOf(*node);
  std::erase(siblings, window);
  auto place = siblings.begin();
  // A window that is not topmost goes in front of its equals but behind the topmost ones: with T
  // topmost, raising B in [T, A, B] gives [T, B, A]. A topmost window goes to the very front.
  if (!node->topmost) {
    place = std::ranges::find_if(siblings, [this](WindowHandle sibling) {
      const WindowNode* other = find(sibling);
      return other == nullptr || !other->topmost;
    });
  }
  siblings.insert(place, window);
}

void CWindowTree::placeBelow(WindowHandle window, WindowHandle sibling) {
  WindowNode* node = find(window);
  if (node == nullptr || window == sibling) return;
  std::vector<WindowHandle>& siblings = siblingsOf(*node);
  std::erase(siblings, window);
  const auto above = std::ranges::find(siblings, sibling);
  // Looked up after the erase, so the position is right: A placed below B in [A, B, C] gives [B,
  // A, C]. If the sibling is not in this list, the window goes to the back.
  siblings.insert(above == siblings.end() ? siblings.end() : above + 1, window);
}

// Climbs the tree together with clientOriginOnScreen, each calling the other until a window
// without a parent is reached. A child at (5, 5) in a bordered top-level window at (10, 20) lands
// at (15 + kBorder, 25 + kBorder).
Rect CWindowTree::windowRectOnScreen(const WindowNode& node) const {
  const WindowNode* parent = find(node.parent);
  if (parent == nullptr) return node.rect;
  const Point origin = clientOriginOnScreen(*parent);
  return node.rect.offset(origin.x, origin.y);
}

// Scroll bars take their room from the right and the bottom, so they never shift the client
// origin. A window too small for its border and bars gets a side of 0, not a negative one.
Rect CWindowTree::clientRect(const WindowNode& node) const {
  const int border = (node.style & WS_BORDER) != 0 ? kBorder : 0;
  int width = node.rect.width() - 2 * border;
  int height = node.rect.height() - 2 * border;
  if (node.scrollShown[SB_VERT]) width -= scrollBarWidth_;
  if (node.scrollShown[SB_HORZ]) height -= scrollBarWidth_;
  return {0, 0, std::max(width, 0), std::max(height, 0)};
}

Point CWindowTree::clientOriginOnScreen(const WindowNode& node) const {
  const Rect onScreen = windowRectOnScreen(node);
  const int border = (node.style & WS_BORDER) != 0 ? kBorder : 0;
  return {onScreen.left + border, onScreen.top + border};
}

std::optional<Rect> CWindowTree::scrollBarRectOnScreen(const WindowNode& node, int bar) const {
  // The bar is checked before it is used as an index into scrollShown.
  if ((bar != SB_HORZ && bar != SB_VERT) || !node.scrollShown[static_cast<size_t>(bar)]) {
    return std::nullopt;
  }
  const Point origin = clientOriginOnScreen(node);
  const Rect client = clientRect(node).offset(origin.x, origin.y);
  // The bars lie just outside the client area. When both are shown, the corner between them
  // belongs to neither.
  if (bar == SB_VERT)
    return Rect{client.right, client.top, client.right + scrollBarWidth_, client.bottom};
  return Rect{client.left, client.bottom, client.right, client.bottom + scrollBarWidth_};
}

bool CWindowTree::visibleWithAncestors(const WindowNode& node) const {
  for (const WindowNode* at = &node; at != nullptr; at = find(at->parent)) {
    if ((at->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

bool CWindowTree::enabledWithAncestors(const WindowNode& node) const {
  for (const WindowNode* at = &node; at != nullptr; at = find(at->parent)) {
    if ((at->style & WS_DISABLED) != 0) return false;
  }
  return true;
}

Rect CWindowTree::visibleRectOnScreen(const WindowNode& node) const {
  if (!visibleWithAncestors(node)) return {};
  Rect visible = windowRectOnScreen(node);
  // Clipped by every ancestor's client area, not only the parent's, as a parent may itself stick
  // out of its own parent.
  for (const WindowNode* parent = find(node.parent); parent != nullptr;
       parent = find(parent->parent)) {
    const Point origin = clientOriginOnScreen(*parent);
    visible = visible.intersect(clientRect(*parent).offset(origin.x, origin.y));
  }
  return visible.empty() ? Rect{} : visible;
}

// Gives an empty handle when the window or one of the parents on the way up is not in the tree.
WindowHandle CWindowTree::topLevelOf(WindowHandle window) const {
  const WindowNode* node = find(window);
  while (node != nullptr && node->parent)
    node = find(node->parent);
  return node != nullptr ? node->handle : WindowHandle{};
}

// A window counts as its own descendant here.
bool CWindowTree::isDescendant(WindowHandle window, WindowHandle ancestor) const {
  for (const WindowNode* node = find(window); node != nullptr; node = find(node->parent)) {
    if (node->handle == ancestor) return true;
  }
  return false;
}

WindowHandle CWindowTree::windowAt(Point screenPoint) const {
  for (const WindowHandle top : topLevels_) {
    const WindowHandle found = deepestAt(top, screenPoint);
    if (found) return found;
  }
  return {};
}

WindowHandle CWindowTree::deepestAt(WindowHandle window, Point screenPoint) const {
  const WindowNode* node = find(window);
  if (node == nullptr || (node->style & WS_VISIBLE) == 0) return {};
  if (!visibleRectOnScreen(*node).contains(screenPoint.x, screenPoint.y)) return {};
  // Children come before the window's own transparency test, so a child can be hit inside a window
  // that lets the stylus through. Disabled windows are found too.
  for (const WindowHandle child : node->children) {
    const WindowHandle found = deepestAt(child, screenPoint);
    if (found) return found;
  }
  const Point origin = clientOriginOnScreen(*node);
  const Point client{screenPoint.x - origin.x, screenPoint.y - origin.y};
  // An empty result sends the search on to the siblings behind, then to the parent.
  if (node->handler != nullptr && node->handler->transparentToStylusAt(client)) return {};
  return window;
}

void CWindowTree::forEachInDrawingOrder(const std::function<void(WindowNode&)>& visit) {
  // Walked from the back of a copy, so that front windows are visited last and a visit may change
  // the list.
  const std::vector<WindowHandle> tops = topLevels_;
  for (auto top = tops.rbegin(); top != tops.rend(); ++top)
    visitTree(*top, visit, true);
}

// Visits the window itself first, then its descendants, front siblings before those behind.
void CWindowTree::forEachDescendant(WindowHandle window,
                                    const std::function<void(WindowNode&)>& visit) {
  visitTree(window, visit, false);
}

void CWindowTree::visitTree(WindowHandle window, const std::function<void(WindowNode&)>& visit,
                            bool bottomFirst) {
  WindowNode* node = find(window);
  if (node == nullptr) return;
  visit(*node);
  // A visit may create or destroy windows: walk a copy and look each child up again.
  node = find(window);
  if (node == nullptr) return;
  // Copied after the visit, so children made by it are included.
  std::vector<WindowHandle> children = node->children;
  if (bottomFirst) std::ranges::reverse(children);
  for (const WindowHandle child : children)
    visitTree(child, visit, bottomFirst);
}

}  // namespace pocketeye
