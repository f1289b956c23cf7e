// The keys every browser has, against the real engine: zoom steps and each site's level on real
// pages, a middle click or Ctrl+click on a link, the page's original source.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <gtkmm.h>

#include "gtk/BrowserKeys.h"
#include "app/ToolTable.h"
#include "gtk/GtkToolWindows.h"
#include "gtk/OriginalSourceWindow.h"
#include "nav/PageZoom.h"
#include "support/PageHost.h"
#include "webkit/WebKitPageSources.h"

namespace kst::test {
namespace {

HttpResponse Page(std::string body, std::string contentType = "text/html; charset=utf-8") {
  HttpResponse r;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

// Width of the page's viewport in CSS pixels: it narrows as the page (text and images) grows.
double InnerWidth(PageHost& host, int index) { return std::stod(host.Js(index, "String(window.innerWidth)")); }

TEST(BrowserKeys, ZoomStepsReachThePageAndEachSiteKeepsItsLevel) {
  PageHost host(3);
  Gtk::Label label;
  GtkLabelBox indicator(label);
  BrowserState state;
  PageZoom zoom(*host.views, state, indicator);
  const std::string other = "http://localhost:" + host.site.Base().substr(host.site.Base().rfind(':') + 1);
  zoom.OnNavigateComplete(0, host.site.Url("plain.html"));
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  const double plain = InnerWidth(host, 0);
  for (int expected : {110, 120, 133}) {
    zoom.ZoomIn();
    EXPECT_EQ(host[0].ZoomPercent(), expected);
  }
  ASSERT_TRUE(PageHost::WaitFor([&] { return InnerWidth(host, 0) < plain / 1.2; }, 5000)) << InnerWidth(host, 0);
  EXPECT_TRUE(label.get_visible());
  EXPECT_EQ(label.get_text(), "133 %");

  // The same site in another view opens at its level; another host at 100.
  ASSERT_TRUE(host.Load(1, host.site.Url("newwindow.html")));
  zoom.OnNavigateComplete(1, host.site.Url("newwindow.html"));
  EXPECT_EQ(host[1].ZoomPercent(), 133);
  ASSERT_TRUE(host.Load(2, other + "/plain.html"));
  zoom.OnNavigateComplete(2, other + "/plain.html");
  EXPECT_EQ(host[2].ZoomPercent(), 100);
  // And a view that goes to that other host leaves the zoomed one's level behind.
  ASSERT_TRUE(host.Load(0, other + "/plain.html"));
  zoom.OnNavigateComplete(0, other + "/plain.html");
  EXPECT_EQ(host[0].ZoomPercent(), 100);
  EXPECT_FALSE(label.get_visible());
}

TEST(BrowserKeys, MiddleClickOrCtrlClickOnALinkAsksForATabBehindAndThePageStays) {
  struct Case {
    const char* name;
    guint button, state;
  };
  for (const Case& c : {Case{"middle click", 2, 0}, Case{"Ctrl+click", 1, GDK_CONTROL_MASK}}) {
    SCOPED_TRACE(c.name);
    PageHost host(2);
    host.site.Route("/enlace.html", [](const std::string&) {
      return Page(
          "<!doctype html><title>Enlace</title><a id=l href='/plain.html' "
          "style='display:block;width:300px;height:100px'>enlace</a>");
    });
    ASSERT_TRUE(host.Load(0, host.site.Url("enlace.html")));
    std::optional<NewWindowEvent> type;
    std::string href;
    host.log.onNewWindow = [&](int index, bool& cancel) {
      EXPECT_EQ(index, 0);
      auto facts = host[0].NewWindowRequest().value();
      type = facts.event;
      href = facts.eventSourceHref;
      cancel = true;
    };
    const std::size_t before = host.log.events.size();
    PageHost::Pump(200);
    Click(host.Engine(0), 20, 20, c.button, c.state);
    ASSERT_TRUE(PageHost::WaitFor([&] { return type.has_value(); }, 5000));
    EXPECT_EQ(type, NewWindowEvent::kLinkInNewTab);
    EXPECT_EQ(href, host.site.Url("plain.html"));
    // The page itself went nowhere: no navigation of view 0 began after the click (it would have been
    // asked for before the page answers the round trip).
    host.Js(0, "1");
    EXPECT_EQ(host.log.Find(Ev::Before, 0, host.site.Url("plain.html"), before), -1);
    EXPECT_EQ(host[0].LocationURL(), host.site.Url("enlace.html"));
    EXPECT_EQ(host.site.Hits("/plain.html"), 0);
  }
}

// A response the engine's cache keeps, as a web server sends a static page.
HttpResponse Stored(HttpResponse r, const std::string& modified = "Sun, 13 Dec 2026 10:00:00 GMT") {
  r.headers = {{"Cache-Control", "max-age=600"}, {"Last-Modified", modified}};
  return r;
}

// The first tab's original source, opened as the launcher opens it: a new window each time.
OriginalSourceWindow* OpenSource(GtkToolWindows& windows, PageSources& sources, Gtk::Window& parent) {
  return static_cast<OriginalSourceWindow*>(windows.Show(
      ToolWindow::OriginalSource, [&] { return std::make_unique<OriginalSourceWindow>(sources, 0, &parent); },
      RowOf(ToolWindow::OriginalSource).single));
}

TEST(BrowserKeys, OriginalSourceShowsTheBytesTheServerSentInTheirEncoding) {
  // The live document differs: a script renames the page and the engine drops nothing else.
  const std::string sent =
      "<!DOCTYPE html>\n<html><head><title>Servidor \xF1"
      "and\xFA"
      "</title></head>\n"
      "<body><script>document.title = 'Vivo';</script></body></html>\n";
  const std::string later = "<!DOCTYPE html>\n<title>Otra respuesta</title>\n";
  // The bytes come from the engine's cache when it holds the response the page was made from, else
  // from the engine's own copy; the window shows the same either way.
  enum class Sending { Unstored, Stored, StoredThenReplaced };
  for (Sending how : {Sending::Unstored, Sending::Stored, Sending::StoredThenReplaced}) {
    SCOPED_TRACE(static_cast<int>(how));
    PageHost host(2);
    int asked = 0;
    host.site.Route("/origen.html", [&](const std::string&) {
      const HttpResponse first = Page(sent, "text/html; charset=windows-1252");
      if (how == Sending::Unstored) return first;
      // The second answer, to another tab, replaces what the cache holds for the address.
      return ++asked == 1 ? Stored(first) : Stored(Page(later), "Sun, 13 Dec 2026 11:00:00 GMT");
    });
    ASSERT_TRUE(host.Load(0, host.site.Url("origen.html")));
    ASSERT_TRUE(PageHost::WaitFor([&] { return host[0].LocationName() == "Vivo"; }));
    if (how == Sending::StoredThenReplaced) {
      ASSERT_TRUE(host.Load(1, host.site.Url("origen.html")));  // from the cache
      webkit_web_view_reload_bypass_cache(host.Engine(1));
      ASSERT_TRUE(PageHost::WaitFor([&] { return host[1].LocationName() == "Otra respuesta"; }));
      ASSERT_EQ(asked, 2);
    }
    Gtk::Window parent;
    WebKitPageSources sources(*host.views);
    GtkToolWindows windows;
    OriginalSourceWindow* w = OpenSource(windows, sources, parent);
    ASSERT_TRUE(PageHost::WaitFor([&] { return w->Loaded(); }));
    // (An unstored page may still be in the page's own memory of what it loaded.)
    if (how != Sending::Unstored) {
      EXPECT_EQ(w->FromCache(), how == Sending::Stored);
    }
    const std::string text = w->Text();
    EXPECT_EQ(text.rfind("<!DOCTYPE html>\n", 0), 0u) << text;
    EXPECT_NE(text.find("<title>Servidor ñandú</title>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<title>Vivo"), std::string::npos);
    EXPECT_TRUE(w->Colouring());
    EXPECT_EQ(w->window().get_title(), std::string(kOriginalSourceCaption) + " - " + host.site.Url("origen.html"));
    w->SetSearchText("script");
    w->FindNext();
    EXPECT_EQ(w->Note(), "");
    w->window().hide();
    ASSERT_TRUE(PageHost::WaitFor([&] { return !windows.IsOpen(ToolWindow::OriginalSource); }));
  }
}

TEST(BrowserKeys, ALargeSourceOpensUncolouredWhileTheLoopKeepsAnswering) {
  PageHost host(1);
  std::string big = "<!DOCTYPE html><title>Grande</title>\n";
  while (big.size() < 20u * 1024 * 1024)
    big += "<div class=\"fila\">Una línea de la página grande, \xff inválida</div>\n";
  host.site.Route("/grande.html", [&](const std::string&) { return Stored(Page(big)); });
  ASSERT_TRUE(host[0].Navigate(host.site.Url("grande.html")).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Count(Ev::Complete, 0) > 0; }, 120000));
  Gtk::Window parent;
  WebKitPageSources sources(*host.views);
  GtkToolWindows windows;
  OriginalSourceWindow* w = OpenSource(windows, sources, parent);
  ASSERT_TRUE(PageHost::WaitFor([&] { return w->Loaded(); }, 120000));
  // Whether the engine's cache already holds twenty megabytes when the window asks depends on how
  // busy the machine is; the window shows the same bytes from either place.
  EXPECT_FALSE(w->Colouring());
  EXPECT_EQ(w->Note(), kTooLargeToColour);
  const std::string text = w->Text();
  EXPECT_GE(text.size(), big.size());  // every invalid byte became the three bytes of U+FFFD
  EXPECT_NE(text.find("inválida"), std::string::npos);
}

int InspectorWindows() {
  int n = 0;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    const char* t = gtk_window_get_title(GTK_WINDOW(w));
    (void)t;  // the engine names its inspector window in its own words: every shown window counts
    n += gtk_widget_get_visible(w) && gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_TOPLEVEL;
  }
  g_list_free(all);
  return n;
}

TEST(BrowserKeys, TheInspectorOpensInAWindowOfItsOwnAndClosesWithItsTab) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  const int before = InspectorWindows();
  ASSERT_TRUE(host[0].ShowInspector().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return InspectorWindows() == before + 1; }));
  PageHost::Pump(500);
  EXPECT_FALSE(webkit_web_inspector_is_attached(webkit_web_view_get_inspector(host.Engine(0))));
  // Closing the tab ends its page.
  ASSERT_TRUE(host[0].Discard().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return InspectorWindows() == before; }));
}

// The inspector docked beside the page, as the page menu's "Inspeccionar elemento" leaves it.
WebKitWebInspector* DockInspector(WebKitWebView* view) {
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  webkit_web_inspector_show(inspector);
  if (!PageHost::WaitFor([&] { return webkit_web_inspector_get_web_view(inspector) != nullptr; })) return nullptr;
  if (!webkit_web_inspector_is_attached(inspector)) webkit_web_inspector_attach(inspector);
  if (!PageHost::WaitFor([&] { return webkit_web_inspector_is_attached(inspector); })) return nullptr;
  PageHost::Pump(1000);  // the inspector's own page loads
  return inspector;
}

// Docked, the inspector ends with the program as cleanly as in its own window, and closed, it
// leaves the page's own last word in the status box.
TEST(BrowserKeys, TheInspectorDockedBesideThePageEndsWithTheProgram) {
  auto host = std::make_unique<PageHost>(2);
  ASSERT_TRUE(host->Load(0, host->site.Url("plain.html")));
  WebKitWebInspector* inspector = DockInspector(host->Engine(0));
  ASSERT_NE(inspector, nullptr);
  // Something fetched meanwhile leaves its "Cargando ..." behind while the inspector stands.
  host->Js(0, "new Image().src = 'plain.html?tarde'; 'ok'");
  const std::string late = "Cargando " + host->site.Url("plain.html?tarde") + "...";
  ASSERT_TRUE(PageHost::WaitFor([&] { return host->log.Find(Ev::Status, 0, late) >= 0; }));
  webkit_web_inspector_close(inspector);
  ASSERT_TRUE(PageHost::WaitFor([&] { return !webkit_web_inspector_get_web_view(inspector); }));
  PageHost::Pump(500);
  std::string last;
  for (const Event& e : host->log.events)
    if (e.kind == Ev::Status && e.index == 0) last = e.text;
  EXPECT_EQ(last, "Listo");

  // Docked again and left open while the program ends.
  ASSERT_NE(DockInspector(host->Engine(0)), nullptr);
  host.reset();
  PageHost::Pump(500);  // a crash in the engine's teardown ends the test program here
}

}  // namespace
}  // namespace kst::test
