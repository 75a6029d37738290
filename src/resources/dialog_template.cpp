/*
 * Turns the text of a dialog into a DialogTemplate, or into nothing at the first malformed
 * statement. parseDialogTemplate takes statements off the text one by one, and readStatement picks
 * by keyword the reader that consumes the fields in their written order. loadDialogTemplate feeds
 * it a built-in resource and translates the caption and static texts afterwards; parsing alone
 * leaves them as written.
 */
#include "resources/dialog_template.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "base/ascii_case.h"
#include "base/translation.h"
#include "resources/resource_table.h"
#include "resources/resource_text_reader.h"

namespace pocketeye {
namespace {

// Values repeat between prefixes (DS_SETFONT, ES_AUTOVSCROLL and CBS_AUTOHSCROLL are all 0x40), so
// a low bit has a meaning only together with the window's class. The count must match the rows: a
// larger one would add entries with an empty name, and styleFlag would then accept an empty part.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 33> kStyleFlags{{
    {"WS_POPUP", 0x80000000},    {"WS_CHILD", 0x40000000},   {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000}, {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000},
    {"WS_VSCROLL", 0x00200000},  {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
    {"WS_GROUP", 0x00020000},    {"WS_TABSTOP", 0x00010000}, {"DS_SETFONT", 0x40},
    {"DS_CONTROL", 0x400},       {"ES_LEFT", 0x0},           {"ES_MULTILINE", 0x4},
    {"ES_PASSWORD", 0x20},       {"ES_AUTOVSCROLL", 0x40},   {"ES_AUTOHSCROLL", 0x80},
    {"ES_READONLY", 0x800},      {"ES_WANTRETURN", 0x1000},  {"BS_PUSHBUTTON", 0x0},
    {"BS_AUTOCHECKBOX", 0x3},    {"BS_OWNERDRAW", 0xB},      {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},          {"SS_RIGHT", 0x2},          {"SS_BITMAP", 0xE},
    {"SS_NOTIFY", 0x100},        {"CBS_DROPDOWN", 0x2},      {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_AUTOHSCROLL", 0x40},   {"CBS_SORT", 0x100},        {"TCS_FIXEDWIDTH", 0x400},
}};

// The class of the items whose text a user reads; the texts of the others (keys drawn as
// pictures, the tab rectangles' markers) are never shown.
constexpr std::string_view kStaticClass = "STATIC";
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

std::optional<std::uint32_t> styleNumber(std::string_view text) {
  int base = kDecimalBase;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars does not take a 0x prefix, even in base 16.
    text.remove_prefix(2);
    base = kHexBase;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole part must be the number: "12x" stops early, "0x" leaves nothing to read, and a value
  // above 32 bits sets the error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Joins the parts with a bitwise or: "WS_CHILD|WS_VISIBLE|0x3" gives 0x50000003. One unknown or
// empty part, as after the bar in "WS_CHILD|", fails the whole text.
std::optional<std::uint32_t> styleValue(std::string_view text) {
  std::uint32_t style = 0;
  while (true) {
    const auto bar = text.find('|');
    const auto part = text.substr(0, bar);
    auto value = styleFlag(part);
    if (!value) value = styleNumber(part);
    if (!value) return std::nullopt;
    style |= *value;
    if (bar == std::string_view::npos) return style;
    text.remove_prefix(bar + 1);
  }
}

// The flags are a single word, so spaces around a bar end them early and the statement then fails
// on what is left.
std::optional<std::uint32_t> readStyle(LineReader& reader) {
  const auto text = reader.word();
  if (!text) return std::nullopt;
  return styleValue(*text);
}

std::optional<DialogItem> readItem(LineReader& reader) {
  DialogItem item;
  const auto id = reader.integer();
  auto className = reader.word();
  const auto style = readStyle(reader);
  auto text = reader.quoted();
  // Checked only after all four reads: a failed read may leave the reader anywhere in the line,
  // but the item is given up then anyway.
  if (!id || !className || !style || !text) return std::nullopt;
  item.id = *id;
  item.className = std::move(*className);
  item.style = *style;
  item.text = std::move(*text);
  // The list gives the order of the numbers in the line. Zero and negative values pass here,
  // unlike in readSize.
  for (int* coordinate : {&item.x, &item.y, &item.cx, &item.cy}) {
    const auto value = reader.integer();
    if (!value) return std::nullopt;
    *coordinate = *value;
  }
  return item;
}

bool readSize(LineReader& reader, DialogTemplate& dialog) {
  const auto cx = reader.integer();
  const auto cy = reader.integer();
  // A size above zero also serves parseDialogTemplate as the sign that SIZE was read.
  if (!cx || !cy || *cx <= 0 || *cy <= 0) return false;
  dialog.cx = *cx;
  dialog.cy = *cy;
  return true;
}

bool readFont(LineReader& reader, DialogTemplate& dialog) {
  const auto points = reader.integer();
  auto face = reader.quoted();
  // Likewise, fontPoints stays zero only as long as no FONT was read.
  if (!points || !face || *points <= 0) return false;
  dialog.fontPoints = *points;
  dialog.fontFace = std::move(*face);
  return true;
}

// Reads one statement into the template; false when it breaks the format.
bool readStatement(std::string_view keyword, LineReader& reader, DialogTemplate& dialog) {
  // A repeated SIZE, FONT, CAPTION or STYLE replaces the earlier one, while each ITEM is appended
  // in the order of the text.
  if (keyword == "SIZE") return readSize(reader, dialog);
  if (keyword == "FONT") return readFont(reader, dialog);
  if (keyword == "CAPTION") {
    auto caption = reader.quoted();
    if (caption) dialog.caption = std::move(*caption);
    return caption.has_value();
  }
  if (keyword == "STYLE") {
    const auto style = readStyle(reader);
    if (style) dialog.style = *style;
    return style.has_value();
  }
  if (keyword == "ITEM") {
    auto item = readItem(reader);
    if (item) dialog.items.push_back(std::move(*item));
    return item.has_value();
  }
  return false;
}

}  // namespace

// The name must match in case as well. A known name can have the value 0 (ES_LEFT), so callers
// must test for presence, not for a nonzero value.
std::optional<std::uint32_t> styleFlag(std::string_view name) {
  const auto found =
      std::ranges::find(kStyleFlags, name, &std::pair<std::string_view, std::uint32_t>::first);
  if (found == kStyleFlags.end()) return std::nullopt;
  return found->second;
}

std::optional<DialogTemplate> parseDialogTemplate(std::string_view text) {
  DialogTemplate dialog;
  while (auto line = nextStatement(text)) {
    LineReader reader{*line};
    const auto keyword = reader.word();
    // Before the first statement cx is 0, so only SIZE gets through; afterwards any keyword does.
    const bool sizeFirst = dialog.cx > 0 || keyword == "SIZE";
    // The order matters: the keyword is tested before it is dereferenced, and atEnd comes last to
    // reject words left over behind a complete statement.
    if (!keyword || !sizeFirst || !readStatement(*keyword, reader, dialog) || !reader.atEnd()) {
      return std::nullopt;
    }
  }
  if (dialog.cx == 0 || dialog.fontPoints == 0) return std::nullopt;
  return dialog;
}

std::optional<DialogTemplate> loadDialogTemplate(int number) {
  const auto bytes = findResource(ResourceType::Dialog, number);
  if (!bytes) return std::nullopt;
  std::optional<DialogTemplate> dialog =
      parseDialogTemplate({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  if (!dialog) return std::nullopt;
  dialog->caption = tr(dialog->caption);
  for (DialogItem& item : dialog->items) {
    // Ignores case, so an item written as "Static" is translated too.
    if (equalIgnoringAsciiCase(item.className, kStaticClass)) item.text = tr(item.text);
  }
  return dialog;
}

}  // namespace pocketeye
