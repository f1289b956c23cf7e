#include "webkit/PageHandling.h"

#include <exception>
#include <utility>

#include "webkit/EngineShared.h"
#include "webkit/ProcessNotices.h"

namespace kst {

PageHandling::PageHandling(EngineShared& shared, PageOwner& owner, WebViewEvents& events, int index)
    : shared_(shared), owner_(owner), events_(events), index_(index),
      channel_(shared.options.scriptTimeoutMs, shared.engineBusy) {
  notice_ = NewUnresponsiveNotice();
  g_signal_connect(notice_, "response", G_CALLBACK(OnNoticeResponse), this);
  fullScreenNotice_ = NewFullScreenNotice();
  openLinkAction_.reset(g_simple_action_new("kestrun-open-link-in-window", G_VARIANT_TYPE_STRING));
  g_signal_connect(openLinkAction_.get(), "activate", G_CALLBACK(OnOpenLinkInWindow), this);
}

PageHandling::~PageHandling() {
  Shutdown();
  g_signal_handlers_disconnect_by_data(openLinkAction_.get(), this);
}

void PageHandling::DisconnectSignals() {
  if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
  if (view_) g_signal_handlers_disconnect_by_data(webkit_web_view_get_inspector(view_.get()), this);
}

void PageHandling::Attach(gl::Object<WebKitWebView> view, gl::Object<WebKitUserContentManager> content) {
  view_ = std::move(view);
  content_ = std::move(content);
  channel_.Attach(view_.get());
  ConnectSignals();
  FollowVisibility();  // shown before its signals were connected
}

void PageHandling::Detach() {
  gtk_widget_hide(notice_);
  HideFullScreenNotice();
  lastClick_ = -1;
  stopRequested_ = false;
  errorPage_ = {};
  insecure_ = false;
  hoveredLink_.clear();
  downloadAddress_.clear();
  lastTitle_.clear();
  readTitle_.clear();
  if (!view_) return;
  StopChecking();
  CloseInspector();
  DisconnectSignals();
  // A page that does not answer cannot close itself: end its process instead of leaving it to
  // the engine's watchdog.
  if (!webkit_web_view_get_is_web_process_responsive(view_.get()) || channel_.Stuck())
    webkit_web_view_terminate_web_process(view_.get());
  channel_.Detach();
  // Destroying the view closes its page; its web process ends with its last page.
  gtk_widget_destroy(GTK_WIDGET(view_.get()));
  view_.reset();
  content_.reset();
}

void PageHandling::Shutdown() {
  if (!*alive_) return;
  *alive_ = false;
  StopChecking();
  if (fullScreenTimer_) g_source_remove(fullScreenTimer_);
  fullScreenTimer_ = 0;
  g_signal_handlers_disconnect_by_data(notice_, this);
  DisconnectSignals();
  // An inspector docked beside the page is part of the view's widgets: destroying the view under
  // it crashes the engine. It goes first, as it does when the page is closed.
  CloseInspector();
  // The set goes when the program does: a page busy in an endless script would otherwise keep
  // its process running for seconds after the window has closed.
  if (view_) webkit_web_view_terminate_web_process(view_.get());
}

void PageHandling::SwapWith(PageHandling& other) {
  for (PageHandling* p : {this, &other}) {
    p->StopChecking();
    p->HideFullScreenNotice();
    p->DisconnectSignals();
    g_signal_handlers_disconnect_by_data(p->notice_, p);
  }
  std::swap(notice_, other.notice_);
  std::swap(fullScreenNotice_, other.fullScreenNotice_);
  std::swap(lastClick_, other.lastClick_);
  std::swap(view_, other.view_);
  std::swap(content_, other.content_);
  std::swap(lastTitle_, other.lastTitle_);
  std::swap(readTitle_, other.readTitle_);
  std::swap(stopRequested_, other.stopRequested_);
  std::swap(downloadAddress_, other.downloadAddress_);
  std::swap(errorPage_, other.errorPage_);
  std::swap(insecure_, other.insecure_);
  hoveredLink_.clear();
  other.hoveredLink_.clear();
  // Objects read from the old page fail as stale: the registry token belongs to the page.
  channel_.SwapWith(other.channel_);
  for (PageHandling* p : {this, &other}) {
    g_signal_connect(p->notice_, "response", G_CALLBACK(OnNoticeResponse), p);
    if (p->view_) p->ConnectSignals();
  }
  FollowVisibility();
  other.FollowVisibility();
}

bool PageHandling::HoldsDocument() const {
  if (!view_) return false;
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri && *uri && std::string_view(uri) != "about:blank";
}

void PageHandling::LogRaiseFailure(std::string_view what) noexcept {
  try {
    const std::string origin = " Origen (webBrowser" + std::to_string(index_) + "): ";
    shared_.LogError(ErrorLine(MakeFailure(err::kInvalidCall, std::string(what)), origin));
  } catch (...) {
  }
}

void PageHandling::Raise(const std::function<void(WebViewEvents&)>& raise) {
  // Handlers run from engine callbacks: nothing may unwind through the C frames below us.
  try {
    raise(events_);
  } catch (const std::exception& e) {
    LogRaiseFailure(e.what());
  } catch (...) {
    LogRaiseFailure(err::kUnknownText);
  }
}

void PageHandling::Stop() {
  if (!view_) return;
  webkit_web_view_stop_loading(view_.get());
  // The program's key takes Escape before the page sees it: the way out of a page's full screen
  // and of its pointer lock is the program's to give.
  webkit_web_view_evaluate_javascript(view_.get(),
                                      "if (document.pointerLockElement) document.exitPointerLock();"
                                      "if (document.fullscreenElement) document.exitFullscreen().catch(() => 0); 0",
                                      -1, kScriptWorld, nullptr, nullptr, nullptr, nullptr);
}

void PageHandling::CloseInspector() {
  if (!view_) return;
  // Asking for the inspector creates one: only a page that opened it has one to close.
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_.get());
  if (webkit_web_inspector_get_web_view(inspector)) webkit_web_inspector_close(inspector);
}

}  // namespace kst
