// A page's full screen and pointer lock, tried as a page would: on its own (at load, from a timer)
// it gets neither; after the person's click it gets them, and Escape ("Detener") takes them back.
#include <gtest/gtest.h>

#include "support/PageHost.h"

namespace kst::test {
namespace {

constexpr const char* kScreenPage = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Pantalla</title></head><body style="margin:0">
<button id="completa" style="position:absolute;left:10px;top:10px;width:200px;height:60px"
  onclick="document.documentElement.requestFullscreen().catch(() => note('fs-rechazada'))">Completa</button>
<button id="bloquear" style="position:absolute;left:10px;top:120px;width:200px;height:60px"
  onclick="document.body.requestPointerLock()">Bloquear</button>
<script>
var notes = [];
function note(what) { notes.push(what); document.title = notes.join(' '); }
document.addEventListener('fullscreenchange', () => note(document.fullscreenElement ? 'completa' : 'normal'));
document.addEventListener('pointerlockchange', () => note(document.pointerLockElement ? 'bloqueado' : 'libre'));
document.addEventListener('pointerlockerror', () => note('pl-rechazado'));
function tryBoth(when) {
  document.documentElement.requestFullscreen().catch(() => note('fs-rechazada-' + when));
  document.body.requestPointerLock();
}
onload = () => { tryBoth('carga'); setTimeout(() => tryBoth('temporizador'), 100); };
</script></body></html>)html";

// What the page noted, read from its title: running a script of the test's own in the page would
// count as a person's gesture.
int Count(PageHost& host, const std::string& note) {
  const char* title = webkit_web_view_get_title(host.Engine(0));
  int n = 0;
  gchar** words = g_strsplit(title ? title : "", " ", -1);
  for (gchar** w = words; *w; ++w) n += note == *w;
  g_strfreev(words);
  return n;
}

// A visible label anywhere under `widget` that says `text`.
bool ShowsText(GtkWidget* widget, const std::string& text) {
  if (GTK_IS_LABEL(widget) && gtk_widget_is_visible(widget) && text == gtk_label_get_text(GTK_LABEL(widget)))
    return true;
  if (!GTK_IS_CONTAINER(widget)) return false;
  bool found = false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && !found; l = l->next) found = ShowsText(GTK_WIDGET(l->data), text);
  g_list_free(children);
  return found;
}

// The buttons stand where the page puts them.
void ClickOn(PageHost& host, double y) { Click(host.Engine(0), 50, y, 1); }

TEST(PageScreen, FullScreenAndPointerLockNeedThePersonsClickAndEscapeEndsThem) {
  PageHost host(1);
  int entered = 0, left = 0;
  std::vector<bool> told;
  host.views->SetPageFullScreen([&](bool e) { told.push_back(e); });
  host.site.Route("/pantalla.html", [](const std::string&) {
    HttpResponse r;
    r.body = kScreenPage;
    return r;
  });
  ASSERT_TRUE(host.Load(0, host.site.Url("pantalla.html")));
  g_signal_connect(host.Engine(0), "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer n) -> gboolean {
                     ++*static_cast<int*>(n);
                     return FALSE;
                   }),
                   &entered);
  g_signal_connect(host.Engine(0), "leave-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer n) -> gboolean {
                     ++*static_cast<int*>(n);
                     return FALSE;
                   }),
                   &left);

  // On its own, at load and from a timer: refused, both.
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "fs-rechazada-temporizador") == 1; }));
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "pl-rechazado") == 2; }));
  EXPECT_EQ(Count(host, "fs-rechazada-carga"), 1);
  EXPECT_EQ(Count(host, "completa") + Count(host, "bloqueado"), 0);
  EXPECT_EQ(entered, 0);
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(ShowsText(host.window, "Pulse Esc para salir de pantalla completa"));

  // The person's click: full screen, with the notice, and the owner told.
  ClickOn(host, 30);
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "completa") == 1; }));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_TRUE(ShowsText(host.window, "Pulse Esc para salir de pantalla completa"));
  // Escape ("Detener" with the focus in the page) leaves it.
  ASSERT_TRUE(host[0].Stop().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "normal") == 1; }));
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_FALSE(ShowsText(host.window, "Pulse Esc para salir de pantalla completa"));

  // The person's click on the page's button locks the pointer; Escape releases it.
  ClickOn(host, 140);
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "bloqueado") == 1 || Count(host, "pl-rechazado") == 3; }));
  ASSERT_EQ(Count(host, "bloqueado"), 1);
  ASSERT_TRUE(host[0].Stop().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return Count(host, "libre") == 1; }));
  host.views->SetPageFullScreen(nullptr);
}

}  // namespace
}  // namespace kst::test
