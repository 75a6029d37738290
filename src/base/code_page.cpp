/*
 * Converts text between UTF-8 and a named device code page. Opening a page probes the byte values
 * through iconv: if no lead byte turns up, the results form a table that serves later conversions
 * in both directions, otherwise these go through iconv. Characters the target lacks become a
 * default character instead of failing the conversion. The free functions at the end share one
 * process-wide page, CP1252 until another is set.
 */
#include "base/code_page.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "base/utf8.h"

namespace pocketeye {

namespace {

// One open iconv descriptor; iconv state is per descriptor, so each conversion opens its own.
class IconvHandle {
 public:
  IconvHandle(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; returns the errno that stopped it, or 0 when all input went.
  int convert(std::string_view& input, std::string& output) {
    // Four output bytes for each input byte let a one-byte character grow to UTF-32; a single byte
    // gets 1 * 4 + 16 = 20.
    std::vector<char> buffer(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
    // errno is read before the append below, whose allocation could change it.
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    output.append(buffer.data(), buffer.size() - outLeft);
    // On an error the input now starts at the sequence that stopped iconv, so the caller can skip
    // it and go on.
    input.remove_prefix(input.size() - inLeft);
    return error == E2BIG ? 0 : error;
  }

 private:
  iconv_t handle_;
};

// With the byte order named, iconv writes no byte order mark: one character is exactly four bytes.
constexpr const char* kUtf32 = "UTF-32LE";

// Needs at least four bytes, lowest first: AC 20 00 00 gives 0xAC | 0x20 << 8 = U+20AC.
char32_t readUtf32(const std::string& bytes) {
  char32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<char32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

// "utf-8", "UTF8", "utf_8": the names iconv takes for UTF-8.
bool namesUtf8(std::string_view name) {
  std::string letters;
  for (const char c : name) {
    if (c != '-' && c != '_')
      letters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return letters == "UTF8";
}

// Malformed sequences become U+FFFD.
std::string wellFormed(std::string_view utf8) {
  return encodeUtf8(decodeUtf8(utf8));
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)), utf8_(namesUtf8(name_)) {}

std::optional<CodePage> CodePage::open(const std::string& name) {
  IconvHandle decoder(kUtf32, name);
  if (!decoder.valid() || !IconvHandle("UTF-8", name).valid()) return std::nullopt;
  CodePage codePage(name);
  auto table = std::make_shared<SingleByteTable>();
  for (unsigned value = 0; value < 256; ++value) {
    IconvHandle byteDecoder(kUtf32, name);
    const char byte = static_cast<char>(value);
    std::string_view input(&byte, 1);
    std::string output;
    const int error = byteDecoder.convert(input, output);
    // Without a table, singleByte_ stays null, which sends later conversions to iconv.
    if (error == EINVAL) return codePage;  // a lead byte: the code page is multi-byte
    // A byte without a character keeps its own number, so a rejected 0x81 becomes U+0081 and
    // converts back to 0x81.
    const char32_t codePoint = output.size() == 4 ? readUtf32(output) : char32_t{value};
    table->toUnicode[value] = codePoint;
    // emplace keeps the first entry: if two bytes give the same character, the lower byte is used
    // on the way back.
    table->fromUnicode.emplace(codePoint, static_cast<unsigned char>(value));
  }
  codePage.singleByte_ = std::move(table);
  return codePage;
}

std::string CodePage::toDevice(std::string_view utf8) const {
  if (!singleByte_) return toDeviceWithIconv(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (const char32_t codePoint : decodeUtf8(utf8)) {
    const auto found = singleByte_->fromUnicode.find(codePoint);
    out.push_back(found == singleByte_->fromUnicode.end() ? kDefaultCharacter
                                                          : static_cast<char>(found->second));
  }
  return out;
}

std::string CodePage::fromDevice(std::string_view bytes) const {
  if (utf8_) return wellFormed(bytes);
  if (!singleByte_) return fromDeviceWithIconv(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    appendUtf8(out, singleByte_->toUnicode[static_cast<unsigned char>(byte)]);
  }
  return out;
}

std::string CodePage::toDeviceWithIconv(std::string_view utf8) const {
  // Well-formed UTF-8 first, so that every stop of iconv is a character the code page lacks.
  const std::vector<char32_t> codePoints = decodeUtf8(utf8);
  std::string out;
  IconvHandle encoder(name_, "UTF-8");
  for (const char32_t codePoint : codePoints) {
    std::string one;
    appendUtf8(one, codePoint);
    std::string_view input(one);
    // U+FFFD marks malformed input here, so it becomes the default character even where the code
    // page could encode it.
    if (codePoint == kReplacementCharacter || encoder.convert(input, out) != 0) {
      out.push_back(kDefaultCharacter);
    }
  }
  return out;
}

std::string CodePage::fromDeviceWithIconv(std::string_view bytes) const {
  std::string out;
  IconvHandle decoder("UTF-8", name_);
  while (!bytes.empty()) {
    if (decoder.convert(bytes, out) == 0) break;
    out.push_back(kDefaultCharacter);
    // Dropping one byte guarantees progress: if FF is rejected in 41 FF 42, the text around it
    // survives with one default character between.
    bytes.remove_prefix(1);
  }
  // A converter that lets a malformed sequence through never hands it on.
  return wellFormed(out);
}

namespace {

CodePage& deviceCodePageStorage() {
  static CodePage codePage = *CodePage::open("CP1252");
  return codePage;
}

}  // namespace

const CodePage& deviceCodePage() {
  return deviceCodePageStorage();
}

bool setDeviceCodePage(const std::string& name) {
  auto codePage = CodePage::open(name);
  if (!codePage) return false;
  // Assigned in place, so references already taken from deviceCodePage() see the new page; an
  // unknown name leaves the old one in force.
  deviceCodePageStorage() = std::move(*codePage);
  return true;
}

std::string toDeviceText(std::string_view utf8) {
  return deviceCodePage().toDevice(utf8);
}

std::string fromDeviceText(std::string_view bytes) {
  return deviceCodePage().fromDevice(bytes);
}

}  // namespace pocketeye
