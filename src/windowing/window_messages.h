#pragma once

#include <cstdint>

#include "gfx/drawing_rect.h"

// The window system's messages, notifications, styles and key codes, with the values of the
// platform the user interface was written for, so that numbers seen in a trace mean the same.
namespace pocketeye {

using MessageId = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;

// Window messages. Pointers travel in wParam or lParam as on the original platform; where the
// original passed a handle to a device context, ours passes a CDeviceContext*.
inline constexpr MessageId WM_CREATE = 0x0001;
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_MOVE = 0x0003;
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_ENABLE = 0x000A;
inline constexpr MessageId WM_SETTEXT = 0x000C;  // lParam: const char* (UTF-8)
inline constexpr MessageId WM_GETTEXT = 0x000D;  // lParam: std::string* that receives the text
inline constexpr MessageId WM_GETTEXTLENGTH = 0x000E;
inline constexpr MessageId WM_PAINT = 0x000F;  // wParam: CDeviceContext* of the paint
inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_ERASEBKGND = 0x0014;  // wParam: CDeviceContext*
inline constexpr MessageId WM_SETTINGCHANGE = 0x001A;
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_SETCURSOR = 0x0020;
inline constexpr MessageId WM_DRAWITEM = 0x002B;  // lParam: DrawItemStruct*
inline constexpr MessageId WM_SETFONT = 0x0030;   // wParam: const CFont*
inline constexpr MessageId WM_GETFONT = 0x0031;
inline constexpr MessageId WM_NOTIFY = 0x004E;  // lParam: NotifyHeader*
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;  // wParam: one Unicode code point
inline constexpr MessageId WM_INITDIALOG = 0x0110;
inline constexpr MessageId WM_COMMAND = 0x0111;  // wParam: MAKEWPARAM(id, code); lParam: handle
inline constexpr MessageId WM_TIMER = 0x0113;
inline constexpr MessageId WM_HSCROLL = 0x0114;
inline constexpr MessageId WM_VSCROLL = 0x0115;
inline constexpr MessageId WM_CTLCOLOREDIT = 0x0133;    // wParam: CDeviceContext*
inline constexpr MessageId WM_CTLCOLORBTN = 0x0135;     // lParam: the control's handle
inline constexpr MessageId WM_CTLCOLORSTATIC = 0x0138;  // answer: a CtlColorAnswer*, or 0
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;  // lParam: MAKELPARAM(x, y), client
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
// wParam: MAKEWPARAM(0, notches x WHEEL_DELTA, signed, away from the user positive); lParam:
// MAKELPARAM(x, y) of the pointer on the screen. Goes to the window under the pointer, and from
// a window that does not take it to its parent.
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr MessageId WM_HOTKEY = 0x0312;
inline constexpr MessageId WM_USER = 0x0400;
inline constexpr MessageId WM_APP = 0x8000;
// The sound device's: a buffer was played; lParam the buffer's header.
inline constexpr MessageId MM_WOM_DONE = 0x03BD;

// Button messages and notifications.
inline constexpr MessageId BM_GETCHECK = 0x00F0;
inline constexpr MessageId BM_SETCHECK = 0x00F1;
inline constexpr MessageId BM_GETSTATE = 0x00F2;
inline constexpr MessageId BM_SETSTATE = 0x00F3;
inline constexpr MessageId BM_SETSTYLE = 0x00F4;
inline constexpr MessageId BM_CLICK = 0x00F5;
inline constexpr uint16_t BN_CLICKED = 0;
inline constexpr uint16_t BN_DOUBLECLICKED = 5;
inline constexpr uint16_t BN_SETFOCUS = 6;
inline constexpr uint16_t BN_KILLFOCUS = 7;
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_PUSHED = 4;
inline constexpr int BST_FOCUS = 8;

// Static notifications.
inline constexpr uint16_t STN_CLICKED = 0;
inline constexpr uint16_t STN_DBLCLK = 1;

// Edit messages and notifications.
inline constexpr MessageId EM_GETSEL = 0x00B0;  // wParam, lParam: int* start, int* end
inline constexpr MessageId EM_SETSEL = 0x00B1;
inline constexpr MessageId EM_SCROLLCARET = 0x00B7;
inline constexpr MessageId EM_GETLINECOUNT = 0x00BA;
inline constexpr MessageId EM_REPLACESEL = 0x00C2;  // lParam: const char* (UTF-8)
inline constexpr MessageId EM_SETREADONLY = 0x00CF;
inline constexpr MessageId EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr MessageId EM_LIMITTEXT = 0x00C5;
inline constexpr uint16_t EN_SETFOCUS = 0x0100;
inline constexpr uint16_t EN_KILLFOCUS = 0x0200;
inline constexpr uint16_t EN_CHANGE = 0x0300;
inline constexpr uint16_t EN_UPDATE = 0x0400;

// Combo box messages and notifications.
inline constexpr MessageId CB_GETCOUNT = 0x0146;
inline constexpr MessageId CB_GETCURSEL = 0x0147;
inline constexpr MessageId CB_GETLBTEXT = 0x0148;  // lParam: std::string*
inline constexpr MessageId CB_ADDSTRING = 0x0143;  // lParam: const char*
inline constexpr MessageId CB_DELETESTRING = 0x0144;
inline constexpr MessageId CB_INSERTSTRING = 0x014A;
inline constexpr MessageId CB_RESETCONTENT = 0x014B;
inline constexpr MessageId CB_SETCURSEL = 0x014E;
inline constexpr MessageId CB_SHOWDROPDOWN = 0x014F;
inline constexpr MessageId CB_GETITEMDATA = 0x0150;
inline constexpr MessageId CB_SETITEMDATA = 0x0151;
inline constexpr MessageId CB_GETDROPPEDSTATE = 0x0157;
inline constexpr uint16_t CBN_SELCHANGE = 1;
inline constexpr uint16_t CBN_SETFOCUS = 3;
inline constexpr uint16_t CBN_KILLFOCUS = 4;
inline constexpr uint16_t CBN_DROPDOWN = 7;
inline constexpr uint16_t CBN_CLOSEUP = 8;
inline constexpr LParam CB_ERR = -1;

// Tab control messages and notifications.
inline constexpr MessageId TCM_FIRST = 0x1300;
inline constexpr MessageId TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr MessageId TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr MessageId TCM_GETITEMRECT = TCM_FIRST + 10;  // lParam: Rect*
inline constexpr MessageId TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr MessageId TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr MessageId TCM_GETROWCOUNT = TCM_FIRST + 44;
inline constexpr MessageId TCM_INSERTITEM = TCM_FIRST + 62;  // lParam: const TabItem*
inline constexpr int TCN_FIRST = -550;
inline constexpr int TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr int TCN_SELCHANGING = TCN_FIRST - 2;

// Scroll bars.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t DS_SETFONT = 0x40;
inline constexpr uint32_t DS_CONTROL = 0x400;
inline constexpr uint32_t ES_LEFT = 0x0;
inline constexpr uint32_t ES_CENTER = 0x1;
inline constexpr uint32_t ES_RIGHT = 0x2;
inline constexpr uint32_t ES_MULTILINE = 0x4;
inline constexpr uint32_t ES_PASSWORD = 0x20;
inline constexpr uint32_t ES_AUTOVSCROLL = 0x40;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x80;
inline constexpr uint32_t ES_READONLY = 0x800;
inline constexpr uint32_t ES_WANTRETURN = 0x1000;
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr uint32_t BS_CHECKBOX = 0x2;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_OWNERDRAW = 0xB;
inline constexpr uint32_t BS_TYPEMASK = 0xF;
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_CENTER = 0x1;
inline constexpr uint32_t SS_RIGHT = 0x2;
inline constexpr uint32_t SS_ICON = 0x3;
inline constexpr uint32_t SS_BITMAP = 0xE;
inline constexpr uint32_t SS_TYPEMASK = 0x1F;
inline constexpr uint32_t SS_NOPREFIX = 0x80;
inline constexpr uint32_t SS_NOTIFY = 0x100;
inline constexpr uint32_t CBS_DROPDOWN = 0x2;
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x3;
inline constexpr uint32_t CBS_AUTOHSCROLL = 0x40;
inline constexpr uint32_t CBS_SORT = 0x100;
inline constexpr uint32_t TCS_BOTTOM = 0x2;
inline constexpr uint32_t TCS_RAGGEDRIGHT = 0x800;
inline constexpr uint32_t TCS_MULTILINE = 0x200;
inline constexpr uint32_t TCS_FIXEDWIDTH = 0x400;
inline constexpr uint32_t TCS_OWNERDRAWFIXED = 0x2000;

// Class styles.
inline constexpr uint32_t CS_VREDRAW = 0x1;
inline constexpr uint32_t CS_HREDRAW = 0x2;
inline constexpr uint32_t CS_DBLCLKS = 0x8;

// Owner-draw.
inline constexpr unsigned ODT_BUTTON = 4;
inline constexpr unsigned ODT_TAB = 101;
inline constexpr unsigned ODA_DRAWENTIRE = 0x1;
inline constexpr unsigned ODA_SELECT = 0x2;
inline constexpr unsigned ODA_FOCUS = 0x4;
inline constexpr unsigned ODS_SELECTED = 0x1;
inline constexpr unsigned ODS_DISABLED = 0x4;
inline constexpr unsigned ODS_FOCUS = 0x10;

// ShowWindow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// Size requests of WM_SIZE's wParam.
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;

// WM_ACTIVATE's low word.
inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;
inline constexpr WParam WA_CLICKACTIVE = 2;

// Dialog results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message box flags.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_TYPEMASK = 0xF;

// Virtual keys.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

// Device capabilities.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Pop-up menus.
inline constexpr unsigned MF_STRING = 0x0;
inline constexpr unsigned MF_GRAYED = 0x1;
inline constexpr unsigned MF_DISABLED = 0x2;
inline constexpr unsigned MF_CHECKED = 0x8;
inline constexpr unsigned MF_SEPARATOR = 0x800;
inline constexpr unsigned TPM_LEFTALIGN = 0x0;
inline constexpr unsigned TPM_CENTERALIGN = 0x4;
inline constexpr unsigned TPM_RIGHTALIGN = 0x8;
inline constexpr unsigned TPM_TOPALIGN = 0x0;
inline constexpr unsigned TPM_VCENTERALIGN = 0x10;
inline constexpr unsigned TPM_BOTTOMALIGN = 0x20;
inline constexpr unsigned TPM_RETURNCMD = 0x100;

constexpr uint16_t loWord(uintptr_t value) {
  return static_cast<uint16_t>(value & 0xFFFFU);
}
constexpr uint16_t hiWord(uintptr_t value) {
  return static_cast<uint16_t>((value >> 16) & 0xFFFFU);
}
constexpr WParam makeWParam(uint16_t low, uint16_t high) {
  return static_cast<WParam>(low) | (static_cast<WParam>(high) << 16);
}
// Client coordinates of a stylus message, each a signed 16-bit value.
constexpr LParam makePointLParam(int x, int y) {
  return static_cast<LParam>(static_cast<uint16_t>(x) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int pointX(LParam value) {
  return static_cast<int16_t>(static_cast<uint32_t>(value) & 0xFFFFU);
}
constexpr int pointY(LParam value) {
  return static_cast<int16_t>((static_cast<uint32_t>(value) >> 16) & 0xFFFFU);
}
constexpr Point pointFromLParam(LParam value) {
  return {pointX(value), pointY(value)};
}

// Pointers travel in a message's parameters as on the original platform.
template <typename Pointer>
Pointer fromWParam(WParam value) {
  return reinterpret_cast<Pointer>(value);
}
template <typename Pointer>
Pointer fromLParam(LParam value) {
  return reinterpret_cast<Pointer>(value);
}
template <typename Pointee>
WParam toWParam(Pointee* pointer) {
  return reinterpret_cast<WParam>(pointer);
}
template <typename Pointee>
LParam toLParam(Pointee* pointer) {
  return reinterpret_cast<LParam>(pointer);
}
// A text parameter (UTF-8); none reads as the empty text.
inline const char* textFromLParam(LParam value) {
  return value != 0 ? fromLParam<const char*>(value) : "";
}

}  // namespace pocketeye
