#include "tabs/NewWindowHandler.h"

#include "core/StepRunner.h"
#include "tabs/TabCommands.h"

namespace kst {

NewWindowHandler::NewWindowHandler(TabSet& tabs, WebViewSet& views, BrowserState& state, TextBox& banner,
                                   Timer& bannerTimer, EventLoop& loop, MessageBox* messages)
    : tabs_(tabs), views_(views), state_(state), banner_(banner), bannerTimer_(bannerTimer), loop_(loop),
      messages_(messages) {}

void NewWindowHandler::Block(int index, bool& cancel, const std::string& address, bool popupLimitReached) {
  // Allowed popups open in a window of their own, up to the limit of windows opened unasked.
  if (state_.popupPolicy != 0 && !popupLimitReached) return;
  StepRunner run;
  cancel = true;
  run.Step([&] { loop_.RunPending(); });
  run.Step([&] { bannerTimer_.SetEnabled(true); });
  run.Step([&] { banner_.SetVisible(true); });
  run.Step([&] { views_[index].SetSilent(true); });
  run.Step([&] { popupBlocked.Notify(index, address); });
}

void NewWindowHandler::OnBannerTimer() {
  StepRunner run;
  run.Step([&] { banner_.SetVisible(false); });
  run.Step([&] { bannerTimer_.SetEnabled(false); });
}

void NewWindowHandler::OpenInTab(int i, const std::string& href, bool silent) {
  StepRunner run{StepRunner::ReportsNothing{}};  // nothing is logged by this handler
  // Other handlers run here; the tab count is read afterwards, so that a tab closed or opened
  // meanwhile cannot take the set past ten or send the page to an idle view.
  run.Step([&] { loop_.RunPending(); });
  if (state_.tabs.Count() >= kMaxTabs) {
    // Ten tabs: the requesting tab itself shows the address.
    if (silent) run.Step([&] { views_[i].SetSilent(true); });
    run.Step([&] { return tabs_.SelectTab(i + 1); });
    run.Step([&] { return tabs_.SetTabCaption(i + 1, kLoadingCaption); });
    run.Step([&] { return views_[i].Navigate(href); });
    run.Step([&] { return tabs_.ShowView(i); });
    run.Step([&] { return state_.tabs.SetActive(i); });
    return;
  }
  run.Step([&] { return tabs_.AppendTab(); });
  const int n = state_.tabs.Count() - 1;
  state_.newViewIndex = static_cast<std::int16_t>(n);
  if (silent) run.Step([&] { views_[n].SetSilent(true); });
  run.Step([&] { return tabs_.SelectTab(n + 1); });
  run.Step([&] { return tabs_.SetTabCaption(n + 1, kLoadingCaption); });
  run.Step([&] { return views_[n].SetHeight(views_[i].Height()); });
  run.Step([&] { return views_[n].SetWidth(views_[i].Width()); });
  run.Step([&] { return views_[n].Navigate(href); });
  run.Step([&] { return views_[i].ZOrder(1); });
  run.Step([&] { return tabs_.ShowView(n); });
  if (n > 0) {
    run.Step([&] { return views_[n].SetTop(views_[0].Top()); });
    run.Step([&] { return views_[n].SetLeft(views_[0].Left()); });
  }
  run.Step([&] { return state_.tabs.SetActive(n); });
  if (silent) run.Step([&] { views_[i].SetSilent(true); });
}

void NewWindowHandler::OpenBehind(int i, const std::string& href) {
  StepRunner run{StepRunner::ReportsNothing{}};
  run.Step([&] { loop_.RunPending(); });
  if (state_.tabs.Count() >= kMaxTabs) {
    if (messages_) run.Step([&] { messages_->Show(kTooManyTabs, MessageBox::Icon::None); });
    return;
  }
  run.Step([&] { return tabs_.AppendTab(); });
  const int n = state_.tabs.Count() - 1;
  run.Step([&] { return tabs_.SetTabCaption(n + 1, kLoadingCaption); });
  run.Step([&] { return tabs_.CopyGeometry(i, n); });
  run.Step([&] { return views_[n].Navigate(href); });
  // The selected tab stays in front; the new one waits behind it.
  run.Step([&] { return views_[n].ZOrder(1); });
}

void NewWindowHandler::OnNewWindowRequest(int i, bool& cancel) {
  StepRunner run{StepRunner::ReportsNothing{}};  // every failing step is skipped; nothing is logged
  run.Step([&] { loop_.RunPending(); });
  tabs_.tabSelectionEnabled = 0;

  auto facts = run.Get([&] { return views_[i].NewWindowRequest(); });
  if (!facts) {
    Block(i, cancel);
  } else if (facts->event != NewWindowEvent::kNone) {
    // Only the context menu's item opens a tab; a script answering a click gets its window.
    if (facts->event == NewWindowEvent::kLinkInNewTab && !facts->eventSourceHref.empty()) {
      cancel = true;
      OpenBehind(i, facts->eventSourceHref);
    } else if (facts->event == NewWindowEvent::kContextMenu && !facts->eventSourceHref.empty()) {
      cancel = true;
      OpenInTab(i, facts->eventSourceHref, false);
      tabs_.SetWindowCaptionFor(facts->eventSourceHref);
    }
  } else if (!facts->hasActiveElement) {
    cancel = true;
  } else if (!facts->activeHref.empty()) {
    // A scheme the engine cannot load goes on to the platform as well as into a tab.
    cancel = !facts->activeProtocolUnknown;
    OpenInTab(i, facts->activeHref, !facts->activeProtocolUnknown);
    tabs_.SetWindowCaptionFor(facts->activeHref);
  } else {
    Block(i, cancel, facts->address, facts->popupLimitReached);
  }
  tabs_.tabSelectionEnabled = 1;
}

}  // namespace kst
