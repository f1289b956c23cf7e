// Completion in the address bar over any list and any keys: after every key the text and the
// selection are what the completion rules say, whatever the list, the text and the selection were.
#include "core/Cp1252.h"
#include "core/Text.h"
#include "doubles/Doubles.h"
#include "fuzz/FuzzSupport.h"
#include "nav/AddressBar.h"
#include "contracts/AddressListModel.h"

namespace {

using namespace kst;

// A code point from two bytes: mostly ASCII, now and then anything but a surrogate.
char32_t KeyFrom(fuzz::Input& in) {
  unsigned a = in.Byte(), b = in.Byte();
  if (a < 0xC0) return a & 0x7F;
  char32_t cp = ((a & 0x3F) << 10 | b << 2 | (a >> 6)) % 0x10FFFF;
  return cp >= 0xD800 && cp <= 0xDFFF ? cp - 0x800 : cp;
}

// The first entry in list order that begins with the text without regard to case, or -1.
int FirstBeginningWith(const ComboBox& url, const std::string& text) {
  const std::string prefix = FoldCase(text);
  for (int i = 0; i < url.ListCount(); ++i)
    if (FoldCase(url.List(i)).starts_with(prefix)) return i;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto logFile = fuzz::RunFolder() / "Errores.Log";
  std::filesystem::remove(logFile);
  test::FakeClock clock;
  test::FakeComboBox url;
  test::FakeViewSet views;
  BrowserState state;
  ErrorLog log{logFile, clock, [] { return PageInfo{}; }};
  AddressBar bar{url, views, state, log};

  const int entries = in.Below(12);
  std::vector<std::string> list;
  for (int i = 0; i < entries; ++i) list.push_back(in.Text());
  if (in.Flag()) {
    url.AddItems(list);
  } else {
    for (const auto& e : list) url.AddItem(e);
  }
  url.text = in.Text();
  url.selStart = static_cast<std::int8_t>(in.Byte());
  url.selLength = static_cast<std::int8_t>(in.Byte());

  for (int keys = 0; !in.empty() && keys < 64; ++keys) {
    const char32_t cp = KeyFrom(in);
    std::string character;
    cp1252::AppendUtf8(character, cp);
    const std::string before = url.text;
    const int start = url.selStart, length = url.selLength;

    const bool consumed = bar.OnKeyPress(static_cast<int>(cp), character);
    if (AddressBar::LeftToTheWidget(static_cast<int>(cp))) {
      FUZZ_CHECK(!consumed && url.text == before && url.selStart == start && url.selLength == length,
                 "a control key was not left to the combo box");
      continue;
    }
    FUZZ_CHECK(consumed, "a typed character was not consumed");
    const std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, start)), text::Length(before));
    const std::string head = text::Left(before, s);
    const std::string candidate = head + character + (length <= 0 ? before.substr(head.size()) : std::string());
    const int entry = FirstBeginningWith(url, candidate);
    if (entry >= 0) {
      FUZZ_CHECK(url.text == url.List(entry), "not completed to the first entry that begins with the text");
      const int typed = static_cast<int>(text::Length(candidate));
      FUZZ_CHECK(url.selStart == typed, "the selection does not start after what was typed");
      FUZZ_CHECK(url.selLength == static_cast<int>(text::Length(url.text)) - typed,
                 "the selection does not run to the end of the entry");
    } else {
      FUZZ_CHECK(url.text == candidate, "the text is not what was typed");
      FUZZ_CHECK(url.selStart == static_cast<int>(s) + 1 && url.selLength == 0, "the caret is not after the key");
    }
    bar.OnKeyUp();
  }
  FUZZ_CHECK(!std::filesystem::exists(logFile), "completion logged a failure");
  return 0;
}
