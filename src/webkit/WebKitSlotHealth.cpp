// The web process behind a slot's page: a page whose process ended is replaced by the program's
// own page saying so; a page that stops answering gets a bar offering to wait or to stop it.
#include "webkit/ProcessNotices.h"
#include "webkit/WebKitSlot.h"

namespace kst {

void WebKitSlot::ShowProcessEndedPage(int reason) {
  if (view_) kst::ShowProcessEndedPage(view_.get(), static_cast<ProcessEnd>(reason));
}

void WebKitSlot::OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  gtk_widget_hide(s->notice_);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    // Ended by the program: only "Detener" leaves the tab showing what happened.
    if (!s->stopRequested_) return;
    s->stopRequested_ = false;
    s->ShowProcessEndedPage(static_cast<int>(ProcessEnd::Stopped));
    return;
  }
  std::string uri = gl::Str(webkit_web_view_get_uri(view));
  s->ShowProcessEndedPage(static_cast<int>(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::MemoryLimit
                                                                                              : ProcessEnd::Crashed));
  s->Raise([&](WebViewEvents& e) { e.ProcessTerminated(s->index_, uri); });
}

void WebKitSlot::OnResponsive(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  if (webkit_web_view_get_is_web_process_responsive(view))
    gtk_widget_hide(s->notice_);
  else
    gtk_widget_show(s->notice_);
}

void WebKitSlot::OnNoticeResponse(GtkInfoBar*, gint response, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  gtk_widget_hide(s->notice_);
  if (response != kNoticeStop || !s->view_) return;
  s->stopRequested_ = true;
  webkit_web_view_terminate_web_process(s->view_.get());
}

}  // namespace kst
