/*
 * Handles the web views' events for the main window: it times each load from BeforeNavigate2 to
 * DocumentComplete through loadStartTime_, copies status text into the status box and
 * BrowserState, turns ProgressChange counts into a percentage on the progress bar, and keeps the
 * captions and address bar in step with the pages. Handlers that change what the selected tab
 * shows check state_.tabs.ActiveIndex() first. NavigateComplete and DocumentComplete notify their
 * registered observers after their own work.
 */
#include "nav/PageEvents.h"

#include <cfenv>
#include <cmath>

#include "core/StepRunner.h"
#include "core/Text.h"

namespace kst {

namespace {

// Rounds to the nearest integer, ties to the even one.
double RoundHalfEven(double v) {
  double r = std::nearbyint(v);  // the default rounding mode rounds ties to even
  // nearbyint follows the current rounding mode, so under any mode other than to-nearest the tie
  // rule is applied by hand.
  if (std::fegetround() != FE_TONEAREST) {
    double f = std::floor(v);
    double diff = v - f;
    // Ties go to the even neighbour: 2.5 has floor 2, diff 0.5, and 2 is even, so 2; 3.5 gives 4;
    // -2.5 has floor -3, fmod -1, so -2.
    r = diff < 0.5 ? f : diff > 0.5 ? f + 1 : (std::fmod(f, 2.0) == 0 ? f : f + 1);
  }
  return r;
}

}  // namespace

// Example: 350 has three digits, so the scale is 100; 9, zero or any negative maximum gives 0,
// which ProgressChange takes as no scale.
std::int64_t ProgressScale(std::int32_t maximum) {
  if (maximum <= 0) return 0;
  int digits = static_cast<int>(std::to_string(maximum).size());
  if (digits < 2) return 0;
  std::int64_t d = 1;
  for (int i = 1; i < digits; ++i) d *= 10;
  return d;
}

PageEvents::PageEvents(PageEventControls controls, TabSet& tabs, WebViewSet& views, BrowserState& state,
                       const Clock& clock, ErrorLog& log)
    : c_(controls), tabs_(tabs), views_(views), state_(state), clock_(clock), log_(log) {}

void PageEvents::BeforeNavigate2(int, const std::string&) {
  StepRunner run;
  run.Step([&] { loadStartTime_ = clock_.Now(); });
  run.Step([&] { c_.loadTime.SetText("--------"); });
  // Only the last failure is logged, with its number, description and source.
  if (run.failed()) {
    const Failure& f = run.last();
    log_.LogError("Error: Modulo: webBrowser_BeforeNavigate2 :" + std::to_string(f.number) + " " + f.description +
                  f.source);
  }
}

void PageEvents::NewWindow2(int index, bool& cancel) { newWindow_.Notify(index, cancel); }

void PageEvents::NavigateComplete(int index, const std::string& url) {
  if (index == state_.tabs.ActiveIndex()) c_.address.ShowInsecure(views_[index].Insecure());
  navigateComplete_.Notify(index, url);
}

void PageEvents::ProcessTerminated(int, const std::string& url) {
  log_.LogError(std::string(kOriginProcessTerminated) + url);
}

void PageEvents::DocumentComplete(int index, const std::string&) {
  StepRunner run{StepRunner::ReportsNothing{}};  // failures here are skipped and never logged
  // Tab selection stays off while the captions and the selected tab are set, and is switched on
  // again before the observers run.
  tabs_.tabSelectionEnabled = 0;
  run.Step([&] {
    auto seconds = SecondsBetween(loadStartTime_, clock_.Now());
    c_.loadTime.SetText("Tiempo: " + std::to_string(seconds) + "''");
  });
  std::string title;
  run.Step([&] { title = views_[index].LocationName(); });
  // Views count from 0 and tab positions from 1; a failed LocationName leaves title empty here.
  run.Step([&] { return tabs_.SetTabCaption(index + 1, TabCaption(title)); });
  // The caption, as the address bar, names the page on screen: a tab behind never writes it.
  if (index == state_.tabs.ActiveIndex()) {
    run.Step([&] { tabs_.SetWindowCaptionFor(title); });
    run.Step([&] { return tabs_.SelectTab(index + 1); });
  }
  run.Step([&] { views_[index].SetSilent(false); });
  tabs_.tabSelectionEnabled = 1;
  run.Step([&] { documentComplete_.Notify(index); });
}

void PageEvents::TitleChange(int index, const std::string&) {
  StepRunner run;
  run.Step([&] {
    WebView& view = views_[index];
    if (view.LocationName().empty()) return;
    const std::string u = view.LocationURL();
    const std::string trimmed = text::Trim(u);
    bool equal = false;
    const int count = c_.address.ListCount();
    // Entries are compared trimmed, so an address differing only by surrounding blanks is not
    // added twice.
    for (int i = 0; i < count && !equal; ++i) equal = text::Trim(c_.address.List(i)) == trimmed;
    // Only the selected tab's page writes the bar: a tab behind it must not put its address over
    // the page on screen, where Enter would load it.
    const int active = state_.tabs.ActiveIndex();
    // An address of 12 characters or fewer never replaces the bar text, though it can still join
    // the list.
    if (index == active && text::Length(u) > 12 && state_.addressTypedFor != active) c_.address.SetText(u);
    if (!equal) c_.address.AddItem(trimmed);
    state_.EmptyStatusTexts();
  });
}

void PageEvents::StatusTextChange(int, const std::string& text) {
  StepRunner run;
  run.Step([&] { c_.statusBox.SetText(text); });
  run.Step([&] { c_.statusBox.SetToolTip(text); });
  run.Step([&] { state_.AppendStatusText(text); });
}

void PageEvents::StartAndStopProgress() {
  c_.progress.SetText("100 %");
  c_.progress.SetValue(100);
}

void PageEvents::UpdateProgress(float Percentage) {
  // Only the top is clamped; NaN passes this test because comparisons with it are false, and the
  // finite check stops it.
  if (Percentage > 1.0f) Percentage = 1.0f;
  c_.progress.SetVisible(true);
  const float scaled = Percentage * 100.0f;
  if (!std::isfinite(scaled)) throw FailureError(StandardFailure(err::kOverflow, "UpdateProgress"));
  // Example: 0.125 scales to 12.5, which rounds to the even 12 and shows "12 %".
  const int value = static_cast<int>(RoundHalfEven(scaled));
  c_.progress.SetValue(value);
  c_.progress.SetText(std::to_string(value) + " %");
}

void PageEvents::ProgressChange(int, std::int32_t progress, std::int32_t maximum) {
  StepRunner run;
  std::int64_t p = progress;
  if (progress == maximum) run.Step([&] { StartAndStopProgress(); });
  const std::int64_t d = ProgressScale(maximum);
  if (p > 0) {
    // When the scale exceeds 100 times the progress, progress is divided by 100 first: maximum
    // 10000 with progress 50 gives ratio 200, so p becomes 0 and the bar shows 0 %; progress 5000
    // keeps p and shows 50 %.
    if (static_cast<double>(d) / static_cast<double>(p) > 100.0)
      p = static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(p) / 100.0));
    if (d != 0) run.Step([&] { UpdateProgress(static_cast<float>(static_cast<double>(p) / static_cast<double>(d))); });
  }
  log_.Report(run, " Origen(webBrowser_ProgressChange): ");
}

}  // namespace kst
