#include "webkit/AddressMapping.h"

#include <glib.h>

#include <cctype>

#include "glib/GlibPtr.h"

namespace kst {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "name:" at the start, as an address scheme is written. "localhost:8080/x" is a host and a
// port, not a scheme, so a colon followed by digits up to the path does not count.
bool HasScheme(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  std::size_t i = 1;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c) || c == '+' || c == '-' || c == '.') {
      ++i;
      continue;
    }
    break;
  }
  if (i >= text.size() || text[i] != ':') return false;
  std::size_t j = i + 1;
  while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
  bool looksLikePort = j > i + 1 && (j == text.size() || text[j] == '/' || text[j] == '?' || text[j] == '#');
  return !looksLikePort;
}

}  // namespace

std::optional<std::string> MapTypedAddress(const std::string& typed) {
  std::size_t b = 0, e = typed.size();
  while (b < e && IsBlank(typed[b])) ++b;
  while (e > b && IsBlank(typed[e - 1])) --e;
  std::string text = typed.substr(b, e - b);
  if (text.empty()) return std::string(kBlankAddress);  // a blank start page is a blank page, not a fault
  if (text[0] == '/') {
    gl::Chars uri(g_filename_to_uri(text.c_str(), nullptr, nullptr));
    if (!uri) return std::nullopt;
    return std::string(uri.get());
  }
  if (HasScheme(text)) return text;
  return "http://" + text;
}

std::string HostOf(const char* uri) {
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr;
  if (!parsed) return "";
  std::string host = gl::Str(g_uri_get_host(parsed));
  g_uri_unref(parsed);
  return host;
}

}  // namespace kst
