// Navigation and the events a view raises while it loads, against the real engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/PageHost.h"

namespace kst::test {
namespace {

using ::testing::Test;

// Trace keeps only the listed kinds for slot 0, each written as "Kind:text"; the first Title
// carries the address and the second the page's own title, so a page with a title raises two Title
// events.
TEST(NavigationEvents, PlainPageRaisesEventsInTheirOrder) {
  PageHost host;
  const std::string url = host.site.Url("plain.html");
  ASSERT_TRUE(host.Load(0, url));

  auto trace = host.log.Trace(0, {Ev::Before, Ev::Navigated, Ev::Title, Ev::Complete});
  std::vector<std::string> expected = {"Before:" + url, "Navigated:" + url, "Title:" + url, "Title:Página simple",
                                       "Complete:" + url};
  EXPECT_EQ(trace, expected);

  // Load stages and one line per resource, in Spanish, before the page completes.
  int connecting = host.log.Find(Ev::Status, 0, "Conectando con 127.0.0.1...");
  int navigated = host.log.Find(Ev::Navigated, 0, url);
  int image = host.log.Find(Ev::Status, 0, "Cargando " + host.site.Url("pixel.png") + "...");
  int ready = host.log.Find(Ev::Status, 0, "Listo");
  int complete = host.log.Find(Ev::Complete, 0, url);
  EXPECT_GE(connecting, 0);
  EXPECT_LT(connecting, navigated);
  // The Receiving line only has to come at or after the commit, with no bound on how late.
  EXPECT_GE(host.log.Find(Ev::Status, 0, "Recibiendo " + url + "..."), navigated);
  EXPECT_GT(image, navigated);
  EXPECT_LT(image, complete);
  EXPECT_LT(ready, complete);

  // Progress as P of 10000, ending full before the page completes.
  std::vector<Event> progress;
  // Only events logged before Complete are collected, so a Progress raised after completion cannot
  // satisfy the final check; a load reporting 2500, 7000, 10000 passes.
  for (int i = 0; i < complete; ++i)
    if (host.log.events[i].kind == Ev::Progress) progress.push_back(host.log.events[i]);
  ASSERT_FALSE(progress.empty());
  for (const auto& p : progress) {
    EXPECT_EQ(p.maximum, 10000);
    EXPECT_GE(p.progress, 0);
    EXPECT_LE(p.progress, 10000);
  }
  // The last Progress before completion must be exactly full: 10000 of 10000.
  EXPECT_EQ(progress.back().progress, 10000);

  EXPECT_EQ(host[0].LocationURL(), url);
  EXPECT_EQ(host[0].LocationName(), "Página simple");
}

TEST(NavigationEvents, FramesetCompletesEachFrameBeforeThePage) {
  PageHost host;
  const std::string page = host.site.Url("frameset.html");
  const std::string a = host.site.Url("frame_a.html");
  const std::string b = host.site.Url("frame_b.html");
  ASSERT_TRUE(host.Load(0, page));

  const auto& log = host.log;
  int before = log.Find(Ev::Before, 0, page);
  int navigated = log.Find(Ev::Navigated, 0, page);
  int pageDone = log.Find(Ev::Complete, 0, page);
  // The page's own Before must open the trace, so no frame event may come before it.
  EXPECT_EQ(log.Trace(0, {Ev::Before, Ev::Navigated, Ev::Complete}).front(), "Before:" + page);
  EXPECT_LT(before, navigated);
  // Each frame starts loading only after the page commits and finishes before the page does.
  for (const std::string& frame : {a, b}) {
    SCOPED_TRACE(frame);
    int frameBefore = log.Find(Ev::Before, 0, frame);
    int frameDone = log.Find(Ev::Complete, 0, frame);
    EXPECT_GT(frameBefore, navigated);
    EXPECT_GT(frameDone, frameBefore);
    EXPECT_LT(frameDone, pageDone);
  }
  // Three completions: the page and its two frames.
  EXPECT_EQ(log.Count(Ev::Complete, 0), 3);
  EXPECT_EQ(log.Count(Ev::Navigated, 0), 1);  // frames never commit as the page
  // The frameset's title only has to arrive at or after the commit.
  EXPECT_GE(log.Find(Ev::Title, 0, "Marcos"), navigated);
}

TEST(NavigationEvents, TitleWithLineBreaksBecomesOneLine) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("title_lines.html")));
  EXPECT_EQ(host[0].LocationName(), "Primera línea segunda tercera");
  int titles = 0;
  for (const auto& e : host.log.events) {
    if (e.kind != Ev::Title) continue;
    ++titles;
    // find_first_of gives npos when no CR, LF or tab is left; the text is printed on failure.
    EXPECT_EQ(e.text.find_first_of("\r\n\t"), std::string::npos) << e.text;
  }
  // Two titles, matching the address-then-title pair the plain page raised.
  EXPECT_EQ(titles, 2);
}

TEST(NavigationEvents, PageWithoutTitleIsNamedByItsAddress) {
  PageHost host;
  // The body has no title element, so the only Title event and the location name are the address.
  host.site.Route("/untitled.html", [](const std::string&) { return HttpResponse{200, "text/html", "<p>x</p>", {}}; });
  const std::string url = host.site.Url("untitled.html");
  ASSERT_TRUE(host.Load(0, url));
  EXPECT_EQ(host[0].LocationName(), url);
  EXPECT_EQ(host.log.Trace(0, {Ev::Title}), std::vector<std::string>{"Title:" + url});
}

TEST(NavigationEvents, AbsolutePathLoadsTheLocalFile) {
  PageHost host(1);
  const std::string path = std::string(KST_FIXTURES_DIR) + "/webkit/plain.html";
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  const std::string expected = uri;
  g_free(uri);
  // Searching from this size skips events logged before the navigation.
  std::size_t from = host.log.events.size();
  ASSERT_TRUE(host[0].Navigate(path).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, expected, from) >= 0; }));
  EXPECT_EQ(host[0].LocationName(), "Página simple");
}

TEST(NavigationEvents, BackForwardStopAndRefreshActOnTheViewsOwnHistory) {
  PageHost host;
  const std::string first = host.site.Url("plain.html");
  const std::string second = host.site.Url("frame_a.html");
  // GoBack fails with no history and again after the first page, which has nothing before it.
  EXPECT_FALSE(host[0].GoBack().ok());  // no history yet
  ASSERT_TRUE(host.Load(0, first));
  EXPECT_FALSE(host[0].GoBack().ok());
  ASSERT_TRUE(host.Load(0, second));

  std::size_t from = host.log.events.size();
  ASSERT_TRUE(host[0].GoBack().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, first, from) >= 0; }));
  EXPECT_EQ(host[0].LocationURL(), first);

  from = host.log.events.size();
  ASSERT_TRUE(host[0].GoForward().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, second, from) >= 0; }));
  // At the newest entry GoForward fails.
  EXPECT_FALSE(host[0].GoForward().ok());

  // Hits counts requests the server received, so the refresh must reach the server once more.
  int hits = host.site.Hits("/frame_a.html");
  from = host.log.events.size();
  ASSERT_TRUE(host[0].Refresh().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, second, from) >= 0; }));
  EXPECT_EQ(host.site.Hits("/frame_a.html"), hits + 1);

  // A slow page: Stop ends its load before the server ever answers.
  host.site.Route("/slow.html", [](const std::string&) {
    HttpResponse r{200, "text/html", "<title>Lenta</title>", {}};
    r.delayMs = 5000;
    return r;
  });
  EXPECT_TRUE(host[0].Navigate(host.site.Url("slow.html")).ok());
  // Waiting for the server's hit shows the load has begun; the 5000 ms delay holds the answer well
  // past the 2000 ms wait below.
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.site.Hits("/slow.html") == 1; }));
  EXPECT_TRUE(webkit_web_view_is_loading(host.Engine(0)));
  EXPECT_TRUE(host[0].Stop().ok());
  EXPECT_TRUE(PageHost::WaitFor([&] { return !webkit_web_view_is_loading(host.Engine(0)); }, 2000));
  // The delayed title "Lenta" never reaches the view.
  EXPECT_NE(host[0].LocationName(), "Lenta");
  EXPECT_TRUE(host[1].Stop().ok());  // a slot without a page: nothing to stop
}

TEST(NavigationEvents, HoveredLinkShowsItsAddressAndLeavingClearsIt) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  const std::string link = host.site.Url("frame_b.html");
  // The window gets an extra reference, which gdk_event_free drops together with the event.
  auto move = [&](double x, double y) {
    GtkWidget* view = GTK_WIDGET(host.Engine(0));
    GdkEvent* e = gdk_event_new(GDK_MOTION_NOTIFY);
    e->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    e->motion.send_event = TRUE;
    e->motion.time = GDK_CURRENT_TIME;
    e->motion.x = x;
    e->motion.y = y;
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(e);
    gdk_event_free(e);
  };
  // The script returns "x,y" five pixels inside the link's top-left corner: left 20, top 40 gives
  // "25,45".
  auto rect =
      host.Js(0, "var r = document.getElementById('enlace').getBoundingClientRect(); (r.left + 5) + ',' + (r.top + 5)");
  // The text is split at its comma into the two coordinates.
  double x = std::stod(rect.substr(0, rect.find(','))), y = std::stod(rect.substr(rect.find(',') + 1));
  std::size_t from = host.log.events.size();
  move(x, y);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Status, 0, link, from) >= 0; }));
  from = host.log.events.size();
  // A point at 600,500, off the link, clears the status to an empty string.
  move(600, 500);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Status, 0, "", from) >= 0; }));
}

}  // namespace
}  // namespace kst::test
