#include "tools/SourceViewer.h"

#include "core/OwnFiles.h"
#include "core/StepRunner.h"
#include "core/Text.h"
#include "tools/FrameChoice.h"
#include "tools/TextOpening.h"
#include "contracts/ToolSearch.h"

namespace kst {

namespace {

Result<std::string> MarkupOf(const Result<HtmlDocument>& doc) {
  if (!doc) return doc.failure();
  auto root = doc->documentElement();
  if (!root) return root.failure();
  return root->innerHTML();
}

}  // namespace

void SourceViewer::OnLoad() {
  closeOnActivate_ = false;
  searchPosition_ = 0;
  ShowSource();
}

void SourceViewer::OnActivated() {
  if (!closeOnActivate_) return;
  StepRunner run;
  run.Step([&] { return view_.Close(); });
  p_.log.Report(run, kOriginSourceViewerActivate);
}

void SourceViewer::OnRefresh() {
  searchPosition_ = 0;
  ShowSource();
}

void SourceViewer::ShowSource() {
  view_.SetSourceText("");
  WebView& page = p_.views[p_.tabs.ActiveIndex()];
  if (!PageHasFrames(page)) {
    ShowOrHandOff(MarkupOf(page.Document()));
    return;
  }
  const FrameAnswer answer = ChooseFrame(page, p_.input, kSourceFrameQuestion, kSourceFrameTitle);
  switch (answer.kind) {
    case FrameAnswer::Kind::NoAnswer:
      closeOnActivate_ = true;
      return;
    case FrameAnswer::Kind::NotValid:
      ShowInvalidFrame(p_.messages);
      return;
    case FrameAnswer::Kind::Frame:
      break;
  }
  ShowOrHandOff(MarkupOf(FrameDocument(page, answer.frame)));
}

void SourceViewer::ShowOrHandOff(const Result<std::string>& read) {
  if (!read) {
    // Any other failed read leaves the box empty without a word; a page that does not answer is
    // said, or the person would take the empty box for the page's markup.
    if (read.failure().number == err::kTimeout)
      p_.messages.Show(kSourceNotAnsweringMessage, MessageBox::Icon::Exclamation);
    return;
  }
  const std::string& markup = *read;
  if (text::Length(markup) <= kSourceMaxShown) {
    view_.SetSourceText(markup);
    return;
  }
  // The box stays empty: laying out tens of megabytes would freeze the window, and the viewer
  // closes at its next activation anyway.
  HandOff(markup);
}

void SourceViewer::HandOff(const std::string& markup) {
  p_.messages.Show(kSourceTooLongMessage, MessageBox::Icon::None);
  // Failures to write or to open the file are not reported; the viewer still closes. The page's
  // markup goes into a new file that takes the name: never through a link someone put there.
  if (!p_.appFolder.empty()) {
    const auto file = p_.appFolder / kSourceHandOffFile;
    std::string text;
    text.reserve(markup.size() + 4);
    text += '"';
    text += markup;
    text += "\"\r\n";
    if (ReplaceOwnFile(file, text) == 0)
      (void)OpenTextFile({p_.launcher, p_.messages, p_.textWindows}, file, TextKind::Markup,
                         [&text]() -> Result<std::string> { return std::move(text); });
  }
  closeOnActivate_ = true;
}

void SourceViewer::OnSearchEnter() {
  RememberSearch(view_.SearchBox());
  OnSearch();
}

void SourceViewer::OnSearch() {
  SearchAround(view_.SearchBox(), p_.messages, searchPosition_,
               [this](int after, const std::string& text) -> std::optional<int> {
                 const std::u32string source = LowerChars(view_.SourceText());
                 const std::u32string wanted = LowerChars(text);
                 const auto from = static_cast<std::size_t>(after);
                 const std::size_t at = from > source.size() ? std::u32string::npos : source.find(wanted, from);
                 if (at == std::u32string::npos) return std::nullopt;
                 view_.SelectSourceText(static_cast<int>(at), static_cast<int>(wanted.size()));
                 view_.FocusSourceText();
                 view_.SearchBox().SetFocus();
                 return static_cast<int>(at + 1);
               });
}

void SourceViewer::OnResized(int innerWidth, int innerHeight, bool minimized) {
  if (auto place = PlaceBelowButtons(innerWidth, innerHeight, view_.ButtonHeight(), minimized))
    view_.PlaceSourceText(place->left, place->top, place->width, place->height);
}

}  // namespace kst
