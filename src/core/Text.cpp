/*
 * Counts and cuts UTF-8 text by characters, stepping with the cp1252 decoder, and trims spaces at
 * both ends.
 */
#include "core/Text.h"

#include "core/Cp1252.h"

namespace kst::text {

namespace {
// Advances over one character; an invalid byte counts as one character.
void Next(std::string_view s, std::size_t& pos) {
  if (cp1252::DecodeUtf8(s, pos) < 0) ++pos;
}
}  // namespace

std::size_t Length(std::string_view utf8) {
  std::size_t n = 0;
  // Each turn moves past exactly one character, so n counts characters, and a stray byte counts as
  // one.
  for (std::size_t pos = 0; pos < utf8.size(); ++n) Next(utf8, pos);
  return n;
}

std::string Left(std::string_view utf8, std::size_t n) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n && pos < utf8.size(); ++i) Next(utf8, pos);
  return std::string(utf8.substr(0, pos));
}

std::string Trim(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(' ');
  // e exists because b was found: for "  ab " b is 2 and e is 3, giving "ab".
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace kst::text
