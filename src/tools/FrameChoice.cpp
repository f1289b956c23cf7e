/*
 * Reads the frames of a web view's document and turns a typed answer into a frame number.
 * ChooseFrame builds the prompt from FrameNames through FrameListText, asks the input box, then
 * parses the answer against a frame count read after the box has closed. FrameDocument then
 * reaches the chosen frame's document, passing on any failure of the reads on the way.
 */
#include "tools/FrameChoice.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kst {

namespace {

// Blanks around, an optional sign, digits with an optional fraction; the decimal mark may be a
// point or the Spanish comma.
std::optional<double> ReadNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string digits;
  bool negative = false;
  // Example: " -2,5 " leaves digits "2.5" with negative set, giving -2.5; "1.2.3" and a lone "+"
  // are rejected.
  if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
  bool seenDigit = false, seenMark = false;
  for (std::size_t i = b; i < e; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      seenDigit = true;
      digits += c;
    } else if ((c == '.' || c == ',') && !seenMark) {
      seenMark = true;
      digits += '.';
    } else {
      return std::nullopt;
    }
  }
  if (!seenDigit) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // An out-of-range magnitude becomes an infinity, which the range test in ParseFrameAnswer then
  // rejects.
  if (ec == std::errc::result_out_of_range) return negative ? -HUGE_VAL : HUGE_VAL;
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double rest = x - down;
  if (rest < 0.5) return down;
  if (rest > 0.5) return down + 1;
  // Exact halves: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1;
}

Result<std::int32_t> FrameCount(WebView& view) {
  auto doc = view.Document();
  // A failure of the document or of its frames object is passed on unchanged.
  if (!doc) return doc.failure();
  auto own = doc->frames();
  if (!own) return own.failure();
  return own->length();
}

}  // namespace

Result<HtmlDocument> PageDocument(WebView& view) { return view.Document(); }

bool PageHasFrames(WebView& view) {
  auto doc = view.Document();
  if (!doc) return false;
  auto first = doc->frames(0);
  if (!first) return false;
  return first->Name().ok();
}

std::vector<std::optional<std::string>> FrameNames(WebView& view) {
  std::vector<std::optional<std::string>> names;
  auto doc = view.Document();
  if (!doc) return names;
  auto own = doc->frames();
  if (!own) return names;
  auto count = own->length();
  if (!count) return names;
  for (std::int32_t n = 0; n < *count; ++n) {
    auto frame = own->ItemFrame(n);
    if (!frame) {
      // An unreadable frame still takes its slot, so each index stays that frame's number.
      names.emplace_back();
      continue;
    }
    auto name = frame->Name();
    names.push_back(name ? std::optional<std::string>(*name) : std::nullopt);
  }
  return names;
}

std::string FrameListText(WebView& view) {
  std::string text;
  const auto names = FrameNames(view);
  for (std::size_t n = 0; n < names.size(); ++n) {
    if (!names[n]) continue;
    // Example: names {a, none, c} give "0-Frame a\r2-Frame c\r".
    text += std::to_string(n) + "-Frame " + *names[n] + "\r";
  }
  return text;
}

FrameAnswer ParseFrameAnswer(const std::optional<std::string>& answer, int count) {
  if (!answer || answer->empty()) return {FrameAnswer::Kind::NoAnswer};
  const auto number = ReadNumber(*answer);
  if (!number) return {FrameAnswer::Kind::NotValid};
  const double whole = RoundHalfEven(*number);
  // With count 3, "2,5" rounds to 2 and is frame 2, "3" is not valid, and "-0,4" rounds to 0; a
  // count of 0 makes every number not valid.
  if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max() ||
      whole < 0 || whole > count - 1)
    return {FrameAnswer::Kind::NotValid};
  return {FrameAnswer::Kind::Frame, static_cast<int>(whole)};
}

FrameAnswer ChooseFrame(WebView& view, InputBox& input, const std::string& question, const std::string& title) {
  const std::string prompt = FrameListText(view) + "\r" + question;
  const auto answer = input.Ask(prompt, title);
  // The box let the page run: the frames are counted as they are now.
  return ParseFrameAnswer(answer, FrameCount(view).value_or(0));
}

Result<HtmlDocument> FrameDocument(WebView& view, int frame) {
  auto doc = view.Document();
  if (!doc) return doc.failure();
  // A failed lookup of the chosen number is passed on as the result.
  auto f = doc->frames(static_cast<std::int32_t>(frame));
  if (!f) return f.failure();
  return f->Document();
}

void ShowInvalidFrame(MessageBox& messages) { messages.Show(kInvalidFrameMessage, MessageBox::Icon::Critical); }

}  // namespace kst
