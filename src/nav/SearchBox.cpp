/*
 * Turns the search box's words into an escaped query on each text change, kept in escaped_, and
 * builds the results address from it when Enter or the button asks. Words Windows-1252 can hold
 * are converted to it and sent with ie=ISO-8859-1; other words are escaped as their UTF-8 bytes
 * with ie=UTF-8.
 */
#include "nav/SearchBox.h"

#include "core/Cp1252.h"
#include "core/StepRunner.h"

namespace kst {

namespace {

bool Unescaped(unsigned char c) {
  // "+" is escaped too: the search reads an unescaped one as a blank.
  return c == 42 || (c >= 45 && c <= 57) || (c >= 64 && c <= 90) || c == 95 || (c >= 97 && c <= 122);
}

std::string EscapeBytes(const std::string& bytes) {
  std::string out;
  // Reserved for the worst case, every byte becoming three characters.
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (Unescaped(c)) {
      out += static_cast<char>(c);
    } else {
      // Always two digits: "%9" followed by "A" would read as another character.
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      // High nibble, then low: a space, 0x20, becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

EscapedQuery EscapeQuery(const std::string& words) {
  if (cp1252::Represents(words)) return {EscapeBytes(cp1252::FromUtf8(words)), false};
  return {EscapeBytes(words), true};
}

std::string SearchAddress(const std::string& host, const EscapedQuery& query, bool english) {
  const std::string ie = query.utf8 ? "UTF-8" : "ISO-8859-1";
  if (english) return "https://" + host + "/search?hl=en&lr=&ie=" + ie + "&q=" + query.text;
  // The Spanish address also limits results with lr=lang_es, where the English one leaves lr
  // empty.
  return "https://" + host + "/search?hl=es&ie=" + ie + "&q=" + query.text + "&lr=lang_es";
}

SearchBox::SearchBox(WebViewSet& views, BrowserState& state, std::string host)
    : views_(views), state_(state), host_(std::move(host)) {}

void SearchBox::OnTextChanged(const std::string& text) {
  StepRunner run;
  run.Step([&] { escaped_ = EscapeQuery(text); });
}

void SearchBox::OnKeyPress(int code, bool english) {
  if (code == 13) OnSearchButton(english);
}

void SearchBox::OnSearchButton(bool english) {
  StepRunner run{StepRunner::ReportsNothing{}};  // nothing is reported
  // Uses the query from the last text change; before any change the address ends in "q=" with
  // ie=ISO-8859-1.
  run.Step([&] { return views_[state_.tabs.ActiveIndex()].Navigate(SearchAddress(host_, escaped_, english)); });
}

}  // namespace kst
