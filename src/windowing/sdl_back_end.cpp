#include "windowing/sdl_back_end.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "windowing/screen_option.h"
#include "windowing/window_messages.h"

namespace pocketeye {

namespace {

constexpr std::array<std::pair<SDL_Keycode, int>, 21> kKeyTable{{
    {SDLK_LEFT, VK_LEFT},      {SDLK_RIGHT, VK_RIGHT},    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},      {SDLK_RETURN, VK_RETURN},  {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},  // the phone's Back key
    {SDLK_AC_BACK, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},
    {SDLK_DELETE, VK_DELETE},  {SDLK_HOME, VK_HOME},      {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},   {SDLK_PAGEDOWN, VK_NEXT},  {SDLK_SPACE, VK_SPACE},
    {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},   {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},  {SDLK_F12, VK_F12},
}};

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

// Nothing, with the step that failed and SDL's word on it.
std::nullptr_t failed(Failure& failure, const char* step) {
  failure.step = step;
  failure.text = SDL_GetError();
  return nullptr;
}

}  // namespace

std::unique_ptr<CSdlBackEnd> CSdlBackEnd::create(Size screen, const std::string& title, int scale,
                                                 Failure& failure) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return failed(failure, "start SDL's video");
  if (showsNothingUnasked()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    failure.text = "no display to show a window on (is DISPLAY or WAYLAND_DISPLAY set?)";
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
  backEnd->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      screen.cx * backEnd->scale_, screen.cy * backEnd->scale_,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (backEnd->window_ == nullptr) return failed(failure, "make the window");
  SDL_SetWindowMinimumSize(backEnd->window_, kMinScreenSide * backEnd->scale_,
                           kMinScreenSide * backEnd->scale_);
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

void CSdlBackEnd::present(const CDibSection& screen, const Rect& changed) {
  if (screen.format() != CDibSection::Format::kArgb32) return;
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return;
  // Part by part only while the window shows the screen at exactly its scale; a surface made
  // anew holds nothing yet.
  const bool exact = window->w == screen.width() * scale_ && window->h == screen.height() * scale_;
  const bool whole = std::exchange(surfaceBlank_, false) || !exact;
  const Rect area = whole ? screen.bounds() : changed.intersect(screen.bounds());
  if (area.empty()) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(screen.bits().data()), screen.width(), screen.height(), 32,
      static_cast<int>(screen.stride()), SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) return;
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect from{area.left, area.top, area.width(), area.height()};
  SDL_Rect to = whole ? SDL_Rect{0, 0, window->w, window->h}
                      : SDL_Rect{area.left * scale_, area.top * scale_, area.width() * scale_,
                                 area.height() * scale_};
  const int copied = scale_ == 1 && exact ? SDL_BlitSurface(source, &from, window, &to)
                                          : SDL_BlitScaled(source, &from, window, &to);
  SDL_FreeSurface(source);
  if (copied == 0) SDL_UpdateWindowSurfaceRects(window_, &to, 1);
}

void CSdlBackEnd::resizeScreen(Size size) {
  screen_ = size;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != size.cx * scale_ || height != size.cy * scale_)
    SDL_SetWindowSize(window_, size.cx * scale_, size.cy * scale_);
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

Size CSdlBackEnd::windowSize() const {
  Size size;
  SDL_GetWindowSize(window_, &size.cx, &size.cy);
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
  const Size size{std::clamp(event.data1 / scale_, kMinScreenSide, kMaxScreenSide),
                  std::clamp(event.data2 / scale_, kMinScreenSide, kMaxScreenSide)};
  // Our own resizeScreen also changes the window; that is no news to the window system, but
  // the blank surface is.
  if (size == screen_) return inputOf(InputEvent::Kind::kExposed);
  screen_ = size;
  return resizeInput(size);
}

std::optional<InputEvent> CSdlBackEnd::stylusEvent(InputEvent::Kind kind, Point inWindow) {
  return stylusInput(kind, windowToScreen(inWindow, windowSize(), screen_));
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
