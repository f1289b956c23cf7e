// New-window requests: what the handler reads while it runs, and the platform's own windows.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "support/PageHost.h"

namespace kst::test {
namespace {

// What the new-window handler could read from the requesting view while it ran.
struct SeenFacts {
  int requests = 0;
  std::string eventType = "<none>";
  std::string eventHref;
  std::string activeHref = "<none>";
  bool activeProtocolUnknown = false;
};

void ReadFacts(WebView& view, SeenFacts& seen) {
  ++seen.requests;
  auto facts = view.NewWindowRequest();
  ASSERT_TRUE(facts.ok());
  if (facts->event != NewWindowEvent::kNone) {
    seen.eventType = facts->event == NewWindowEvent::kClick ? "click" : "MenuExtUnknown";
    seen.eventHref = facts->eventSourceHref;
  }
  if (facts->hasActiveElement) {
    seen.activeHref = facts->activeHref;
    seen.activeProtocolUnknown = facts->activeProtocolUnknown;
  }
}

struct MenuSeen {
  bool shown = false;
  bool engineItemLeft = false;
  GAction* own = nullptr;
  std::string link;
};

// Runs after the view's own handler: finds the program's item, keeps the menu from popping up.
gboolean InspectMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer data) {
  auto* seen = static_cast<MenuSeen*>(data);
  seen->shown = true;
  seen->link = webkit_hit_test_result_get_link_uri(hit) ? webkit_hit_test_result_get_link_uri(hit) : "";
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW)
      seen->engineItemLeft = true;
    GAction* action = webkit_context_menu_item_get_gaction(item);
    if (action && std::string(g_action_get_name(action)) == "kestrun-open-link-in-window") seen->own = action;
  }
  return TRUE;
}

// Opens the context menu over the element with `id` and activates the program's item in it.
void UseContextMenuItem(PageHost& host, const std::string& id) {
  MenuSeen seen;
  gulong handler = g_signal_connect(host.Engine(0), "context-menu", G_CALLBACK(InspectMenu), &seen);
  auto at = host.Js(
      0, "var r = document.getElementById('" + id + "').getBoundingClientRect(); (r.left + 5) + ',' + (r.top + 5)");
  RightClick(host.Engine(0), std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)));
  ASSERT_TRUE(PageHost::WaitFor([&] { return seen.shown; }));
  g_signal_handler_disconnect(host.Engine(0), handler);
  EXPECT_FALSE(seen.engineItemLeft);
  ASSERT_NE(seen.own, nullptr);
  g_action_activate(seen.own, g_variant_new_string(seen.link.c_str()));
}

struct Translation {
  const char* name;
  std::function<void(PageHost&)> trigger;
  std::string eventType;
  std::string eventHref;   // relative to the first origin, or as it stands when it has a scheme
  std::string activeHref;  // likewise; "" for the page body, "<none>" when no element is active
  bool activeProtocolUnknown;
};

std::string Expand(PageHost& host, const std::string& href) {
  return href.empty() || href.find(':') != std::string::npos || href.starts_with("<") ? href : host.site.Url(href);
}

TEST(NewWindow, EachKindOfRequestIsToldByItsFacts) {
  auto click = [](const char* id) {
    return [id](PageHost& host) { host.Js(0, std::string("document.getElementById('") + id + "').click(); 1"); };
  };
  const Translation cases[] = {
      {"link with a target", click("destino"), "<none>", "", "popup.html", false},
      {"link to a scheme the engine cannot load", click("raro"), "<none>", "", "foo:bar", true},
      {"window.open in a click handler", click("abrir"), "click", "", "", false},
      {"window.open while the page loads",
       [](PageHost& host) { ASSERT_TRUE(host[0].Navigate(host.site.Url("newwindow_onload.html")).ok()); }, "<none>", "",
       "", false},
      {"the context menu's item", [](PageHost& host) { UseContextMenuItem(host, "destino"); }, "MenuExtUnknown",
       "popup.html", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageHost host(2);
    ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
    SeenFacts seen;
    host.log.onNewWindow = [&](int index, bool& cancel) {
      EXPECT_EQ(index, 0);
      ReadFacts(host[0], seen);
      cancel = true;
    };
    c.trigger(host);
    ASSERT_TRUE(PageHost::WaitFor([&] { return seen.requests > 0; }));
    host.Js(0, "1");  // a round trip through the page: a second request would have come before it
    EXPECT_EQ(seen.requests, 1);
    EXPECT_EQ(seen.eventType, c.eventType);
    EXPECT_EQ(seen.eventHref, Expand(host, c.eventHref));
    EXPECT_EQ(seen.activeHref, Expand(host, c.activeHref));
    EXPECT_EQ(seen.activeProtocolUnknown, c.activeProtocolUnknown);
    EXPECT_EQ(host.views->PlatformWindowCount(), 0);  // cancelled: nothing opens
  }
}

TEST(NewWindow, ReadsOfThePagesFailAtOnceWhileTheEngineWaitsForTheAnswer) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  ASSERT_TRUE(host.Load(1, host.site.Url("plain.html")));
  auto earlier = host[0].Document().value();
  std::vector<Status> reads;
  std::chrono::steady_clock::duration took{};
  host.log.onNewWindow = [&](int, bool& cancel) {
    auto start = std::chrono::steady_clock::now();
    auto own = earlier.documentElement();
    auto other = host[1].Document();
    took = std::chrono::steady_clock::now() - start;
    reads = {own.ok() ? Status() : own.failure(), other.ok() ? Status() : other.failure()};
    cancel = true;
  };
  host.Js(0, "document.getElementById('abrir').click(); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return !reads.empty(); }));
  EXPECT_LT(took, std::chrono::milliseconds(500));
  for (const auto& r : reads) EXPECT_FALSE(r.ok());
  // Once answered, the pages read again.
  EXPECT_TRUE(earlier.documentElement().ok());
}

TEST(NewWindow, RequestLeftToThePlatformOpensAWindowWhereOpenerWorks) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  int requests = 0;
  host.log.onNewWindow = [&](int, bool&) { ++requests; };  // cancel stays false
  host.Js(0, "document.getElementById('abrir').click(); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("opener=Ventanas nuevas") == 1; }));
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(host.views->PlatformWindowCount(), 1);
  EXPECT_EQ(host.log.Count(Ev::Complete, 1), 0);  // not a slot: raises none of the set's events

  // window.close() from the page closes the window.
  GList* all = gtk_window_list_toplevels();
  WebKitWebView* popup = nullptr;
  for (GList* l = all; l; l = l->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(l->data));
    if (title && std::string(title) == "opener=Ventanas nuevas") popup = WebViewIn(GTK_WIDGET(l->data));
  }
  g_list_free(all);
  ASSERT_NE(popup, nullptr);
  webkit_web_view_evaluate_javascript(popup, "window.close()", -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.views->PlatformWindowCount() == 0; }));
  EXPECT_EQ(WindowsTitled("opener=Ventanas nuevas"), 0);
}

TEST(NewWindow, ContextMenuItemLeftToThePlatformOpensTheLinkInAWindow) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  host.log.onNewWindow = [&](int, bool&) {};
  UseContextMenuItem(host, "destino");
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("opener=ninguno") == 1; }));
  EXPECT_EQ(host.views->PlatformWindowCount(), 1);
}

TEST(NewWindow, APageOpensAtMostTheLimitOfWindowsWithoutAGesture) {
  PageHost host(2);
  std::vector<bool> limitReached;
  host.log.onNewWindow = [&](int, bool&) {  // cancel stays false: every request is allowed
    limitReached.push_back(host[0].NewWindowRequest().value().popupLimitReached);
  };
  ASSERT_TRUE(host.Load(0, host.site.Url("popups_onload.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] { return limitReached.size() == 30; }));
  // The windows share the page's web process: let them all load before reading the page again.
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("opener=Muchas ventanas") == kPopupMaximum; }, 60000));
  PageHost::Pump(200);
  EXPECT_EQ(host.views->PlatformWindowCount(), kPopupMaximum);
  for (std::size_t i = 0; i < limitReached.size(); ++i) EXPECT_EQ(limitReached[i], i >= kPopupMaximum) << i;

  // A click still opens one.
  host.Js(0, "window.open('popup.html?click'); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.views->PlatformWindowCount() == kPopupMaximum + 1; }));
  EXPECT_FALSE(limitReached.back());
}

TEST(NewWindow, ARefusedRequestNamesItsAddressWhichOpensLaterBesideThePage) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  std::vector<std::string> refused;
  host.log.onNewWindow = [&](int, bool& cancel) {
    refused.push_back(host[0].NewWindowRequest().value().address);
    cancel = true;
  };
  host.Js(0, "window.open('popup.html?uno'); window.open('popup.html?dos'); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return refused.size() == 2; }));
  EXPECT_EQ(refused, (std::vector<std::string>{host.site.Url("popup.html?uno"), host.site.Url("popup.html?dos")}));
  host.Js(0, "1");  // the page's requests were all decided before its answer
  EXPECT_EQ(host.views->PlatformWindowCount(), 0);
  EXPECT_EQ(host.site.Hits("/popup.html"), 0);

  // Asked for later, it opens in a window of its own, the page staying where it was.
  ASSERT_TRUE(host[0].OpenWindow(refused[1]).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("opener=ninguno") == 1; }));
  EXPECT_EQ(host.site.Hits("/popup.html"), 1);
  EXPECT_EQ(host.views->PlatformWindowCount(), 1);
  EXPECT_EQ(host[0].LocationURL(), host.site.Url("newwindow.html"));
  EXPECT_FALSE(host[1].OpenWindow(refused[0]).ok());  // a view without a page has none to open it beside
}

TEST(NewWindow, AWindowLeftToThePlatformCannotOpenAnotherWithoutAGesture) {
  PageHost host(2);
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  host.log.onNewWindow = [&](int, bool&) {};
  host.Js(0, "window.open('popup_opens.html'); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("otra=bloqueada") == 1; }));
  // The title says the popup's own request was answered already: it is set after window.open returned.
  EXPECT_EQ(host.views->PlatformWindowCount(), 1);
  EXPECT_EQ(host.log.Count(Ev::NewWindow, 0), 1);
}

}  // namespace
}  // namespace kst::test
