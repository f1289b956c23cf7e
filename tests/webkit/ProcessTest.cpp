// Each tab's page in a web process of its own: hidden views, pages that end with their tab, a
// page whose process dies, and a page that never stops running.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "webkit/ProcessNotices.h"
#include "webkit/WebKitSlot.h"
#include "support/PageHost.h"
#include "support/Processes.h"

namespace kst::test {
namespace {

// The one web process that started since `before` was taken.
int NewProcess(const std::vector<int>& before) {
  for (int pid : WebProcessIds())
    if (std::find(before.begin(), before.end(), pid) == before.end()) return pid;
  return -1;
}

bool Gone(int pid) { return kill(pid, 0) != 0; }

std::string Text(const Result<std::string>& r) { return r ? *r : "error: " + r.failure().description; }

// The root element's tag of the page a view shows, read through the program's document model.
std::string RootTag(WebView& v) {
  auto doc = v.Document();
  if (!doc) return "error: " + doc.failure().description;
  auto root = doc->documentElement();
  if (!root) return "error: " + root.failure().description;
  return Text(root->tagName());
}

TEST(Processes, EachPageRunsAloneHiddenViewsAreUnmappedAndAClosedPageEndsItsProcess) {
  PageHost host(3);
  auto none = WebProcessIds();
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  const int first = NewProcess(none);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(host.Load(1, host.site.Url("frame_a.html")));
  ASSERT_TRUE(host.Load(2, host.site.Url("frame_b.html")));
  EXPECT_EQ(WebProcesses(), 3);

  // Only the view in front is drawn; the engine tells the others' pages they are hidden.
  auto visibility = [&](int i) { return host.Js(i, "document.visibilityState"); };
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(0))));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(1))));
  EXPECT_TRUE(PageHost::WaitFor([&] { return visibility(0) == "visible" && visibility(2) == "hidden"; }));
  ASSERT_TRUE(host[2].ZOrder(0).ok());
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(2))));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(0))));
  EXPECT_TRUE(PageHost::WaitFor([&] { return visibility(0) == "hidden" && visibility(2) == "visible"; }));
  // Sending the front view back brings the next one forward, drawn.
  ASSERT_TRUE(host[2].ZOrder(1).ok());
  const int front = host.views->FrontIndex();
  ASSERT_NE(front, 2);
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(front))));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(2))));

  // Closing: the slot lets its page go and reads as blank, with the events of a blank load.
  std::size_t from = host.log.events.size();
  ASSERT_TRUE(host[0].Discard().ok());
  EXPECT_EQ(host.Engine(0), nullptr);
  EXPECT_EQ(host[0].LocationURL(), "about:blank");
  EXPECT_EQ(host[0].LocationName(), "about:blank");
  EXPECT_FALSE(host[0].Document().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, "about:blank", from) >= 0; }));
  EXPECT_EQ(host.log.Trace(0, {Ev::Before, Ev::Navigated, Ev::Title, Ev::Complete}, from),
            (std::vector<std::string>{"Before:about:blank", "Navigated:about:blank", "Title:about:blank",
                                      "Complete:about:blank"}));
  EXPECT_TRUE(PageHost::WaitFor([&] { return Gone(first); }, 10000));
  EXPECT_EQ(WebProcesses(), 2);

  // The slot takes a page again, in a process of its own.
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  EXPECT_EQ(RootTag(host[0]), "HTML");
  EXPECT_EQ(WebProcesses(), 3);
}

TEST(Processes, ExchangingPagesMovesTheEngineViewsWithoutRebuildingThem) {
  PageHost host(3);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  ASSERT_TRUE(host.Load(1, host.site.Url("frame_a.html")));
  ASSERT_TRUE(host.Load(2, host.site.Url("frame_b.html")));
  int unrealized = 0;
  for (int i = 0; i < 3; ++i)
    g_signal_connect(host.Engine(i), "unrealize", G_CALLBACK(+[](GtkWidget*, gpointer n) { ++*static_cast<int*>(n); }),
                     &unrealized);
  WebKitWebView* second = host.Engine(1);
  ASSERT_TRUE(host.views->SwapPages(0, 1).ok());  // the front slot now shows the second page
  ASSERT_TRUE(host.views->SwapPages(1, 2).ok());
  PageHost::Pump(100);
  EXPECT_EQ(unrealized, 0);
  EXPECT_EQ(host.Engine(0), second);
  EXPECT_EQ(host.views->FrontIndex(), 0);
  EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(second)));
  EXPECT_FALSE(gtk_widget_get_mapped(GTK_WIDGET(host.Engine(1))));
  EXPECT_EQ(host[1].LocationURL(), host.site.Url("frame_b.html"));
  EXPECT_EQ(host[2].LocationURL(), host.site.Url("plain.html"));
  // Each slot keeps its own place in the stacking order.
  ASSERT_TRUE(host[2].ZOrder(0).ok());
  EXPECT_EQ(host.views->FrontIndex(), 2);
  EXPECT_EQ(host[2].LocationName(), "Página simple");
  EXPECT_EQ(RootTag(host[2]), "HTML");
}

TEST(Processes, AKilledPageShowsTheProgramsOwnPageAndReloadsWhileTheOtherTabWorksOn) {
  PageHost host(2);
  const std::string lost = host.site.Url("plain.html");
  auto none = WebProcessIds();
  ASSERT_TRUE(host.Load(0, lost));
  const int victim = NewProcess(none);
  ASSERT_GT(victim, 0);
  ASSERT_TRUE(host.Load(1, host.site.Url("frame_a.html")));

  std::size_t from = host.log.events.size();
  ASSERT_EQ(kill(victim, SIGKILL), 0);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Terminated, 0, lost, from) >= 0; }));
  EXPECT_EQ(host.log.Count(Ev::Terminated, 1), 0);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, lost, from) >= 0; }));
  EXPECT_EQ(host[0].LocationURL(), lost);
  EXPECT_EQ(host[0].LocationName(), "La página ha dejado de funcionar");
  EXPECT_EQ(host.Js(0, "document.getElementById('direccion').textContent"), lost);
  EXPECT_EQ(host.Js(0, "document.getElementById('recargar').textContent"), "Recargar");

  // The other tab navigates and answers as before.
  ASSERT_TRUE(host.Load(1, host.site.Url("frame_b.html")));
  EXPECT_EQ(RootTag(host[1]), "HTML");

  from = host.log.events.size();
  const int hits = host.site.Hits("/plain.html");
  host.Js(0, "document.getElementById('recargar').click(); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, lost, from) >= 0; }));
  EXPECT_EQ(host.site.Hits("/plain.html"), hits + 1);
  EXPECT_EQ(host[0].LocationName(), "Página simple");
  EXPECT_EQ(RootTag(host[0]), "HTML");
}

TEST(Processes, AnEndlessScriptHoldsUpOnlyItsOwnTabAndCanBeStopped) {
  WebKitOptions options;
  options.scriptTimeoutMs = 1000;
  PageHost host(2, options);
  const std::string busy = host.site.Url("busy.html");
  ASSERT_TRUE(host.Load(0, busy));
  ASSERT_TRUE(host.Load(1, host.site.Url("plain.html")));
  host.Js(0, "setTimeout(function () { while (true) {} }, 0); 1");
  PageHost::Pump(300);

  // The busy tab's reads fail within their limit...
  auto start = std::chrono::steady_clock::now();
  auto stuck = host[0].Document();
  EXPECT_FALSE(stuck.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  // ...while the other tab reads and loads as if nothing happened.
  EXPECT_EQ(RootTag(host[1]), "HTML");
  ASSERT_TRUE(host.Load(1, host.site.Url("frame_a.html")));
  EXPECT_EQ(host.site.Hits("/frame_a.html"), 1);

  // The engine notices the page does not answer once something is sent to it; the slot says so.
  auto* slot = dynamic_cast<WebKitSlot*>(&host[0]);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(host[0].ZOrder(0).ok());
  ASSERT_TRUE(host[0].SetFocus().ok());
  for (int i = 0; i < 3 && webkit_web_view_get_is_web_process_responsive(host.Engine(0)); ++i) {
    ASSERT_TRUE(host[0].Refresh().ok());
    PageHost::WaitFor([&] { return !webkit_web_view_get_is_web_process_responsive(host.Engine(0)); }, 5000);
  }
  ASSERT_FALSE(webkit_web_view_get_is_web_process_responsive(host.Engine(0)));
  EXPECT_TRUE(gtk_widget_get_visible(slot->unresponsiveNotice()));

  std::size_t from = host.log.events.size();
  gtk_info_bar_response(GTK_INFO_BAR(slot->unresponsiveNotice()), kNoticeStop);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, busy, from) >= 0; }));
  EXPECT_FALSE(gtk_widget_get_visible(slot->unresponsiveNotice()));
  EXPECT_EQ(host[0].LocationName(), "La página se ha detenido");
  EXPECT_EQ(host.log.Count(Ev::Terminated, 0), 0);  // stopped by the person, not lost
  EXPECT_EQ(host.Js(0, "document.getElementById('recargar').textContent"), "Recargar");
}

TEST(Processes, APageThatStopsAnsweringSaysSoUntouchedAndStillDoesAfterASwitchUntilItAnswers) {
  PageHost host(2);
  // Hangs one second after loading, for seven seconds.
  const std::string hangs = host.site.Url("hangs.html?ms=7000");
  ASSERT_TRUE(host.Load(1, host.site.Url("plain.html")));
  ASSERT_TRUE(host.Load(0, hangs));
  const auto loaded = std::chrono::steady_clock::now();
  ASSERT_TRUE(host[0].ZOrder(0).ok());
  auto* slot = dynamic_cast<WebKitSlot*>(&host[0]);
  ASSERT_NE(slot, nullptr);
  GtkWidget* notice = slot->unresponsiveNotice();
  EXPECT_FALSE(gtk_widget_get_visible(notice));

  // No input at all: the notice comes within five seconds of the page's last answer.
  ASSERT_TRUE(PageHost::WaitFor([&] { return gtk_widget_get_visible(notice); }, 8000));
  EXPECT_LT(std::chrono::steady_clock::now() - loaded, std::chrono::milliseconds(6000));
  EXPECT_TRUE(gtk_widget_get_mapped(notice));

  // Another tab and back: the page is still the hung one, and says so at once.
  ASSERT_TRUE(host[1].ZOrder(0).ok());
  PageHost::Pump(300);
  ASSERT_TRUE(host[0].ZOrder(0).ok());
  PageHost::Pump(300);
  EXPECT_TRUE(gtk_widget_get_mapped(notice));
  EXPECT_EQ(host[0].LocationURL(), hangs);
  EXPECT_EQ(host[0].LocationName(), "Se cuelga");

  // Once the page answers again, the notice goes by itself.
  ASSERT_TRUE(PageHost::WaitFor([&] { return !gtk_widget_get_visible(notice); }, 10000));
  EXPECT_GT(std::chrono::steady_clock::now() - loaded, std::chrono::milliseconds(7500));
  EXPECT_EQ(RootTag(host[0]), "HTML");
}

TEST(Processes, ClosingATabWhosePageNeverStopsEndsItsProcessAtOnce) {
  PageHost host(2);
  auto none = WebProcessIds();
  ASSERT_TRUE(host.Load(1, host.site.Url("busy.html")));
  const int pid = NewProcess(none);
  ASSERT_GT(pid, 0);
  host.Js(1, "setTimeout(function () { while (true) {} }, 0); 1");
  PageHost::Pump(300);
  EXPECT_FALSE(host[1].Document().ok());  // times out: the page is stuck
  ASSERT_TRUE(host[1].Discard().ok());
  EXPECT_TRUE(PageHost::WaitFor([&] { return Gone(pid); }, 2000));
}

// The web view inside the first top-level window with that title, or nullptr.
WebKitWebView* WindowView(const std::string& title) {
  WebKitWebView* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !found; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t && title == t) found = WebViewIn(GTK_WIDGET(l->data));
  }
  g_list_free(all);
  return found;
}

TEST(Processes, AWindowThePageOpenedShowsTheProgramsOwnPageWhenItsProcessDies) {
  PageHost host(1);
  auto none = WebProcessIds();
  ASSERT_TRUE(host.Load(0, host.site.Url("newwindow.html")));
  const int opener = NewProcess(none);
  ASSERT_GT(opener, 0);
  host.log.onNewWindow = [](int, bool&) {};  // left to the platform: a window of its own
  host.Js(0, "document.getElementById('abrir').click(); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("opener=Ventanas nuevas") == 1; }));
  WebKitWebView* popup = WindowView("opener=Ventanas nuevas");
  ASSERT_NE(popup, nullptr);
  const std::string address = gl::Str(webkit_web_view_get_uri(popup));

  // The window shares its opener's process (window.opener works): both lose their page.
  ASSERT_EQ(kill(opener, SIGKILL), 0);
  ASSERT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("La página ha dejado de funcionar") == 1; }));
  EXPECT_EQ(gl::Str(webkit_web_view_get_uri(popup)), address);
  EXPECT_EQ(host.views->PlatformWindowCount(), 1);
  EXPECT_TRUE(PageHost::WaitFor([&] { return host[0].LocationName() == "La página ha dejado de funcionar"; }));

  // "Recargar" in the window loads its own address again.
  const int hits = host.site.Hits("/popup.html");
  webkit_web_view_evaluate_javascript(popup, "document.getElementById('recargar').click()", -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  EXPECT_TRUE(PageHost::WaitFor([&] { return host.site.Hits("/popup.html") == hits + 1; }));
  EXPECT_TRUE(PageHost::WaitFor([&] { return WindowsTitled("La página ha dejado de funcionar") == 0; }));
}

TEST(ProcessEndedPage, TheAddressIsShownAsTextNeverAsMarkup) {
  const std::string page = ProcessEndedPage("http://a.example/?q=\"><script>x</script>&b='c'", ProcessEnd::Crashed);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("href=\"http://a.example/?q=&quot;&gt;&lt;script&gt;x&lt;/script&gt;&amp;b=&#39;c&#39;\""),
            std::string::npos);
  EXPECT_EQ(ProcessEndedPage("", ProcessEnd::MemoryLimit).find("id=\"recargar\""), std::string::npos);
}

}  // namespace
}  // namespace kst::test
