#include "windowing/sdl_back_end.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "base/translation.h"
#include "gfx/png_image.h"
#include "resources/resource_table.h"
#include "windowing/screen_option.h"
#include "windowing/window_messages.h"

// Last: its macros (None, Status, ...) would change the names of everything included after it.
#include <X11/Xlib.h>

namespace pocketeye {

namespace {

constexpr std::array<std::pair<SDL_Keycode, int>, 22> kKeyTable{{
    {SDLK_LEFT, VK_LEFT},      {SDLK_RIGHT, VK_RIGHT},    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},      {SDLK_RETURN, VK_RETURN},  {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},  // the phone's Back key
    {SDLK_AC_BACK, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},
    {SDLK_DELETE, VK_DELETE},  {SDLK_HOME, VK_HOME},      {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},   {SDLK_PAGEDOWN, VK_NEXT},  {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},   {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},  {SDLK_F11, VK_F11},        {SDLK_F12, VK_F12},
}};

// The window icon's sides, best first: the one window managers show at most sizes without
// blurring, then the others the icon theme has.
constexpr std::array<int, 5> kIconSides{64, 48, 128, 32, 256};

SDL_SystemCursor systemCursor(ScreenBackEnd::Cursor cursor) {
  switch (cursor) {
    case ScreenBackEnd::Cursor::kHand:
      return SDL_SYSTEM_CURSOR_HAND;
    case ScreenBackEnd::Cursor::kWait:
      return SDL_SYSTEM_CURSOR_WAIT;
    case ScreenBackEnd::Cursor::kArrow:
      break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}

std::size_t cursorIndex(ScreenBackEnd::Cursor cursor) {
  return static_cast<std::size_t>(cursor);
}

InputEvent inputOf(InputEvent::Kind kind) {
  InputEvent event;
  event.kind = kind;
  return event;
}

InputEvent textInput(const char* text) {
  InputEvent event = inputOf(InputEvent::Kind::kText);
  event.text = text;
  return event;
}

InputEvent resizeInput(Size size) {
  InputEvent event = inputOf(InputEvent::Kind::kResize);
  event.size = size;
  return event;
}

InputEvent stylusInput(InputEvent::Kind kind, Point point) {
  InputEvent event = inputOf(kind);
  event.point = point;
  return event;
}

// SDL falls back to a driver that shows nothing when no display answers; a window nobody can
// see is no window, unless that driver was asked for by name (the tests ask for "dummy").
bool showsNothingUnasked() {
  const std::string_view driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  return SDL_getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy");
}

constexpr double kMillimetresPerInch = 25.4;

// What the X server says, through a connection of our own: Xft.dpi from its resources, and the
// dots per inch of its screen's size in millimetres (SDL reads the monitors' sizes instead, which
// a virtual server such as Xvfb leaves unknown).
void addXServerHints(DisplayHints& hints) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  if (const char* resources = XResourceManagerString(display))
    hints.xftDotsPerInch = xftDotsPerInch(resources);
  const int screen = DefaultScreen(display);
  const int millimetres = DisplayWidthMM(display, screen);
  if (!hints.displayDotsPerInch && millimetres > 0) {
    hints.displayDotsPerInch =
        DisplayWidth(display, screen) * kMillimetresPerInch / static_cast<double>(millimetres);
  }
  XCloseDisplay(display);
}

std::string_view currentVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

// Nothing, with the step that failed and SDL's word on it.
std::nullptr_t failed(Failure& failure, const char* step) {
  failure.step = step;
  failure.text = SDL_GetError();
  return nullptr;
}

}  // namespace

DisplayHints CSdlBackEnd::displayHints() {
  DisplayHints hints;
  if (const char* gdkScale = SDL_getenv("GDK_SCALE")) hints.gdkScale = gdkScale;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return hints;
  float dotsPerInch = 0.0F;
  if (SDL_GetDisplayDPI(0, &dotsPerInch, nullptr, nullptr) == 0 && dotsPerInch > 0.0F)
    hints.displayDotsPerInch = dotsPerInch;
  if (currentVideoDriver() == "x11") addXServerHints(hints);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return hints;
}

std::unique_ptr<CSdlBackEnd> CSdlBackEnd::create(Size screen, const std::string& title, int scale,
                                                 Failure& failure) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return failed(failure, "start SDL's video");
  if (showsNothingUnasked()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    failure.text = tr("no display to show a window on (is DISPLAY or WAYLAND_DISPLAY set?)");
    return nullptr;
  }
  std::unique_ptr<CSdlBackEnd> backEnd(new CSdlBackEnd());
  backEnd->scale_ = std::max(1, scale);
  backEnd->screen_ = screen;
  // Touch acts as the stylus by itself; SDL's mouse events made from it would come twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The screen is composed in software already: a texture between it and the window would only
  // add a copy and, without a graphics card, a software rasteriser's threads. Where the video
  // driver has no surface of its own (Wayland) SDL still takes the texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // High-DPI aware: where the desktop scales windows itself (Wayland), the window asks for its
  // pixels at the display's resolution rather than being enlarged.
  backEnd->window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       screen.cx * backEnd->scale_, screen.cy * backEnd->scale_,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (backEnd->window_ == nullptr) return failed(failure, "make the window");
  Size points;
  SDL_GetWindowSize(backEnd->window_, &points.cx, &points.cy);
  backEnd->pixelsPerPoint_ = std::max(1, backEnd->windowSize().cx / std::max(points.cx, 1));
  const Size window = backEnd->windowSizeFor(screen);
  if (window != points) SDL_SetWindowSize(backEnd->window_, window.cx, window.cy);
  const Size smallest = backEnd->windowSizeFor({kMinScreenSide, kMinScreenSide});
  SDL_SetWindowMinimumSize(backEnd->window_, smallest.cx, smallest.cy);
  backEnd->setIcon();
  if (SDL_GetWindowSurface(backEnd->window_) == nullptr)
    return failed(failure, "make the window's surface");
  backEnd->wakeEventType_ = SDL_RegisterEvents(1);
  if (backEnd->wakeEventType_ == static_cast<uint32_t>(-1))
    return failed(failure, "register the wake-up event");
  SDL_StartTextInput();
  // Shown only now: a texture-backed surface may make the window anew, and a window that comes,
  // goes and comes again flickers and leaves whoever found the first one (a window manager's
  // tool, a test) holding a window that is gone.
  SDL_ShowWindow(backEnd->window_);
  return backEnd;
}

CSdlBackEnd::~CSdlBackEnd() {
  for (SDL_Cursor* cursor : cursors_) {
    if (cursor != nullptr) SDL_FreeCursor(cursor);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::optional<InputEvent> CSdlBackEnd::waitEvent(uint32_t timeoutMs) {
  const uint64_t deadline = SDL_GetTicks64() + timeoutMs;
  for (;;) {
    const uint64_t now = SDL_GetTicks64();
    const auto remaining = static_cast<int>(
        std::min<uint64_t>(now < deadline ? deadline - now : 0, static_cast<uint64_t>(INT32_MAX)));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, remaining) == 0) return std::nullopt;
    if (event.type == wakeEventType_) {
      wakePending_ = false;
      return std::nullopt;
    }
    if (auto input = translate(event)) return input;
    if (remaining == 0) return std::nullopt;
  }
}

void CSdlBackEnd::wake() {
  // One queued wake-up is enough however many threads ask; SDL_PushEvent is thread-safe.
  if (wakePending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEventType_;
  if (SDL_PushEvent(&event) != 1) wakePending_ = false;
}

void CSdlBackEnd::setIcon() {
  for (const int side : kIconSides) {
    const auto bytes = findResource(ResourceType::Icon, side);
    if (!bytes) continue;
    const std::unique_ptr<CDibSection> icon = decodePngImage(*bytes);
    if (!icon) continue;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->bits().data(), icon->width(), icon->height(), 32, static_cast<int>(icon->stride()),
        SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) continue;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return;
  }
}

void CSdlBackEnd::present(const CDibSection& screen, const Rect& changed) {
  if (screen.format() != CDibSection::Format::kArgb32) return;
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return;
  // The screen is drawn at the window's resolution already. A window the user sized to no
  // multiple of the scale is larger by less than one of the screen's pixels: the screen goes to
  // its top left as it is, the rest stays black. Any other size (the moment between a resize and
  // the screen that follows it) shows the screen stretched, whole. A surface made anew holds
  // nothing yet.
  const int spareX = window->w - screen.width();
  const int spareY = window->h - screen.height();
  const bool fits = spareX >= 0 && spareY >= 0 && spareX < scale_ && spareY < scale_;
  const bool whole = std::exchange(surfaceBlank_, false) || !fits;
  const Rect area = whole ? screen.bounds() : changed.intersect(screen.bounds());
  if (area.empty()) return;
  // The screen is opaque: to a window of 32-bit pixels without alpha (X11's), it is of the
  // window's own format, which SDL copies row by row instead of converting pixel by pixel.
  const bool sameLayout = window->format->format == SDL_PIXELFORMAT_RGB888;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(screen.bits().data()), screen.width(), screen.height(), 32,
      static_cast<int>(screen.stride()),
      sameLayout ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect from{area.left, area.top, area.width(), area.height()};
  SDL_Rect to = from;
  SDL_Rect shown = from;
  int copied = 0;
  if (!fits) {
    to = shown = SDL_Rect{0, 0, window->w, window->h};
    copied = SDL_BlitScaled(source, &from, window, &to);
  } else {
    if (whole && (spareX > 0 || spareY > 0)) {
      SDL_FillRect(window, nullptr, SDL_MapRGB(window->format, 0, 0, 0));
      shown = SDL_Rect{0, 0, window->w, window->h};
    }
    copied = SDL_BlitSurface(source, &from, window, &to);
  }
  SDL_FreeSurface(source);
  if (copied == 0) SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
}

Size CSdlBackEnd::windowSizeFor(Size screen) const {
  return {screen.cx * scale_ / pixelsPerPoint_, screen.cy * scale_ / pixelsPerPoint_};
}

// In full screen the monitor decides the size; the window gets its own back on leaving.
void CSdlBackEnd::resizeScreen(Size size) {
  screen_ = size;
  if (fullScreen_) return;
  Size points;
  SDL_GetWindowSize(window_, &points.cx, &points.cy);
  const Size wanted = windowSizeFor(size);
  if (points != wanted) SDL_SetWindowSize(window_, wanted.cx, wanted.cy);
}

// SDL's full screen of the desktop: the window manager is asked to show the window on the whole
// monitor (_NET_WM_STATE_FULLSCREEN on X11). Leaving, the window asks for its own size again,
// which a window manager gives back by itself but a display without one does not.
bool CSdlBackEnd::setFullScreen(bool on) {
  if (on == fullScreen_) return true;
  if (on) windowedScreen_ = screen_;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  fullScreen_ = on;
  if (!on) {
    const Size window = windowSizeFor(windowedScreen_);
    SDL_SetWindowSize(window_, window.cx, window.cy);
  }
  return true;
}

void CSdlBackEnd::setClipboardText(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

std::string CSdlBackEnd::clipboardText() const {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string copied(text);
  SDL_free(text);
  return copied;
}

void CSdlBackEnd::minimize() {
  SDL_MinimizeWindow(window_);
}

void CSdlBackEnd::raise() {
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void CSdlBackEnd::setCursor(Cursor cursor) {
  SDL_Cursor*& made = cursors_[cursorIndex(cursor)];
  if (made == nullptr) made = SDL_CreateSystemCursor(systemCursor(cursor));
  if (made != nullptr) SDL_SetCursor(made);
}

std::optional<int> CSdlBackEnd::virtualKey(SDL_Keycode key) {
  // Letters and digits are their own upper-case ASCII codes, as the platform's virtual keys.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  const auto* entry = std::find_if(kKeyTable.begin(), kKeyTable.end(),
                                   [key](const auto& row) { return row.first == key; });
  if (entry == kKeyTable.end()) return std::nullopt;
  return entry->second;
}

std::optional<InputEvent> CSdlBackEnd::keyEvent(SDL_Keycode key, uint16_t modifiers, bool down) {
  if (key == SDLK_r && (modifiers & KMOD_CTRL) != 0) {
    if (!down) return std::nullopt;
    return inputOf(InputEvent::Kind::kRotate);
  }
  const auto virtualCode = virtualKey(key);
  if (!virtualCode) return std::nullopt;
  InputEvent event = inputOf(down ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp);
  event.key = *virtualCode;
  return event;
}

Point CSdlBackEnd::windowToScreen(Point inWindow, Size windowSize, Size screen) {
  const auto map = [](int value, int from, int to) {
    if (from <= 0 || to <= 0) return 0;
    const auto scaled = static_cast<int>(static_cast<int64_t>(value) * to / from);
    return std::clamp(scaled, 0, to - 1);
  };
  return {map(inWindow.x, windowSize.cx, screen.cx), map(inWindow.y, windowSize.cy, screen.cy)};
}

// In pixels.
Size CSdlBackEnd::windowSize() const {
  Size size;
  SDL_GetWindowSizeInPixels(window_, &size.cx, &size.cy);
  return size;
}

std::optional<InputEvent> CSdlBackEnd::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return inputOf(InputEvent::Kind::kQuit);
    case SDL_WINDOWEVENT:
      return translateWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return keyEvent(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN);
    case SDL_TEXTINPUT:
      return textInput(event.text.text);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
      return stylusEvent(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::kStylusDown
                                                           : InputEvent::Kind::kStylusUp,
                         {event.button.x, event.button.y});
    case SDL_MOUSEWHEEL:
      return wheelEvent(event.wheel);
    case SDL_MOUSEMOTION:
      if ((event.motion.state & SDL_BUTTON_LMASK) == 0 || event.motion.which == SDL_TOUCH_MOUSEID)
        return std::nullopt;
      return stylusEvent(InputEvent::Kind::kStylusMove, {event.motion.x, event.motion.y});
    case SDL_FINGERDOWN:
      return fingerEvent(InputEvent::Kind::kStylusDown, event.tfinger);
    case SDL_FINGERMOTION:
      return fingerEvent(InputEvent::Kind::kStylusMove, event.tfinger);
    case SDL_FINGERUP:
      return fingerEvent(InputEvent::Kind::kStylusUp, event.tfinger);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> CSdlBackEnd::translateWindowEvent(const SDL_WindowEvent& event) {
  if (event.event == SDL_WINDOWEVENT_CLOSE) return inputOf(InputEvent::Kind::kQuit);
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) return inputOf(InputEvent::Kind::kFocusLost);
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) return inputOf(InputEvent::Kind::kFocusGained);
  if (event.event == SDL_WINDOWEVENT_EXPOSED) return inputOf(InputEvent::Kind::kExposed);
  if (event.event != SDL_WINDOWEVENT_SIZE_CHANGED) return std::nullopt;
  // SDL makes the window's surface anew for the new size, blank.
  surfaceBlank_ = true;
  const Size pixels = windowSize();
  const Size size{std::clamp(pixels.cx / scale_, kMinScreenSide, kMaxScreenSide),
                  std::clamp(pixels.cy / scale_, kMinScreenSide, kMaxScreenSide)};
  // Our own resizeScreen also changes the window; that is no news to the window system, but
  // the blank surface is.
  if (size == screen_) return inputOf(InputEvent::Kind::kExposed);
  screen_ = size;
  return resizeInput(size);
}

// Mouse positions come in the units SDL sizes windows in.
std::optional<InputEvent> CSdlBackEnd::stylusEvent(InputEvent::Kind kind, Point inWindow) {
  Size points;
  SDL_GetWindowSize(window_, &points.cx, &points.cy);
  return stylusInput(kind, windowToScreen(inWindow, points, screen_));
}

std::optional<InputEvent> CSdlBackEnd::wheelEvent(const SDL_MouseWheelEvent& event) {
  if (event.which == SDL_TOUCH_MOUSEID || event.y == 0) return std::nullopt;
  std::optional<InputEvent> input =
      stylusEvent(InputEvent::Kind::kWheel, {event.mouseX, event.mouseY});
  input->key = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
  return input;
}

std::optional<InputEvent> CSdlBackEnd::fingerEvent(InputEvent::Kind kind,
                                                   const SDL_TouchFingerEvent& event) {
  // One pen: the first finger down is it until it lifts; other fingers are ignored.
  if (kind == InputEvent::Kind::kStylusDown) {
    if (finger_) return std::nullopt;
    finger_ = event.fingerId;
  } else if (finger_ != event.fingerId) {
    return std::nullopt;
  }
  if (kind == InputEvent::Kind::kStylusUp) finger_.reset();
  constexpr int kUnit = 1 << 16;
  const Point normalised{static_cast<int>(event.x * kUnit), static_cast<int>(event.y * kUnit)};
  return stylusInput(kind, windowToScreen(normalised, {kUnit, kUnit}, screen_));
}

}  // namespace pocketeye
