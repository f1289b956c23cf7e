// Which frame of a framed page a developer tool works on: the frames test, the list of frames, the
// number a person types and the document it stands for. Every read goes to the page afresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "contracts/Dialogs.h"
#include "contracts/Dom.h"
#include "contracts/WebView.h"

namespace kst {

inline constexpr const char* kInvalidFrameMessage = "Número de Frame no válido";

struct FrameAnswer {
  enum class Kind { NoAnswer, NotValid, Frame };
  Kind kind;
  int frame = -1;
};

// Whether the page has frames: the name of its first frame can be read. Any failure means no.
bool PageHasFrames(WebView& view);

// The page's frame names by number; a name that cannot be read is nothing. Empty when the frame
// count cannot be read.
std::vector<std::optional<std::string>> FrameNames(WebView& view);

// One line per frame, "n-Frame name" each followed by CR; a frame whose name cannot be read has
// no line (its number still counts).
std::string FrameListText(WebView& view);

// The person's answer read as a frame number of a page with `count` frames: nothing or empty is
// no answer; a number is rounded to the nearest whole one (halves to even) and must be a frame.
FrameAnswer ParseFrameAnswer(const std::optional<std::string>& answer, int count);

// Asks for a frame with the input box: the list, an empty line, the question. The frame count is
// read again once the person has answered, as the page may have changed meanwhile.
FrameAnswer ChooseFrame(WebView& view, InputBox& input, const std::string& question, const std::string& title);

// The page's own document.
Result<HtmlDocument> PageDocument(WebView& view);
// The document of frame n.
Result<HtmlDocument> FrameDocument(WebView& view, int frame);

// The invalid-frame message box.
void ShowInvalidFrame(MessageBox& messages);

}  // namespace kst
