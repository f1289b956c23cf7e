#include "tabs/TabSet.h"

#include "app/BuildConfig.h"
#include "app/ErrorLog.h"
#include "app/StepRunner.h"
#include "app/Text.h"

namespace kst {

std::string TabCaption(const std::string& title) {
  if (text::Length(title) <= 30) return title;
  return text::Left(title, 28) + "..";
}

std::string WindowCaption(const std::string& subject) {
  return "Kestrun Browser " + std::to_string(build::kVersionMajor) + "." + std::to_string(build::kVersionMinor) +
         "-" + subject;
}

TabSet::TabSet(WebViewSet& views, TabStrip& strip, ComboBox& url, BrowserState& state, ErrorLog& log,
               CaptionSink setWindowCaption)
    : views_(views), strip_(strip), address_(url), state_(state), log_(log),
      setWindowCaption_(std::move(setWindowCaption)) {}

Status TabSet::ShowView(int index) { return views_[index].ZOrder(0); }

Status TabSet::RetireView(int index) {
  Status back = views_[index].ZOrder(1);
  Status blank = views_[index].Discard();
  return back.ok() ? blank : back;
}

Status TabSet::SelectTab(int position) { return strip_.Select(position); }

void TabSet::AppendTab() { strip_.Add(); }

Status TabSet::SetTabCaption(int position, const std::string& caption) {
  return strip_.SetCaption(position, caption);
}

void TabSet::SetWindowCaptionFor(const std::string& subject) {
  if (setWindowCaption_) setWindowCaption_(WindowCaption(subject));
}

Status TabSet::CopyGeometry(int from, int to) {
  if (to == 0) return {};
  WebView& src = views_[from];
  WebView& dst = views_[to];
  StepRunner run;
  run.Step([&] { return dst.SetTop(src.Top()); });
  run.Step([&] { return dst.SetLeft(src.Left()); });
  run.Step([&] { return dst.SetHeight(src.Height()); });
  run.Step([&] { return dst.SetWidth(src.Width()); });
  if (run.failed()) return run.last();
  return {};
}

void TabSet::ActivateView(int index) {
  StepRunner run;
  run.Step([&] { return views_[index].ZOrder(0); });
  run.Step([&] { return views_[index].SetFocus(); });
  state_.activeIndex = static_cast<std::int16_t>(index);
  run.Step([&] { SetWindowCaptionFor(views_[index].LocationName()); });
  if (run.failed()) throw FailureError(run.last());
}

void TabSet::OnTabSelected() {
  StepRunner run;
  const int s = strip_.SelectedPosition();
  if (tabSelectionEnabled == 1 && s != state_.activeIndex + 1) {
    if (s < 1 || s > views_.Count()) {
      run.Keep(MakeFailure(err::kInvalidCall, "El índice está fuera del intervalo", "BotonesWeb"));
    } else {
      run.Step([&] { ActivateView(s - 1); });
    }
  }
  run.Step([&] { address_.SetText(views_[state_.activeIndex].LocationURL()); });
  run.Report(log_, " Origen (BotonesWeb_Click): ");
}

}  // namespace kst
