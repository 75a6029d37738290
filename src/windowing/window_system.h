#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gfx/dib_section.h"
#include "gfx/font.h"
#include "gfx/font_service.h"
#include "windowing/focus_tracker.h"
#include "windowing/input_router.h"
#include "windowing/message_queue.h"
#include "windowing/screen_back_end.h"
#include "windowing/screen_painter.h"
#include "windowing/video_presenter.h"
#include "windowing/video_slots.h"
#include "windowing/warning_queue.h"
#include "windowing/window_handlers.h"
#include "windowing/window_messages.h"
#include "windowing/window_timers.h"
#include "windowing/window_tree.h"

namespace pocketeye {

class CWnd;

// The device's screen and the windows on it, as the rest of the program sees them: it runs the
// user-interface thread's message loop, keeps the windows' lifetimes and state, and ties the
// parts that keep the rest (focus, timers, input, painting, and what other threads reach). One
// exists at a time, made and used on the user-interface thread; other threads only post
// messages, present video and leave warnings.
class CWindowSystem : public VideoPresenter {
 public:
  static constexpr Size kDefaultScreen{480, 640};
  static constexpr uint32_t kDoubleTapMs = 500;

  // The screen is drawn at pixelScale pixels to each of its own: fonts, lines and pictures at
  // that resolution, for a display of high resolution.
  CWindowSystem(std::unique_ptr<ScreenBackEnd> backEnd, Size screen = kDefaultScreen,
                int pixelScale = 1);
  ~CWindowSystem() override;
  CWindowSystem(const CWindowSystem&) = delete;
  CWindowSystem& operator=(const CWindowSystem&) = delete;

  // The one that exists; the user interface may not run without it.
  static CWindowSystem& current();
  static bool exists();

  // Screen and device.
  Size screen() const { return screenSize_; }
  // The logical resolution: 192 dots per inch on a VGA screen (a side above 320), else 96.
  int dotsPerInch() const { return dotsPerInch_; }
  // The composed screen's pixels to each of the screen's; also what other threads read.
  int pixelScale() const override { return pixelScale_; }
  // GetSystemMetrics.
  int systemMetric(int index) const;
  const CFontService& fonts() const { return fonts_; }
  // Tahoma 8 points: what a window without a font of its own draws with.
  const CFont* systemFont() const;
  // Turns the device (or changes the screen's size): every top-level window learns it through
  // WM_SETTINGCHANGE and the shell resizes what it manages.
  void setScreenSize(Size size);
  void rotate();
  // Shows the screen on the whole of the display's monitor, or in its window again: the screen
  // takes the monitor's size (over the pixel scale), and its own back, as on any resize. False
  // when the back end has no monitor to fill.
  bool setFullScreen(bool on);
  bool fullScreen() const { return backEnd_->fullScreen(); }
  // The desktop's clipboard, as UTF-8 text.
  void setClipboardText(const std::string& text) { backEnd_->setClipboardText(text); }
  std::string clipboardText() const { return backEnd_->clipboardText(); }
  // Listens to screen size changes; the shell uses it to keep its bars in place.
  void setScreenChangeHook(std::function<void()> hook) { screenChangeHook_ = std::move(hook); }
  // Told of every top-level window's end; the shell drops the bars it made for it.
  void setTopLevelDestroyedHook(std::function<void(WindowHandle)> hook) {
    topLevelDestroyedHook_ = std::move(hook);
  }
  // Told of every top-level window whose text changed; the shell's task bar shows the title.
  void setTitleChangedHook(std::function<void(WindowHandle)> hook) {
    titleChangedHook_ = std::move(hook);
  }
  const CDibSection& screenPixels() const { return painter_.pixels(); }
  bool screenshot(const std::filesystem::path& file);
  ScreenBackEnd& backEnd() { return *backEnd_; }

  // The loop. pumpOne handles one thing that is ready (a posted message, an input event, a
  // timer, a present request) or paints what is invalid, waiting up to timeoutMs when nothing
  // is; false when nothing happened. processPending handles all that is ready now and paints.
  bool pumpOne(uint32_t timeoutMs);
  void processPending();
  // Until postQuit; gives its code.
  int run();
  // A nested loop until finished() holds or a quit is requested (the quit stays requested for
  // the loops outside); false when it ended for the quit.
  bool runModalLoop(const std::function<bool()>& finished);
  // A wait as long as the user-interface thread's own work (the login, under the wait cursor)
  // that keeps the screen painted: presented video and invalid windows are painted and the
  // window's own events (a resize, a turn) and the program's own keys (the key hook: a
  // screenshot) are handled, while the keys, typed text and the stylus meant for windows are
  // dropped and posted messages and timers wait for the loop after it. Ends when
  // finished() holds, asked again at least every kModalWaitCheckMs and after every post, or when
  // the user closes the window; false for the close, whose quit the loops outside then see.
  static constexpr uint32_t kModalWaitCheckMs = 100;
  bool runModalWait(const std::function<bool()>& finished);
  void postQuit(int exitCode);
  CMessageQueue& queue() { return queue_; }

  // Input as the back end reports it; tests call it directly.
  void handleInput(const InputEvent& event);
  // Sees every key before any window does; true consumes it (the program's own keys, such as
  // the screenshot key).
  void setKeyHook(std::function<bool(const InputEvent&)> hook) {
    input_.setKeyHook(std::move(hook));
  }
  void setWaitCursor(bool waiting);
  // Shows a warning to the user on the user-interface thread; the controls install their
  // message box. Without it a warning goes to the log.
  using WarningHook = std::function<void(const std::string& text, const std::string& caption)>;
  void setWarningHook(WarningHook hook) { warningHook_ = std::move(hook); }
  // The template of the dialog or page that holds the window, and the window's id in it (0 for
  // the dialog itself), as the UI trace names them.
  std::pair<int, int> traceIdentity(WindowHandle window) const;
  // Whether the key is held down now (GetKeyState), as the input events told.
  bool isKeyDown(int key) const { return input_.isKeyDown(key); }

  // Windows, for CWnd. A handler must outlive its window or be owned by the tree.
  WindowHandle createWindow(std::string_view className, std::string_view text, uint32_t style,
                            const Rect& rect, WindowHandle parent, int id, CWnd* handler);
  void destroyWindow(WindowHandle window);
  bool subclassWindow(WindowHandle window, CWnd& handler);
  CWindowTree& tree() { return tree_; }
  const CWindowTree& tree() const { return tree_; }
  WindowNode* node(WindowHandle window) { return tree_.find(window); }
  const WindowNode* node(WindowHandle window) const { return tree_.find(window); }
  intptr_t send(WindowHandle window, MessageId message, WParam wParam = 0, LParam lParam = 0);

  void moveWindow(WindowHandle window, const Rect& rect, bool repaint);
  // Makes the window a child of the new parent (a top-level window without one); its rectangle
  // keeps its numbers, now in the new parent's client coordinates.
  void setParent(WindowHandle window, WindowHandle parent);
  bool showWindow(WindowHandle window, int command);
  bool enableWindow(WindowHandle window, bool enable);
  void setStyle(WindowHandle window, uint32_t style);
  void setText(WindowHandle window, std::string_view text);

  // In the window's client coordinates; nothing is the whole window.
  void invalidate(WindowHandle window, std::optional<Rect> rect, bool erase);
  // Paints every invalid window now.
  void paintInvalid();

  WindowHandle focus() const { return focus_.focus(); }
  WindowHandle setFocus(WindowHandle window);
  WindowHandle capture() const { return input_.capture(); }
  void setCapture(WindowHandle window) { input_.setCapture(window); }
  void releaseCapture() { input_.releaseCapture(); }
  // The top-level window that gets keys when nothing has the focus.
  WindowHandle activeWindow() const { return focus_.active(); }
  // Whether the user works in another program now: the screen's window lost the input focus.
  bool programAway() const { return focus_.programAway(); }
  void activate(WindowHandle topLevel);
  // SetForegroundWindow: activates the window's top-level window and brings the screen to the
  // user's front, as when the device switches to the program.
  void bringToForeground(WindowHandle window);
  // Any thread: brings the screen to the user's front (another start of the program asked).
  void raiseScreen();

  bool setTimer(WindowHandle window, uintptr_t id, uint32_t periodMs);
  bool killTimer(WindowHandle window, uintptr_t id);

  // VideoPresenter: any thread.
  std::optional<Rect> clientRectOnScreen(WindowHandle window) const override;
  Size screenSize() const override;
  bool present(WindowHandle window, const CDibSection& picture,
               std::span<const Rect> changed) override;
  bool presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) override;
  void warn(const std::string& text, const std::string& caption) override;
  // Any thread: as warn, but always from the loop, after what it is doing now (a dialog that
  // is starting or ending).
  void warnLater(const std::string& text, const std::string& caption);

 private:
  bool handleReady();
  bool dispatchPosted();
  bool dispatchDueTimer();
  bool takeFreshVideo();
  bool showPendingWarning();
  bool takeRaiseRequest();
  static bool showsProgramText(const WindowNode& node);
  void destroyTree(WindowHandle window);
  void forgetWindow(WindowNode& node);
  void sendSize(WindowHandle window);
  void fitTopLevelsTo(Size previous);
  void refreshVideoGeometry();
  std::optional<Rect> clientRectNow(WindowHandle window) const;
  bool onUserInterfaceThread() const;

  std::thread::id userInterfaceThread_;
  std::unique_ptr<ScreenBackEnd> backEnd_;
  Size screenSize_;
  int pixelScale_;
  int dotsPerInch_;
  CFontService fonts_;
  std::optional<CFont> systemFont_;
  CMessageQueue queue_;
  CWindowTree tree_;
  CWindowHandlers handlers_{*this, queue_};
  std::optional<int> quitCode_;
  CFocusTracker focus_{*this};
  CWindowTimers timers_;
  CInputRouter input_{*this};
  std::function<void()> screenChangeHook_;
  std::function<void(WindowHandle)> topLevelDestroyedHook_;
  std::function<void(WindowHandle)> titleChangedHook_;
  WarningHook warningHook_;
  std::atomic<bool> raiseRequested_{false};
  mutable CVideoSlots video_;  // what renderers on other threads reach
  CScreenPainter painter_;
  CWarningQueue warnings_;  // left by other threads
};

}  // namespace pocketeye
