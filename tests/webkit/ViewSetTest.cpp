// The set of views: lazy slots, placing and stacking, exchanging pages, silent views and the
// mapping of typed addresses.
#include <gtest/gtest.h>

#include "webkit/AddressMapping.h"
#include "support/PageHost.h"
#include "support/Processes.h"

namespace kst::test {
namespace {

// Ten slots are used: slot 0 loads a real page, and slots 1 to 9 go to the blank page. The blank
// slots must report the full event sequence, yet never create an engine view or a second web
// process.
TEST(ViewSet, SlotsThatOnlyHeldAboutBlankOwnNoEngineView) {
  PageHost host(10);
  EXPECT_EQ(host.views->Count(), 10);
  std::size_t before = host.log.events.size();
  // Blank text (a blank start page) is the blank page too.
  for (int i = 1; i < 10; ++i) ASSERT_TRUE(host[i].Navigate(i % 2 ? "about:blank" : "  ").ok());
  EXPECT_EQ(host.log.events.size(), before);  // raised later, from the main loop
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  // Slot 9 is the last one navigated, so its Complete event marks the end of the blank slots'
  // events.
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Count(Ev::Complete, 9) == 1; }));
  for (int i = 1; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(host.Engine(i), nullptr);
    // Only these four event kinds are kept from the slot's log, in the order they were raised.
    EXPECT_EQ(host.log.Trace(i, {Ev::Before, Ev::Navigated, Ev::Title, Ev::Complete}),
              (std::vector<std::string>{"Before:about:blank", "Navigated:about:blank", "Title:about:blank",
                                        "Complete:about:blank"}));
    EXPECT_EQ(host[i].LocationURL(), "about:blank");
    EXPECT_EQ(host[i].LocationName(), "about:blank");
  }
  // The only view created is slot 0's, made for its real page.
  EXPECT_EQ(host.views->CreatedViewCount(), 1);
  EXPECT_EQ(WebProcesses(), 1);
}

TEST(ViewSet, APreparedViewGoesToTheFirstPageAfterItsProcessIsUpWithNothingOfItsOwn) {
  PageHost host(3);
  // Dropped unused, its process ends.
  host.views->PrepareView();
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.views->PreparedViewReady(); }));
  EXPECT_EQ(WebProcesses(), 1);
  host.views->DropPreparedView();
  // After the unused prepared view is dropped, its process must end.
  EXPECT_TRUE(PageHost::WaitFor([] { return WebProcesses() == 0; }));
  host.views->PrepareView();
  // Asked for before the prepared process is up: the page gets a view of its own, and the
  // preparation's load reaches no slot.
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.views->PreparedViewReady(); }));
  // Two processes run now: slot 0's own view and the prepared one.
  const std::vector<int> running = WebProcessIds();
  EXPECT_EQ(running.size(), 2u);
  ASSERT_TRUE(host[2].Navigate("about:blank").ok());  // a blank page needs no view
  // Slot 1 takes the prepared view. It then stops being ready, no process is added, and the
  // created-view count rises to two.
  ASSERT_TRUE(host.Load(1, host.site.Url("plain.html")));
  EXPECT_FALSE(host.views->PreparedViewReady());
  EXPECT_EQ(WebProcessIds(), running) << "the page runs in the process started ahead";
  EXPECT_EQ(host.views->CreatedViewCount(), 2);
  EXPECT_EQ(host.Engine(2), nullptr);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const std::vector<std::string> trace = host.log.Trace(i, {Ev::Before, Ev::Navigated, Ev::Complete});
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "Before:" + host.site.Url("plain.html"));
    EXPECT_EQ(host.log.Count(Ev::Complete, i), 1);
    // Nothing to go back to: the empty document that started the process left no entry.
    EXPECT_FALSE(webkit_web_view_can_go_back(host.Engine(i)));
    // A history length of 1 means only the loaded page is there.
    EXPECT_EQ(webkit_back_forward_list_get_length(webkit_web_view_get_back_forward_list(host.Engine(i))), 1u);
  }
}

TEST(ViewSet, ViewsArePlacedInTwipsAndStackedAmongThemselvesOnly) {
  PageHost host(3);
  ASSERT_TRUE(host.Load(1, host.site.Url("plain.html")));
  WebView& v = host[1];
  ASSERT_TRUE(v.SetLeft(Tw(30)).ok());
  ASSERT_TRUE(v.SetTop(Tw(40)).ok());
  ASSERT_TRUE(v.SetWidth(Tw(300)).ok());
  ASSERT_TRUE(v.SetHeight(Tw(200)).ok());
  // A negative width is refused and the width stays Tw(300).
  EXPECT_FALSE(v.SetWidth(-15).ok());
  EXPECT_EQ(v.Left(), Tw(30));
  EXPECT_EQ(v.Width(), Tw(300));
  ASSERT_TRUE(v.ZOrder(0).ok());
  // Pumping lets GTK lay out the view before the geometry is read.
  PageHost::Pump(200);
  int x = -1, y = -1;
  GtkWidget* engine = GTK_WIDGET(host.Engine(1));
  ASSERT_TRUE(gtk_widget_get_mapped(engine));
  ASSERT_TRUE(gtk_widget_translate_coordinates(engine, GTK_WIDGET(host.overlay), 0, 0, &x, &y));
  // Tw(30) is expected to come out as 30 pixels from the overlay's origin.
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(gtk_widget_get_allocated_width(engine), 300);
  EXPECT_EQ(gtk_widget_get_allocated_height(engine), 200);

  // Something of the window's own over the page area stays above whichever view comes forward.
  GtkWidget* banner = gtk_label_new("encima");
  gtk_overlay_add_overlay(host.overlay, banner);
  // Climbs to the overlay's direct child and reads its "index" child property. It returns -1 when
  // the widget is not under the overlay.
  auto stackIndex = [&](GtkWidget* w) {
    while (w && gtk_widget_get_parent(w) != GTK_WIDGET(host.overlay)) w = gtk_widget_get_parent(w);
    int at = -1;
    if (w) gtk_container_child_get(GTK_CONTAINER(host.overlay), w, "index", &at, nullptr);
    return at;
  };
  EXPECT_EQ(host.views->FrontIndex(), 1);
  ASSERT_TRUE(host[2].ZOrder(0).ok());
  EXPECT_EQ(host.views->FrontIndex(), 2);
  EXPECT_GE(stackIndex(engine), 0);
  EXPECT_LT(stackIndex(engine), stackIndex(banner));
  ASSERT_TRUE(host[1].ZOrder(0).ok());
  EXPECT_EQ(host.views->FrontIndex(), 1);
  EXPECT_LT(stackIndex(engine), stackIndex(banner));
  // ZOrder(1) sends slot 1 back, so slot 2 becomes the front view; the position 2 is refused.
  ASSERT_TRUE(host[1].ZOrder(1).ok());
  EXPECT_EQ(host.views->FrontIndex(), 2);
  EXPECT_FALSE(host[1].ZOrder(2).ok());
  EXPECT_TRUE(host[1].SetFocus().ok());
  EXPECT_TRUE(gtk_widget_is_focus(engine));
}

TEST(ViewSet, SwappingPagesMovesHistoryAndLeavesPlacesAlone) {
  PageHost host(2);
  const std::string a = host.site.Url("plain.html"), b = host.site.Url("frame_a.html"),
                    c = host.site.Url("frame_b.html");
  ASSERT_TRUE(host.Load(0, a));
  ASSERT_TRUE(host.Load(0, b));
  ASSERT_TRUE(host.Load(1, c));
  // A JavaScript global marks the document itself, showing after the swap that the page moved
  // rather than being reloaded.
  host.Js(0, "window.tecleado = 'escrito'; 1");
  ASSERT_TRUE(host[1].SetLeft(Tw(50)).ok());
  // This handle belongs to slot 0's document before the swap. It fails afterwards because the slot
  // shows another page.
  auto earlier = host[0].Document().value();
  WebKitWebView* first = host.Engine(0);

  // The engine view moves with its page, while placement such as Left stays with the slot.
  ASSERT_TRUE(host.views->SwapPages(0, 1).ok());
  EXPECT_EQ(host.Engine(1), first);
  EXPECT_EQ(host[0].LocationURL(), c);
  EXPECT_EQ(host[1].LocationURL(), b);
  EXPECT_EQ(host[1].Left(), Tw(50));
  EXPECT_EQ(host[0].Left(), 0);
  EXPECT_EQ(host.Js(1, "window.tecleado"), "escrito");
  EXPECT_FALSE(earlier.documentElement().ok());  // view 0 shows another page now

  std::size_t from = host.log.events.size();
  ASSERT_TRUE(host[1].GoBack().ok());
  // Going back in slot 1 reaches a, which came from slot 0's history. Only events logged after
  // from are searched.
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 1, a, from) >= 0; }));
  EXPECT_EQ(host.log.Find(Ev::Complete, 0, a, from), -1);
  // Index 2 does not exist in a host of two slots.
  EXPECT_FALSE(host.views->SwapPages(0, 2).ok());
}

// Counts one dialog. Returning TRUE ends the signal's handling, so the engine shows nothing.
gboolean CountDialog(WebKitWebView*, WebKitScriptDialog*, gpointer shown) {
  ++*static_cast<int*>(shown);
  return TRUE;
}

TEST(ViewSet, SilentViewAnswersTheDialogsOfThePageWithoutShowingThem) {
  PageHost host(1);
  ASSERT_TRUE(host.Load(0, host.site.Url("dialogs.html")));
  int reachedEngine = 0;  // runs only when the view left the dialog to the engine's own handling
  g_signal_connect(host.Engine(0), "script-dialog", G_CALLBACK(CountDialog), &reachedEngine);

  host[0].SetSilent(true);
  EXPECT_TRUE(host[0].Silent());
  // Expects the silent view to answer the page's confirm with false and its prompt with null.
  host.Js(0, "probar(); 1");
  EXPECT_EQ(host.Js(0, "document.title"), "confirm=false prompt=null");
  EXPECT_EQ(reachedEngine, 0);

  host[0].SetSilent(false);
  // With silence off, the alert reaches the engine's handling, and the counter, exactly once.
  host.Js(0, "alert('visible'); 1");
  EXPECT_EQ(reachedEngine, 1);
}

TEST(ViewSet, SilentViewCancelsAuthenticationAndDeniesPermissions) {
  PageHost host(1);
  host.site.Route("/secreto.html", [](const std::string&) {
    // Fields in order: status 401, content type, body, and a Basic challenge header.
    HttpResponse r{401, "text/html", "<title>Prohibido</title>", {{"WWW-Authenticate", "Basic realm=\"kestrun\""}}};
    return r;
  });
  // Silence is set before the first load creates the engine view.
  host[0].SetSilent(true);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  // Count what the view leaves to the engine's own handling (which would show something).
  int reachedEngine = 0;
  g_signal_connect(host.Engine(0), "authenticate",
                   G_CALLBACK(+[](WebKitWebView*, WebKitAuthenticationRequest* r, gpointer n) {
                     ++*static_cast<int*>(n);
                     // Each handler counts the request, settles it, and returns TRUE so nothing
                     // further handles it.
                     webkit_authentication_request_authenticate(r, nullptr);
                     return TRUE;
                   }),
                   &reachedEngine);
  g_signal_connect(host.Engine(0), "permission-request",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* r, gpointer n) {
                     ++*static_cast<int*>(n);
                     webkit_permission_request_deny(r);
                     return TRUE;
                   }),
                   &reachedEngine);

  ASSERT_TRUE(host.Load(0, host.site.Url("secreto.html")));  // the server's own answer, no password box
  EXPECT_EQ(host[0].LocationName(), "Prohibido");
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  // The permission result is written to the title, which LocationName then reads back.
  host.Js(0, "Notification.requestPermission().then(function (p) { document.title = p; }); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return host[0].LocationName() == "denied"; }));
  EXPECT_EQ(reachedEngine, 0);

  host[0].SetSilent(false);
  ASSERT_TRUE(host.Load(0, host.site.Url("secreto.html")));
  // Without silence, the 401 challenge reaches the authenticate handler once.
  EXPECT_EQ(reachedEngine, 1);
}

TEST(AddressMapping, TypedTextBecomesTheAddressToLoad) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://example.org/a", "http://example.org/a"},
      {"https://example.org", "https://example.org"},
      {"about:blank", "about:blank"},
      {"file:///tmp/x.html", "file:///tmp/x.html"},
      {"/tmp/una página.html", "file:///tmp/una%20p%C3%A1gina.html"},
      {"example.org/a?b=c", "http://example.org/a?b=c"},
      {"  www.example.org  ", "http://www.example.org"},
      {"localhost:8080/x", "http://localhost:8080/x"},
      {"127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"foo:bar", "foo:bar"},
      {"", "about:blank"},  // a blank start page
      {" \t\r\n ", "about:blank"},
  };
  for (const auto& [typed, expected] : cases) EXPECT_EQ(MapTypedAddress(typed), expected) << typed;
}

}  // namespace
}  // namespace kst::test
