// The web-search box: the typed words escaped on every change, and the search in Spanish or English.
#pragma once

#include <string>

#include "shell/BrowserState.h"
#include "contracts/WebView.h"

namespace kst {

struct EscapedQuery {
  std::string text;   // what goes after "q="
  bool utf8 = false;  // the words hold characters outside Windows-1252: escaped as UTF-8
};

// Letters, digits and * - . / @ _ stay; every other byte becomes "%" and its code in two upper-case
// hexadecimal digits.
EscapedQuery EscapeQuery(const std::string& words);
// The results page for the escaped words; English when `english` is set.
std::string SearchAddress(const std::string& host, const EscapedQuery& query, bool english);

class SearchBox {
 public:
  SearchBox(WebViewSet& views, BrowserState& state, std::string host);

  void OnTextChanged(const std::string& text);  // escapes into escapedQuery
  void OnKeyPress(int code, bool english);      // Enter searches; never consumed
  void OnSearchButton(bool english);

  const std::string& escapedQuery() const { return escaped_.text; }

 private:
  WebViewSet& views_;
  BrowserState& state_;
  std::string host_;
  EscapedQuery escaped_;
};

}  // namespace kst
