/*
 * Turns a page's bytes into valid UTF-8 in two steps. ChooseSourceCharset picks a name in a fixed
 * order of evidence: a byte-order mark, the header label, a <meta> in the first 1024 bytes, a
 * UTF-8 validity check, and Windows-1252 last. CanonicalCharset reduces each label to one of four
 * built-in names or to an upper-case name iconv can open. DecodeSource then sends the bytes to
 * ValidUtf8, cp1252::ToUtf8, FromUtf16 or ThroughIconv according to that name.
 */
#include "core/SourceDecoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "core/Cp1252.h"

namespace kst {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kMetaScanBytes = 1024;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();)
    if (cp1252::DecodeUtf8(s, pos) < 0) return false;
  return true;
}

// The value after "charset=" in a Content-Type-like text: up to ';', quotes and blanks taken away.
std::string CharsetParameter(std::string_view text) {
  // The lowered copy has the same length as the text, so a position found in it also indexes the
  // original, whose case is kept: text/html; Charset="utf-8" gives utf-8.
  const std::string lower = Lowered(text);
  const auto at = lower.find("charset=");
  if (at == std::string::npos) return "";
  std::string_view value = text.substr(at + 8);
  value = value.substr(0, value.find(';'));
  std::string out;
  for (char c : value)
    if (c != '"' && c != '\'') out += c;
  return std::string(Trimmed(out));
}

class Iconv {
 public:
  explicit Iconv(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string ThroughIconv(std::string_view bytes, const std::string& charset) {
  Iconv cd(charset);
  // A character set that iconv cannot open is read as UTF-8, with invalid sequences replaced.
  if (!cd.ok()) return ValidUtf8(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write there
  std::size_t inLeft = bytes.size();
  char buffer[16 * 1024];
  const auto drain = [&](char* end) { out.append(buffer, static_cast<std::size_t>(end - buffer)); };
  while (inLeft > 0) {
    char* at = buffer;
    std::size_t room = sizeof buffer;
    // iconv moves in, inLeft and at past what it handled even when it stops early, so whatever it
    // wrote is kept on every path.
    const std::size_t done = iconv(cd.get(), &in, &inLeft, &at, &room);
    drain(at);
    if (done != static_cast<std::size_t>(-1)) break;
    // E2BIG only means the buffer was full; once it is drained, the loop converts the rest.
    if (errno == E2BIG) continue;
    out += kReplacement;
    if (errno != EILSEQ) break;  // EINVAL: a sequence cut at the end
    ++in;                        // one byte that is not valid here: replaced, the rest goes on
    --inLeft;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  char* at = buffer;
  std::size_t room = sizeof buffer;
  // A call with no input writes whatever the converter still owes at the end, such as the closing
  // shift sequence of a stateful character set.
  iconv(cd.get(), nullptr, nullptr, &at, &room);
  drain(at);
  // What a converter hands back is checked as any other text would be.
  return IsValidUtf8(out) ? out : ValidUtf8(out);
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate takes the next unit as its pair only when four bytes are there: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp1252::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      out += kReplacement;  // half of a pair
    } else {
      cp1252::AppendUtf8(out, u);
    }
  }
  if (i < bytes.size()) out += kReplacement;  // an odd byte at the end
  return out;
}

bool Decodable(const std::string& name) {
  // The four built-in names are decoded without iconv; any other name counts only if iconv can
  // open a converter from it.
  if (name == "UTF-8" || name == "WINDOWS-1252" || name == "UTF-16LE" || name == "UTF-16BE") return true;
  return Iconv(name).ok();
}

// The value of one attribute inside a tag's text (after its name), or nothing.
struct Attribute {
  std::string name, value;
};

// Reads the attributes of the tag whose text starts at `at` (just after "<meta"); `at` ends after
// the closing '>' (or at the end).
std::vector<Attribute> TagAttributes(std::string_view s, std::size_t& at) {
  std::vector<Attribute> out;
  while (at < s.size()) {
    while (at < s.size() && (IsBlank(s[at]) || s[at] == '/')) ++at;
    if (at >= s.size()) break;
    if (s[at] == '>') {
      ++at;
      break;
    }
    Attribute a;
    while (at < s.size() && !IsBlank(s[at]) && s[at] != '=' && s[at] != '>' && s[at] != '/') a.name += Lower(s[at++]);
    while (at < s.size() && IsBlank(s[at])) ++at;
    if (at < s.size() && s[at] == '=') {
      ++at;
      while (at < s.size() && IsBlank(s[at])) ++at;
      if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
        const char quote = s[at++];
        while (at < s.size() && s[at] != quote) a.value += s[at++];
        if (at < s.size()) ++at;
      } else {
        while (at < s.size() && !IsBlank(s[at]) && s[at] != '>') a.value += s[at++];
      }
    }
    // A character that starts no name, such as a stray quote, is skipped by one byte so the scan
    // always moves on.
    if (a.name.empty()) {
      ++at;  // a stray character: nothing to read in it
      continue;
    }
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

std::string CharsetOf(std::string_view contentType) { return CharsetParameter(contentType); }

std::string MetaCharset(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kMetaScanBytes);
  // Lowered keeps the head's length, so positions in lower are also positions in head, and
  // attribute values are read from head with their case.
  const std::string lower = Lowered(head);
  std::size_t at = 0;
  while (at < lower.size()) {
    if (lower.compare(at, 4, "<!--") == 0) {
      const auto end = lower.find("-->", at + 4);
      if (end == std::string::npos) return "";
      at = end + 3;
      continue;
    }
    // The name must be followed by a blank or '/', so a tag such as <metadata> is not read as a
    // meta tag.
    if (lower.compare(at, 5, "<meta") == 0 && at + 5 < lower.size() &&
        (IsBlank(lower[at + 5]) || lower[at + 5] == '/')) {
      at += 5;
      bool contentType = false;
      std::string charset, content;
      for (const Attribute& a : TagAttributes(head, at)) {
        if (a.name == "charset" && charset.empty()) charset = std::string(Trimmed(a.value));
        if (a.name == "http-equiv" && Lowered(Trimmed(a.value)) == "content-type") contentType = true;
        if (a.name == "content" && content.empty()) content = a.value;
      }
      // A charset attribute wins over an http-equiv content in the same tag, and a <meta> naming
      // neither lets the scan go on after it.
      if (!charset.empty()) return charset;
      if (contentType && !content.empty()) {
        std::string named = CharsetParameter(content);
        if (!named.empty()) return named;
      }
      continue;
    }
    ++at;
  }
  return "";
}

std::string CanonicalCharset(std::string_view label) {
  const std::string l = Lowered(Trimmed(label));
  // A label over 40 characters, or one with any character outside letters, digits and -_.:, gives
  // no name, so only a plain label ever reaches iconv_open.
  if (l.empty() || l.size() > 40) return "";
  for (char c : l)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':'))
      return "";  // no "//" suffixes or other requests to the converter
  if (l == "utf-8" || l == "utf8" || l == "unicode-1-1-utf-8") return "UTF-8";
  if (l == "windows-1252" || l == "cp1252" || l == "x-cp1252" || l == "iso-8859-1" || l == "iso8859-1" ||
      l == "iso_8859-1" || l == "latin1" || l == "l1" || l == "us-ascii" || l == "ascii" || l == "cp819" ||
      l == "ibm819" || l == "csisolatin1")
    return "WINDOWS-1252";
  // A plain utf-16 label without a byte-order mark is read as little-endian.
  if (l == "utf-16" || l == "utf-16le") return "UTF-16LE";
  if (l == "utf-16be") return "UTF-16BE";
  std::string upper;
  for (char c : l) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  // Any other label counts in upper case when iconv can open it; "shift_jis" gives "SHIFT_JIS"
  // where the system's iconv knows that name.
  return Decodable(upper) ? upper : "";
}

SourceCharset ChooseSourceCharset(std::string_view bytes, std::string_view headerCharset) {
  if (bytes.starts_with(kUtf8Bom)) return {"UTF-8", CharsetOrigin::kByteOrderMark};
  if (bytes.starts_with("\xFF\xFE")) return {"UTF-16LE", CharsetOrigin::kByteOrderMark};
  if (bytes.starts_with("\xFE\xFF")) return {"UTF-16BE", CharsetOrigin::kByteOrderMark};
  // A header label that names nothing decodable falls through to the <meta> and to the byte
  // checks.
  if (std::string name = CanonicalCharset(headerCharset); !name.empty()) return {name, CharsetOrigin::kHeader};
  if (std::string name = CanonicalCharset(MetaCharset(bytes)); !name.empty()) {
    // A page read as ASCII-compatible bytes cannot truly be UTF-16, whatever it says.
    if (name.starts_with("UTF-16")) name = "UTF-8";
    return {name, CharsetOrigin::kMeta};
  }
  if (IsValidUtf8(bytes)) return {"UTF-8", CharsetOrigin::kValidUtf8};
  return {"WINDOWS-1252", CharsetOrigin::kFallback};
}

std::string DecodeSource(std::string_view bytes, std::string_view headerCharset) {
  const SourceCharset chosen = ChooseSourceCharset(bytes, headerCharset);
  // The mark is removed only when it decided the character set: 3 bytes for UTF-8, 2 for either
  // UTF-16.
  if (chosen.origin == CharsetOrigin::kByteOrderMark) bytes.remove_prefix(chosen.name == "UTF-8" ? 3 : 2);
  if (chosen.name == "UTF-8") return ValidUtf8(bytes);
  if (chosen.name == "WINDOWS-1252") return cp1252::ToUtf8(bytes);
  if (chosen.name == "UTF-16LE") return FromUtf16(bytes, false);
  if (chosen.name == "UTF-16BE") return FromUtf16(bytes, true);
  return ThroughIconv(bytes, chosen.name);
}

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Valid bytes are copied as whole runs rather than one by one. For "a", a rejected byte and then
  // "b", the run "a" is appended, then U+FFFD, and the next run starts one byte after the rejected
  // one.
  std::size_t run = 0;  // start of the valid bytes not yet copied
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    if (cp1252::DecodeUtf8(bytes, pos) < 0) {
      out.append(bytes.substr(run, start - run));
      out += kReplacement;
      pos = run = start + 1;
    }
  }
  out.append(bytes.substr(run));
  return out;
}

}  // namespace kst
