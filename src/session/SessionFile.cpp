/*
 * Writes and reads the session text: a header, the selected line, one line per tab, then "end".
 * Writing escapes control bytes, DEL and the backslash as \xHH in upper-case hex. Reading splits
 * the text at newlines and accepts only what the writer would produce, so any other text becomes a
 * Damaged failure instead of a guessed session.
 */
#include "session/SessionFile.h"

#include <charconv>

namespace kst {

namespace {

constexpr std::string_view kHeader = "kestrun-session 1";
constexpr std::string_view kSelected = "selected ";
constexpr std::string_view kTab = "tab ";
constexpr std::string_view kEnd = "end";
constexpr const char* kSource = "Sesion";
// More tabs than the window can ever have means the file is not ours.
constexpr std::size_t kMostTabs = 64;

Failure Damaged(const std::string& why) { return MakeFailure(err::kInvalidCall, "Sesión dañada: " + why, kSource); }

// The backslash is escaped so that the reader can tell an escape from a literal character.
bool NeedsEscape(unsigned char c) { return c < 32 || c == '\\' || c == 127; }

std::string Escape(const std::string& address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += "\\x";
      // The high nibble comes first, so a newline byte 0x0A is written as "\x0A".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// Only upper-case digits are accepted, as Escape writes them. A lower-case "a" returns -1 and
// fails the read.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A raw control byte cannot come from the writer.
    if (c < 32 || c == 127) return false;
    if (c != '\\') {
      out += text[i];
      continue;
    }
    // The "x" and both digits must lie inside the text. "\x41" passes, but a cut-off "\x4" of size
    // 3 fails because 0 + 3 >= 3.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
    const int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return false;
    const int byte = hi * 16 + lo;
    if (!NeedsEscape(static_cast<unsigned char>(byte))) return false;  // the writer writes those as they are
    out += static_cast<char>(byte);
    // Steps past the "x" and the first digit; the loop's ++i then steps past the second digit.
    i += 3;
  }
  return true;
}

}  // namespace

std::string WriteSession(const Session& session) {
  std::string out(kHeader);
  out += "\n";
  out += kSelected;
  out += std::to_string(session.selected) + "\n";
  for (const std::string& address : session.addresses) {
    out += kTab;
    out += Escape(address) + "\n";
  }
  out += kEnd;
  out += "\n";
  return out;
}

Result<Session> ReadSession(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Every line, the last one included, must end in a newline, so a file cut off mid-line fails
    // here.
    if (end == std::string_view::npos) return Damaged("la última línea está incompleta");
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // Any session has at least three lines: the header, the selected line and "end".
  if (lines.size() < 3 || lines.front() != kHeader) return Damaged("no empieza como una sesión");
  if (lines.back() != kEnd) return Damaged("está incompleta");
  Session session;
  std::string_view selected = lines[1];
  if (!selected.starts_with(kSelected)) return Damaged("falta la pestaña seleccionada");
  selected.remove_prefix(kSelected.size());
  const auto [at, ec] = std::from_chars(selected.data(), selected.data() + selected.size(), session.selected);
  // Trailing text, negative numbers and leading zeros such as "01" are rejected, so only the
  // to_string form passes. A lone "0" is allowed.
  if (ec != std::errc() || at != selected.data() + selected.size() || session.selected < 0 ||
      (selected.size() > 1 && selected[0] == '0'))
    return Damaged("la pestaña seleccionada no es un número");
  // Every line between the selected line and the final "end" must be a tab line.
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.starts_with(kTab)) return Damaged("línea desconocida");
    if (session.addresses.size() >= kMostTabs) return Damaged("demasiadas pestañas");
    std::string address;
    if (!Unescape(line.substr(kTab.size()), address)) return Damaged("dirección mal escrita");
    session.addresses.push_back(std::move(address));
  }
  // With no tabs only 0 is accepted. Otherwise the index must name a tab: three tabs allow 0 to 2.
  if (session.addresses.empty() ? session.selected != 0
                                : session.selected >= static_cast<int>(session.addresses.size()))
    return Damaged("la pestaña seleccionada no existe");
  return session;
}

}  // namespace kst
