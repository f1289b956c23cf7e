// The web process behind a page: a page whose process ended is replaced by the program's
// own page saying so; a page that stops answering gets a bar offering to wait or to stop it.
//
// The engine finds out that a page does not answer only when it sends the page something that
// expects an answer, and a page in sight gets nothing of the kind until the person touches it. So,
// while a page is in sight, the slot asks it a question of its own once a second (a script in the
// program's own world, which the page cannot see). When the answer is late, the view is handed a
// wheel event that moves nothing: the engine then checks that the page's process still runs its
// main loop, and says the page does not answer when it does not (never while the page waits for
// the person, in one of its dialogs). A page never sees a wheel event without a distance. Taking a
// view out of sight makes the engine count its page as answering again; the notice stays until
// the page, back in sight, does answer.
#include <memory>

#include "webkit/ProcessNotices.h"
#include "webkit/ScriptChannel.h"
#include "webkit/EngineShared.h"
#include "webkit/PageHandling.h"

namespace kst {

namespace {

// Between two questions, and how long an answer may take before the engine is asked to check.
// The engine says a page does not answer about three seconds after its check went unanswered, so
// a page that stops answering says so within five.
constexpr guint kCheckMs = 1000;
constexpr guint kLateMs = 300;

struct Question {
  PageHandling* slot;
  std::weak_ptr<bool> alive;
  WebKitWebView* view;  // the page asked: an answer from a page since exchanged is not this slot's
};

}  // namespace

void PageHandling::ShowProcessEndedPage(int reason) {
  if (view_) kst::ShowProcessEndedPage(view_.get(), static_cast<ProcessEnd>(reason));
}

void PageHandling::OnProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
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

void PageHandling::OnResponsive(WebKitWebView* view, GParamSpec*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  if (!webkit_web_view_get_is_web_process_responsive(view)) {
    gtk_widget_show(s->notice_);
    return;
  }
  // Out of sight the engine stops waiting and calls the page answering: that says nothing.
  if (gtk_widget_get_mapped(GTK_WIDGET(view))) gtk_widget_hide(s->notice_);
}

void PageHandling::OnNoticeResponse(GtkInfoBar*, gint response, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  gtk_widget_hide(s->notice_);
  if (response != kNoticeStop || !s->view_) return;
  s->stopRequested_ = true;
  webkit_web_view_terminate_web_process(s->view_.get());
}

void PageHandling::OnViewMapped(GtkWidget*, gpointer self) { static_cast<PageHandling*>(self)->FollowVisibility(); }

void PageHandling::OnViewUnmapped(GtkWidget*, gpointer self) { static_cast<PageHandling*>(self)->StopChecking(); }

void PageHandling::FollowVisibility() {
  if (!view_ || !gtk_widget_get_mapped(GTK_WIDGET(view_.get()))) {
    StopChecking();
    return;
  }
  if (checkTimer_) return;
  CheckAnswering();
  checkTimer_ = g_timeout_add(
      kCheckMs,
      [](gpointer self) -> gboolean {
        static_cast<PageHandling*>(self)->CheckAnswering();
        return G_SOURCE_CONTINUE;
      },
      this);
}

void PageHandling::StopChecking() {
  for (guint* timer : {&checkTimer_, &lateTimer_}) {
    if (*timer) g_source_remove(*timer);
    *timer = 0;
  }
  awaitingAnswer_ = false;
}

void PageHandling::CheckAnswering() {
  if (!view_) return;
  if (awaitingAnswer_) {
    HaveEngineCheck();
    return;
  }
  awaitingAnswer_ = true;
  webkit_web_view_evaluate_javascript(
      view_.get(), "0", -1, kScriptWorld, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Question> q(static_cast<Question*>(data));
        gl::Object<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        if (!q->alive.lock() || q->slot->view_.get() != q->view) return;
        q->slot->awaitingAnswer_ = false;
        // The page answers: a notice kept while it was out of sight goes (a failure is an answer
        // too: the page has been replaced).
        if (webkit_web_view_get_is_web_process_responsive(q->view)) gtk_widget_hide(q->slot->notice_);
      },
      new Question{this, alive_, view_.get()});
  if (lateTimer_) g_source_remove(lateTimer_);
  lateTimer_ = g_timeout_add(
      kLateMs,
      [](gpointer self) -> gboolean {
        auto* s = static_cast<PageHandling*>(self);
        s->lateTimer_ = 0;
        if (s->awaitingAnswer_) s->HaveEngineCheck();
        return G_SOURCE_REMOVE;
      },
      this);
}

void PageHandling::HaveEngineCheck() {
  // Inside "create" the page waits for the program: that is no page failing to answer.
  if (!view_ || shared_.engineBusy > 0) return;
  GtkWidget* widget = GTK_WIDGET(view_.get());
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !gtk_widget_is_drawable(widget)) return;
  // A minimized window shows nothing to say it in.
  if (gdk_window_get_state(gdk_window_get_toplevel(window)) & GDK_WINDOW_STATE_ICONIFIED) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(window));
  event->scroll.send_event = TRUE;
  event->scroll.time = static_cast<guint32>(g_get_monotonic_time() / 1000);  // the display's clock
  event->scroll.direction = GDK_SCROLL_SMOOTH;                               // and no distance at all
  gdk_event_set_device(event, pointer);
  gdk_event_set_source_device(event, pointer);
  // To the view alone, as no window or grab of the program's would take it.
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

}  // namespace kst
