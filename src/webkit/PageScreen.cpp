// A page's full screen and pointer lock. Full screen needs the person's click already (the engine
// refuses it otherwise) and is allowed with a notice saying how to leave; the pointer is locked
// only while the person's click in that page is fresh, so a page cannot take it on its own.
// Escape ("Detener") releases both (PageHandling::Stop).
#include "webkit/PageHandling.h"

namespace kst {

namespace {

// How long a person's click lets the page lock the pointer, and how long the notice stays.
constexpr gint64 kClickFreshUs = 2 * G_USEC_PER_SEC;
constexpr guint kNoticeSeconds = 4;

}  // namespace

bool PageHandling::FollowsClick() const {
  return lastClick_ >= 0 && g_get_monotonic_time() - lastClick_ <= kClickFreshUs;
}

gboolean PageHandling::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type == GDK_BUTTON_PRESS) static_cast<PageHandling*>(self)->lastClick_ = g_get_monotonic_time();
  return FALSE;
}

void PageHandling::HideFullScreenNotice() {
  if (fullScreenTimer_) g_source_remove(fullScreenTimer_);
  fullScreenTimer_ = 0;
  gtk_widget_hide(fullScreenNotice_);
}

gboolean PageHandling::OnEnterFullScreen(WebKitWebView*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  s->owner_.PageFullScreen(true);
  gtk_widget_show(s->fullScreenNotice_);
  if (s->fullScreenTimer_) g_source_remove(s->fullScreenTimer_);
  s->fullScreenTimer_ = g_timeout_add_seconds(
      kNoticeSeconds,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<PageHandling*>(data);
        p->fullScreenTimer_ = 0;
        gtk_widget_hide(p->fullScreenNotice_);
        return G_SOURCE_REMOVE;
      },
      s);
  return FALSE;  // the engine makes the window full screen
}

gboolean PageHandling::OnLeaveFullScreen(WebKitWebView*, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  s->HideFullScreenNotice();
  s->owner_.PageFullScreen(false);
  return FALSE;
}

}  // namespace kst
