/*
 * Implements TabSet, which connects the web views, the address box and the tab model in state_ so
 * that views can be shown, retired, activated and captioned. SelectTab and OnTabClicked both
 * change the model's selection and then run OnTabSelected. OnTabSelected activates the matching
 * view only while tabSelectionEnabled is 1, but it always refreshes the address box.
 */
#include "tabs/TabSet.h"

#include "core/BuildConfig.h"
#include "files/ErrorLog.h"
#include "core/StepRunner.h"
#include "core/Text.h"

namespace kst {

std::string TabCaption(const std::string& title) {
  // A 30-character title is kept whole; one of 31 becomes 28 characters plus "..", which is 30 in
  // all.
  if (text::Length(title) <= 30) return title;
  return text::Left(title, 28) + "..";
}

std::string WindowCaption(const std::string& subject) {
  return "Kestrun Browser " + std::to_string(build::kVersionMajor) + "." + std::to_string(build::kVersionMinor) + "-" +
         subject;
}

TabSet::TabSet(WebViewSet& views, TabStrip& strip, ComboBox& address, BrowserState& state, ErrorLog& log)
    : views_(views), strip_(strip), address_(address), state_(state), log_(log) {}

Status TabSet::ShowView(int index) { return views_[index].ZOrder(0); }

Status TabSet::RetireView(int index) {
  // Both steps always run; the first failure is returned, or the result of Discard when the first
  // step succeeded.
  Status back = views_[index].ZOrder(1);
  Status blank = views_[index].Discard();
  return back.ok() ? blank : back;
}

Status TabSet::SelectTab(int position) {
  // The selection handler runs only after the model accepted the position.
  if (Status s = state_.tabs.Select(position); !s.ok()) return s;
  OnTabSelected();
  return {};
}

Status TabSet::AppendTab() { return state_.tabs.Append(); }

Status TabSet::SetTabCaption(int position, const std::string& caption) {
  return state_.tabs.SetCaption(position, caption);
}

void TabSet::SetWindowCaptionFor(const std::string& subject) { state_.tabs.SetWindowCaption(WindowCaption(subject)); }

Status TabSet::CopyGeometry(int from, int to) {
  // A copy onto view 0 copies nothing and reports success.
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

Status TabSet::ActivateView(int index) {
  StepRunner run;
  run.Step([&] { return views_[index].ZOrder(0); });
  run.Step([&] { return views_[index].SetFocus(); });
  run.Step([&] { return state_.tabs.SetActive(index); });
  run.Step([&] { address_.ShowInsecure(views_[index].Insecure()); });
  run.Step([&] { SetWindowCaptionFor(views_[index].LocationName()); });
  if (run.failed()) return run.last();
  return {};
}

void TabSet::OnTabClicked(int position) {
  // Clearing the mark guarantees that OnTabSelected replaces the address text.
  state_.addressTypedFor = -1;  // a click of the person's shows the tab's address
  if (!state_.tabs.Select(position).ok()) return;
  OnTabSelected();
}

void TabSet::OnTabSelected() {
  StepRunner run;
  const int s = state_.tabs.SelectedPosition();
  // Position s belongs to the active view when s equals ActiveIndex() + 1; only a different
  // position is activated, and one outside the views is logged as a failure instead.
  if (tabSelectionEnabled == 1 && s != state_.tabs.ActiveIndex() + 1) {
    if (s < 1 || s > views_.Count()) {
      run.Keep(MakeFailure(err::kInvalidCall, "El índice está fuera del intervalo", "BotonesWeb"));
    } else {
      run.Step([&] { return ActivateView(TabModel::ViewOf(s)); });
    }
  }
  // What the person is typing for this tab stays; a page of it completing does not replace it.
  const int active = state_.tabs.ActiveIndex();
  // The mark follows the tab shown, however it was chosen (a right click makes it active first).
  run.Step([&] { address_.ShowInsecure(views_[active].Insecure()); });
  // When the typed text belongs to another tab, the mark is reset and the box shows this tab's
  // URL.
  if (state_.addressTypedFor != active) {
    state_.addressTypedFor = -1;
    run.Step([&] { address_.SetText(views_[active].LocationURL()); });
  }
  log_.Report(run, kOriginTabSelected);
}

}  // namespace kst
