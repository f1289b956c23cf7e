/*
 * Tests AddressBar with fake collaborators: inline completion as characters are typed, control
 * keys passed through, very large pasted text, navigation of the active view from the different
 * entry points, logging of failed navigations with their origin, the sorted address list's prefix
 * search, and multi-word input turned into web searches. Bar builds one bar over a fake combo box,
 * fake views, browser state and an error log in a temporary folder.
 */
#include "nav/AddressBar.h"

#include <gtest/gtest.h>

#include "doubles/Doubles.h"
#include "unit/TempDir.h"

namespace kst {
namespace {

using namespace kst::test;

// Members are built in declaration order, so the log and the bar come after everything they are
// given.
struct Bar {
  TempDir dir;
  FakeClock clock;
  FakeComboBox url;
  FakeViewSet views;
  BrowserState state;
  ErrorLog log{dir / "Errores.Log", clock, [] { return PageInfo{}; }};
  AddressBar bar{url, views, state, log};

  // Types one character at a time, key press then key release, as a person does.
  void Type(const std::string& chars) {
    for (char c : chars) {
      std::string s(1, c);
      // When the bar does not handle the key, the test inserts it at the caret as the combo box
      // would; the byte offset is the size of text::Left's result, and any selection is ignored.
      if (!bar.OnKeyPress(static_cast<unsigned char>(c), s)) {
        url.text.insert(text::Left(url.text, static_cast<std::size_t>(url.selStart)).size(), s);
        ++url.selStart;
      }
      // Key-up follows every character, whether handled or not.
      bar.OnKeyUp();
    }
  }
  void Start(const std::string& text, int selStart, int selLength) {
    url.text = text;
    url.selStart = selStart;
    url.selLength = selLength;
  }
};

TEST(AddressBar, Completion) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    std::string text;
    int selStart, selLength;
    std::string typed;
    std::string expectText;
    int expectStart;
    std::string expectSelected;
  };
  const std::vector<std::string> alfa = {"alfa uno", "alfa dos"};
  const std::vector<Case> cases = {
      {"first in sorted order", alfa, "", 0, 0, "a", "alfa dos", 1, "lfa dos"},
      {"keeps completing", alfa, "", 0, 0, "al", "alfa dos", 2, "fa dos"},
      {"no match", alfa, "", 0, 0, "ax", "ax", 2, ""},
      {"entry's own letters", alfa, "", 0, 0, "ALFA U", "alfa uno", 6, "no"},
      {"selection not reaching the end drops the rest", alfa, "xyz123", 1, 2, "q", "xq", 2, ""},
      {"insert at the caret", {}, "abcd", 2, 0, "Z", "abZcd", 3, ""},
      {"www expands", {}, "", 0, 0, "www", "http://www", 10, ""},
      {"WwW expands", {}, "", 0, 0, "WwW", "http://www", 10, ""},
      {"www completes from an entry first", {"www.example.org"}, "", 0, 0, "www", "www.example.org", 3, ".example.org"},
      {"non-ASCII prefix without case", {"Ñandú.example"}, "", 0, 0, "\xC3\xB1", "Ñandú.example", 1, "andú.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bar b;
    for (const auto& e : c.entries) b.url.AddItem(e);
    b.Start(c.text, c.selStart, c.selLength);
    // This case sends the whole multi-byte string as one key press, since Type would send each
    // byte as a separate key.
    if (c.name == std::string("non-ASCII prefix without case")) {
      ASSERT_TRUE(b.bar.OnKeyPress(0xF1, c.typed));
    } else {
      b.Type(c.typed);
    }
    EXPECT_EQ(b.url.text, c.expectText);
    EXPECT_EQ(b.url.selStart, c.expectStart);
    EXPECT_EQ(b.url.Selected(), c.expectSelected);
  }
}

TEST(AddressBar, ControlKeysAreLeftToTheComboBox) {
  // Every code here is below 32, a control character; the bar must decline each one and leave the
  // text untouched.
  for (int code : {8, 27, 13, 22, 3, 1, 24, 26, 9}) {
    SCOPED_TRACE(code);
    Bar b;
    b.url.AddItem("alfa");
    b.Start("alfa", 1, 3);
    EXPECT_FALSE(b.bar.OnKeyPress(code, std::string(1, static_cast<char>(code))));
    EXPECT_EQ(b.url.text, "alfa");
  }
}

TEST(AddressBar, HugePastedTextStillCompletesAndTypes) {
  Bar b;
  b.url.AddItem("http://a.example/");
  // 1 << 20 is 1,048,576 characters.
  const std::string pasted(1 << 20, 'q');
  b.Start(pasted, static_cast<int>(pasted.size()), 0);
  // Caret at the end with nothing selected: "x" is appended and the caret moves to size + 1, since
  // no entry starts with "q".
  ASSERT_TRUE(b.bar.OnKeyPress('x', "x"));
  EXPECT_EQ(b.url.text.size(), pasted.size() + 1);
  EXPECT_EQ(b.url.text.back(), 'x');
  EXPECT_EQ(b.url.selStart, static_cast<int>(pasted.size()) + 1);
  b.Start(pasted, 0, static_cast<int>(pasted.size()));  // all selected: the key replaces it
  // With everything selected, "h" replaces the text and then completes to the only entry.
  ASSERT_TRUE(b.bar.OnKeyPress('h', "h"));
  EXPECT_EQ(b.url.text, "http://a.example/");
}

TEST(AddressBar, NavigationGoesToTheActiveViewAsTyped) {
  Bar b;
  (void)b.state.tabs.SetActive(3);
  b.url.text = "Url";
  // Only key 13 navigates; the text is passed on as typed, with its blanks kept.
  b.bar.OnKeyDown(65);
  EXPECT_EQ(b.views[3].url, "");
  b.bar.OnKeyDown(13);
  EXPECT_EQ(b.views[3].url, "Url");
  b.url.text = "  http://a.example/ ";
  b.bar.GoToAddress();
  EXPECT_EQ(b.views[3].url, "  http://a.example/ ");
}

TEST(AddressBar, NavigationFailuresAreLoggedWithTheirOrigin) {
  struct Case {
    std::function<void(AddressBar&)> act;
    std::string origin;
  };
  // Each entry point tags the logged failure with its own origin text, and the formats differ
  // between them.
  for (const auto& c : std::vector<Case>{{[](AddressBar& a) { a.OnKeyDown(13); }, " Origen: (Url_KeyDown)"},
                                         {[](AddressBar& a) { a.OnListPick(); }, " Origen: (Url_Click)"},
                                         {[](AddressBar& a) { a.GoToAddress(); }, " Origen (TB_BtnOk): "}}) {
    SCOPED_TRACE(c.origin);
    Bar b;
    b.views[0].failNavigate = true;
    c.act(b.bar);
    std::string log = ReadAll(b.dir / "Errores.Log");
    EXPECT_NE(log.find("Error: -2147467259 Navigate failed" + c.origin + "Double"), std::string::npos) << log;
  }
}

TEST(AddressBar, SortedListWithDuplicatesAndPrefixSearch) {
  AddressListModel m;
  for (const char* e : {"b", "A", "a", "B", "http://x", "HTTP://Y"}) m.Add(e);
  std::vector<std::string> got;
  for (int i = 0; i < m.Count(); ++i) got.push_back(m.At(i));
  // Ordering ignores case, and entries equal apart from case keep their insertion order: "A"
  // before "a", "b" before "B".
  EXPECT_EQ(got, (std::vector<std::string>{"A", "a", "b", "B", "http://x", "HTTP://Y"}));
  // The prefix search ignores case and returns the first index; an empty prefix matches index 0.
  EXPECT_EQ(m.FindPrefix("HTTP://"), 4);
  EXPECT_EQ(m.FindPrefix("http://y"), 5);
  EXPECT_EQ(m.FindPrefix("c"), -1);
  EXPECT_EQ(m.FindPrefix(""), 0);
}

TEST(AddressBar, WordsTypedIntoTheBarGoToTheWebSearchInTheChosenLanguage) {
  struct Row {
    std::string typed;
    std::string loads;  // "" when it goes as an address
  };
  // Several words that are not an address become a search with blanks as %20 and "+" as %2B; a
  // single word, a URL with a scheme, a path starting with "/" and a dotted name go as typed.
  const Row rows[] = {
      {.typed = "tiempo en madrid",
       .loads = "https://buscar.example/search?hl=es&ie=ISO-8859-1&q=tiempo%20en%20madrid&lr=lang_es"},
      {.typed = "  niño  ", .loads = ""},  // one word: an address, as before
      {.typed = "http://a/b c", .loads = ""},
      {.typed = "/home/yo/mis notas.html", .loads = ""},
      {.typed = "a+b c", .loads = "https://buscar.example/search?hl=es&ie=ISO-8859-1&q=a%2Bb%20c&lr=lang_es"},
      {.typed = "ejemplo.com", .loads = ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    Bar b;
    b.bar.SetWebSearch("buscar.example", [] { return false; });
    b.url.text = r.typed;
    b.bar.GoToAddress();
    EXPECT_EQ(b.views[0].url, r.loads.empty() ? r.typed : r.loads);
  }
  Bar english;
  english.bar.SetWebSearch("buscar.example", [] { return true; });
  english.url.text = "hola mundo";
  english.bar.GoToAddress();
  // With the language callback returning true, hl=en is used and an empty lr comes before ie.
  EXPECT_EQ(english.views[0].url, "https://buscar.example/search?hl=en&lr=&ie=ISO-8859-1&q=hola%20mundo");
}

}  // namespace
}  // namespace kst
