/*
 * Lays out, paints and runs a modal message box. MessageBox computes a layout, gives it to the
 * window and runs a modal loop until the window holds a result or has lost its handle. The input
 * handlers only record the result; the window is destroyed after the loop, and activation and
 * focus then go back to where they were. One flags value picks the buttons, the icon and the
 * answer to Escape, and it stays with the window so that a changed screen can be laid out again by
 * the same function.
 */
#include "controls/message_box.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "base/translation.h"
#include "controls/control.h"
#include "controls/control_support.h"
#include "gfx/device_context.h"
#include "windowing/ui_trace.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr ColorRef kPressedButton = rgb(0xC0, 0xC0, 0xC0);
constexpr ColorRef kErrorRed = rgb(0xD0, 0x10, 0x10);
constexpr ColorRef kWarningYellow = rgb(0xF0, 0xC0, 0x00);
constexpr ColorRef kInformationBlue = rgb(0x20, 0x50, 0xC0);
constexpr int kCaptionPoints = 8;
constexpr int kSignPoints = 16;
// Sizes at 96 dots per inch.
constexpr int kScreenMargin = 8;
constexpr int kMaxWidth = 224;
constexpr int kPadding = 8;
constexpr int kIconSide = 32;
constexpr int kButtonWidth = 56;
constexpr int kButtonPaddingY = 5;
constexpr int kCaptionPaddingY = 3;
// Long words break too: a path, the one thing some messages are for, is never cut at the edge.
constexpr unsigned kTextFormat = kDtLeft | kDtWordBreak | kDtEditControl | kDtNoPrefix;

// The order here is the order on screen from left to right, and the first button is the one
// highlighted at the start. Types not listed get a single OK. The rectangles stay empty until
// layoutAtWidth places them.
std::vector<MessageBoxButton> buttonsFor(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, tr("OK"), {}}, {IDCANCEL, tr("Cancel"), {}}};
    case MB_YESNO:
      return {{IDYES, tr("Yes"), {}}, {IDNO, tr("No"), {}}};
    default:
      return {{IDOK, tr("OK"), {}}};
  }
}

// What Escape answers; none in a Yes/No box, which has no cancel.
std::optional<int> escapeResult(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return std::nullopt;
    default:
      return IDOK;
  }
}

// Draws the disc as strips one pixel high, each measured at the middle of its row. In a box of 32
// at the origin the radius is 16; the top row lies 15.5 from the centre, so half is about 3.97 and
// the strip runs from 12 to 20.
void fillDisc(CDeviceContext& dc, const Rect& box, ColorRef color) {
  const double radius = std::min(box.width(), box.height()) / 2.0;
  const double centreX = box.left + box.width() / 2.0;
  const double centreY = box.top + box.height() / 2.0;
  for (int y = box.top; y < box.bottom; ++y) {
    const double dy = y + 0.5 - centreY;
    // In a box taller than wide, some rows miss the disc; the square root below would get a
    // negative number for them.
    if (std::abs(dy) > radius) continue;
    const double half = std::sqrt(radius * radius - dy * dy);
    dc.fillRect({static_cast<int>(std::lround(centreX - half)), y,
                 static_cast<int>(std::lround(centreX + half)), y + 1},
                color);
  }
}

// Point up, the base along the box's bottom.
void fillTriangle(CDeviceContext& dc, const Rect& box, ColorRef color) {
  const int height = box.height();
  const double centreX = box.left + box.width() / 2.0;
  for (int row = 0; row < height; ++row) {
    // Counting from row + 1 gives the point some width and the last row the full base: with a side
    // of 32, half is 0.5 in the first row and 16 in the last.
    const double half = box.width() / 2.0 * (row + 1) / height;
    dc.fillRect({static_cast<int>(std::lround(centreX - half)), box.top + row,
                 static_cast<int>(std::lround(centreX + half)), box.top + row + 1},
                color);
  }
}

void drawCross(CDeviceContext& dc, const Rect& box, int width) {
  // Three tenths in from each side: in a box of 32 the strokes run between 9 and 23.
  const int inset = box.width() * 3 / 10;
  dc.selectPen({kWhite, width});
  dc.moveTo({box.left + inset, box.top + inset});
  dc.lineTo({box.right - inset, box.bottom - inset});
  dc.moveTo({box.right - inset, box.top + inset});
  dc.lineTo({box.left + inset, box.bottom - inset});
}

void drawSign(CDeviceContext& dc, const Rect& box, const char* sign, ColorRef color) {
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(color);
  dc.drawText(sign, box, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix);
}

// The box's window: it answers once, with the result of the button pressed.
class CMessageBoxWindow : public CControl {
 public:
  // The fonts are borrowed and must outlive the window; the layout and the text are its own,
  // because fitScreen needs the text again and replaces the layout.
  CMessageBoxWindow(MessageBoxLayout layout, std::string text, unsigned flags,
                    const CFont* textFont, const CFont* captionFont, const CFont* signFont)
      : layout_(std::move(layout)),
        text_(std::move(text)),
        flags_(flags),
        textFont_(textFont),
        captionFont_(captionFont),
        signFont_(signFont) {}

  const std::optional<int>& result() const { return result_; }

 protected:
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override {
    switch (message) {
      case WM_CLOSE:
        // Closing counts as Escape, so a Yes/No box ignores it. The message does not reach the
        // base class, and the window stays until MessageBox destroys it.
        if (const std::optional<int> escape = escapeResult(flags_)) result_ = *escape;
        return 0;
      case WM_SETTINGCHANGE:
        fitScreen();
        return 0;
      default:
        return CControl::controlMessage(message, wParam, lParam);
    }
  }

  void stylusDown(Point point) override {
    // Empty when the stylus goes down beside the buttons.
    pressed_ = buttonAt(point);
    invalidate();
  }

  // A button answers when the stylus leaves it where it went down.
  void stylusUp(Point point) override {
    // The press is cleared whatever the outcome, so the button is painted as released even when
    // the stylus has slid off it.
    const std::optional<std::size_t> down = std::exchange(pressed_, std::nullopt);
    invalidate();
    // The first test matters because two empty optionals compare equal: a tap on the background
    // would otherwise reach for a button that is not there.
    if (down && buttonAt(point) == down) result_ = layout_.buttons[*down].result;
  }

  void keyDown(int key) override {
    const std::size_t count = layout_.buttons.size();
    switch (key) {
      case VK_RETURN:
        result_ = layout_.buttons[highlighted_].result;
        break;
      case VK_ESCAPE:
        if (const std::optional<int> escape = escapeResult(flags_)) result_ = *escape;
        break;
      case VK_LEFT:
        // The highlight stops at the ends instead of going round. The index is unsigned, so it
        // must not be lowered from 0.
        highlighted_ = highlighted_ == 0 ? 0 : highlighted_ - 1;
        invalidate();
        break;
      case VK_RIGHT:
        // buttonsFor gives at least one button, so count - 1 cannot wrap.
        highlighted_ = std::min(highlighted_ + 1, count - 1);
        invalidate();
        break;
      default:
        break;
    }
  }

  void paint(CDeviceContext& dc) override {
    const Rect client = clientRect();
    dc.fillRect(client, kWhite);
    dc.fillRect(layout_.caption, kHighlight);
    dc.setBkMode(BkMode::kTransparent);
    dc.setTextColor(kWhite);
    dc.selectFont(captionFont_);
    const Rect captionText{layout_.caption.left + scaledPixels(kPadding), layout_.caption.top,
                           layout_.caption.right - scaledPixels(kPadding), layout_.caption.bottom};
    dc.drawText(windowText(), captionText, kDtLeft | kDtVCenter | kDtSingleLine | kDtNoPrefix);
    paintIcon(dc);
    dc.selectFont(textFont_);
    dc.setTextColor(kControlText);
    dc.drawText(text_, layout_.text, kTextFormat);
    for (std::size_t index = 0; index < layout_.buttons.size(); ++index)
      paintButton(dc, index);
    // The frame comes last because the caption bar reaches the window's edges and would cover it.
    // It is drawn without a brush, which leaves the inside as painted.
    dc.selectPen({kControlText, 1});
    dc.selectBrush(std::nullopt);
    dc.rectangle(client);
  }

 private:
  // The screen changed under the box (the window left full screen, the device turned): it is
  // laid out again in the middle of the new one, where the user looks, never off it.
  void fitScreen() {
    const CWindowSystem& windows = CWindowSystem::current();
    // The flags are the same as before, so the number of buttons is too, and the highlighted and
    // pressed indices stay valid.
    layout_ = messageBoxLayout(text_, flags_, windows.screen(), windows.dotsPerInch(), textFont_,
                               captionFont_);
    moveWindow(layout_.window, true);
  }

  std::optional<std::size_t> buttonAt(Point point) const {
    for (std::size_t index = 0; index < layout_.buttons.size(); ++index) {
      if (layout_.buttons[index].rect.contains(point.x, point.y)) return index;
    }
    return std::nullopt;
  }

  void paintIcon(CDeviceContext& dc) {
    const Rect& icon = layout_.icon;
    // The layout leaves this rectangle empty when the flags ask for no icon, so the default case
    // below is reached only by an icon other than the three named.
    if (icon.empty()) return;
    dc.selectFont(signFont_);
    switch (flags_ & MB_ICONMASK) {
      case MB_ICONERROR:
        fillDisc(dc, icon, kErrorRed);
        drawCross(dc, icon, std::max(2, icon.width() / 8));
        break;
      case MB_ICONWARNING:
        fillTriangle(dc, icon, kWarningYellow);
        // The sign is centred in the lower three quarters, where the triangle is wide enough for
        // it: in a box of 32 it is centred 20 pixels down instead of 16.
        drawSign(dc, {icon.left, icon.top + icon.height() / 4, icon.right, icon.bottom}, "!",
                 kControlText);
        break;
      case MB_ICONQUESTION:
        fillDisc(dc, icon, kInformationBlue);
        drawSign(dc, icon, "?", kWhite);
        break;
      default:
        fillDisc(dc, icon, kInformationBlue);
        drawSign(dc, icon, "i", kWhite);
        break;
    }
  }

  void paintButton(CDeviceContext& dc, std::size_t index) {
    const MessageBoxButton& button = layout_.buttons[index];
    dc.selectPen({kControlText, index == highlighted_ ? 2 : 1});
    // An empty pressed_ equals no index, so without a press all the buttons are white.
    dc.selectBrush(pressed_ == index ? kPressedButton : kWhite);
    dc.rectangle(button.rect);
    dc.selectFont(textFont_);
    dc.setTextColor(kControlText);
    dc.drawText(button.label, button.rect, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix);
  }

  MessageBoxLayout layout_;
  std::string text_;
  unsigned flags_;
  const CFont* textFont_;
  const CFont* captionFont_;
  const CFont* signFont_;
  std::size_t highlighted_ = 0;
  std::optional<std::size_t> pressed_;
  std::optional<int> result_;
};

// The icon as the UI trace names it; a question has none of its own there.
std::string_view iconName(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
    case MB_ICONQUESTION:
      return "information";
    default:
      return "none";
  }
}

// One width for all the buttons: the usual one, or wider where a label (a translation) needs it.
int buttonWidthFor(const std::vector<MessageBoxButton>& buttons, int usual, int padding,
                   const CFont* font) {
  CDeviceContext measuring;
  measuring.selectFont(font);
  int width = usual;
  for (const MessageBoxButton& button : buttons) {
    // Padding counts on both sides: with a usual width of 56 and a padding of 8, a label 50 wide
    // makes every button 66.
    width = std::max(width, measuring.textExtent(button.label).cx + 2 * padding);
  }
  return width;
}

// The box at this width, its window at the origin and as tall as its parts.
MessageBoxLayout layoutAtWidth(const std::string& text, unsigned flags, int width, int dotsPerInch,
                               const CFont* textFont, const CFont* captionFont) {
  // Multiplies before it divides, so that the fraction is not lost: 8 pixels at 144 dots per inch
  // become 12, where 144 / 96 in whole numbers would leave 8.
  const auto scaled = [dotsPerInch](int pixels) {
    return pixels * dotsPerInch / CFontService::kDefaultDotsPerInch;
  };
  const int padding = scaled(kPadding);
  MessageBoxLayout layout;
  layout.caption = {0, 0, width, lineHeight(captionFont) + 2 * scaled(kCaptionPaddingY)};
  const int bodyTop = layout.caption.bottom + padding;
  int textLeft = padding;
  if ((flags & MB_ICONMASK) != 0) {
    layout.icon = {padding, bodyTop, padding + scaled(kIconSide), bodyTop + scaled(kIconSide)};
    textLeft = layout.icon.right + padding;
  }
  CDeviceContext measuring;
  measuring.selectFont(textFont);
  // The rectangle passed in has no height; it gives the width to wrap at, and the measured height
  // then sets the bottom of the text.
  const Rect measured =
      measuring.measureText(text, {textLeft, bodyTop, width - padding, bodyTop}, kTextFormat);
  layout.text = {textLeft, bodyTop, width - padding, bodyTop + measured.height()};
  // A short text ends above the icon's bottom, and the buttons must clear both. Without an icon
  // its bottom is 0 and the text decides.
  const int bodyBottom = std::max(layout.text.bottom, layout.icon.bottom);

  layout.buttons = buttonsFor(flags);
  const int buttonHeight = lineHeight(textFont) + 2 * scaled(kButtonPaddingY);
  const int buttonWidth = buttonWidthFor(layout.buttons, scaled(kButtonWidth), padding, textFont);
  const int count = static_cast<int>(layout.buttons.size());
  // There is one gap fewer than there are buttons: two of 56 with a padding of 8 take 120, and in
  // a width of 224 the row starts at 52.
  const int rowWidth = count * buttonWidth + (count - 1) * padding;
  const int buttonTop = bodyBottom + padding;
  int left = (width - rowWidth) / 2;
  for (MessageBoxButton& button : layout.buttons) {
    button.rect = {left, buttonTop, left + buttonWidth, buttonTop + buttonHeight};
    left += buttonWidth + padding;
  }
  layout.window = {0, 0, width, buttonTop + buttonHeight + padding};
  return layout;
}

// A text too long even for the screen is cut at its bottom; the buttons stay on the screen.
void cutToHeight(MessageBoxLayout& layout, int height) {
  // How much too tall the box is; zero or less means that it fits and nothing moves.
  const int shift = layout.window.height() - height;
  if (shift <= 0) return;
  // The text gives up exactly what the buttons move up by, so the gap between them stays: 30
  // pixels too many take 30 off the text and lift the buttons by 30.
  layout.text.bottom -= shift;
  for (MessageBoxButton& button : layout.buttons)
    button.rect = button.rect.offset(0, -shift);
  layout.window.bottom = height;
}

}  // namespace

// The box keeps its usual width while its text fits the screen's height, and takes the
// screen's whole width, within the margins, when it does not.
MessageBoxLayout messageBoxLayout(const std::string& text, unsigned flags, Size screen,
                                  int dotsPerInch, const CFont* textFont,
                                  const CFont* captionFont) {
  const int margin = kScreenMargin * dotsPerInch / CFontService::kDefaultDotsPerInch;
  // At least 1, so that a screen smaller than its margins still gives a positive size.
  const int widest = std::max(screen.cx - 2 * margin, 1);
  const int tallest = std::max(screen.cy - 2 * margin, 1);
  // At 96 dots per inch a screen 240 wide has 224 within its margins, which is the usual width
  // already; one 320 wide has 304, which leaves room for the second attempt below.
  const int usual = std::min(widest, kMaxWidth * dotsPerInch / CFontService::kDefaultDotsPerInch);
  MessageBoxLayout layout = layoutAtWidth(text, flags, usual, dotsPerInch, textFont, captionFont);
  // Laying out again helps only if there is more width to gain.
  if (layout.window.height() > tallest && widest > usual)
    layout = layoutAtWidth(text, flags, widest, dotsPerInch, textFont, captionFont);
  cutToHeight(layout, tallest);
  // Centred after the cut, since the final height decides the place. Only the window moves: the
  // other rectangles are relative to it.
  layout.window = layout.window.offset((screen.cx - layout.window.width()) / 2,
                                       (screen.cy - layout.window.height()) / 2);
  return layout;
}

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned flags) {
  CUiTrace::messageBox(text, caption, iconName(flags));
  CWindowSystem& windows = CWindowSystem::current();
  const CFont* textFont = windows.systemFont();
  // The optional keeps the font alive for the whole call, as captionFont and the window point into
  // it. If it cannot be opened, the system font stands in.
  const std::optional<CFont> bold = windows.fonts().open({"Tahoma", kCaptionPoints, true, false});
  const CFont* captionFont = bold ? &*bold : textFont;
  const MessageBoxLayout layout =
      messageBoxLayout(text, flags, windows.screen(), windows.dotsPerInch(), textFont, captionFont);
  const std::optional<CFont> sign = windows.fonts().open({"Tahoma", kSignPoints, true, false});

  // Remembered before the box is created and takes the focus itself.
  const WindowHandle previousFocus = windows.focus();
  const WindowHandle ownerTop = owner ? windows.tree().topLevelOf(owner) : WindowHandle{};
  const WindowNode* ownerNode = windows.node(ownerTop);
  // An owner that is already disabled is left alone, at the end as well: when a second box opens
  // over the same owner, closing it must not enable the window under the first.
  const bool disableOwner = ownerNode != nullptr && (ownerNode->style & WS_DISABLED) == 0;
  if (disableOwner) windows.enableWindow(ownerTop, false);

  CMessageBoxWindow box(layout, text, flags, textFont, captionFont, sign ? &*sign : textFont);
  // This answer stands when the window cannot be created or the loop ends without a button.
  int result = escapeResult(flags).value_or(IDNO);
  if (box.create("MessageBox", caption.empty() ? kApplicationName : caption, WS_POPUP | WS_VISIBLE,
                 layout.window, nullptr, 0)) {
    box.setFocus();
    // A window that has lost its handle can no longer be answered, so that ends the wait too.
    windows.runModalLoop([&box] { return box.result().has_value() || !box.handle(); });
    if (box.result()) result = *box.result();
  }
  // The owner comes back before the box goes, so that it takes the activation again.
  if (disableOwner) windows.enableWindow(ownerTop, true);
  box.destroyWindow();
  // The owner may have been destroyed while the loop ran, so its handle is looked up again and the
  // earlier ownerNode is not used. The focus is checked the same way and set last, which puts it
  // back on the exact window that had it.
  if (windows.node(ownerTop) != nullptr) windows.activate(ownerTop);
  if (previousFocus && windows.node(previousFocus) != nullptr) windows.setFocus(previousFocus);
  return result;
}

}  // namespace pocketeye
