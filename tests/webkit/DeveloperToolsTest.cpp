// The source viewer and the element tree windows over the real engine: what they show of pages
// served from loopback, the frame question and the hand-off of long markup.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "core/Clock.h"
#include "doubles/Doubles.h"
#include "app/ToolAssembly.h"
#include "gtk/EventsViewerWindow.h"
#include "gtk/GtkWidgets.h"
#include "gtk/ObjectTreeWindow.h"
#include "gtk/SourceViewerWindow.h"
#include "webkit/ProcessNotices.h"
#include "webkit/WebKitPageSources.h"
#include "webkit/WebKitSlot.h"
#include "support/PageHost.h"

namespace kst::test {
namespace {

// Answers the program's modal boxes as a person would: the input box with `answer` (nothing:
// Cancel), message boxes with OK; records what each said.
class BoxAnswerer {
 public:
  BoxAnswerer() {
    timer_ = Glib::signal_timeout().connect(
        [this] {
          Answer();
          return true;
        },
        30);
  }
  ~BoxAnswerer() { timer_.disconnect(); }

  std::optional<std::string> answer;
  std::vector<std::string> messages;  // texts of the message boxes
  std::vector<std::string> prompts;   // prompts of the input boxes

 private:
  void Answer() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      auto* dialog = dynamic_cast<Gtk::Dialog*>(w);
      if (!dialog || !dialog->get_visible() || dialog->get_modal() == false) continue;
      if (auto* message = dynamic_cast<Gtk::MessageDialog*>(dialog)) {
        messages.push_back(message->property_text().get_value());
        message->response(Gtk::RESPONSE_OK);
        continue;
      }
      Gtk::Entry* entry = nullptr;
      for (Gtk::Widget* child : dialog->get_content_area()->get_children()) {
        if (auto* e = dynamic_cast<Gtk::Entry*>(child)) entry = e;
        if (auto* l = dynamic_cast<Gtk::Label*>(child)) prompts.push_back(l->get_text());
      }
      if (!entry) continue;
      if (answer) entry->set_text(*answer);
      dialog->response(answer ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL);
    }
  }
  sigc::connection timer_;
};

struct Tools {
  struct GtkmmReady {
    GtkmmReady() { Gtk::Main::init_gtkmm_internals(); }
  } gtkmm;
  PageHost host;
  Gtk::Window* main = Glib::wrap(GTK_WINDOW(host.window));
  TabModel tabs;
  BrowserState state;  // what the events viewer and the attribute editor are opened over
  GtkEventLoop loop;
  GtkInputBox input{[this] { return main; }};
  FakeLauncher launcher;
  SystemClock clock;
  std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kst-tools-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(tmpl.data()));
  }();
  ErrorLog log{folder / "Errores.Log", clock, [] { return PageInfo{}; }};
  ToolWindowServices services{*main, *host.views, tabs, input, launcher, log, folder};
  BoxAnswerer boxes;
  ~Tools() { std::filesystem::remove_all(folder); }

  // A page whose document element's innerHTML is "<head></head><body>" + text + "</body>".
  std::string PageOfLength(std::size_t innerLength) {
    const std::string path = "/len" + std::to_string(innerLength) + ".html";
    const std::string body(innerLength - 26, 'a');
    host.site.Route(path, [body](const std::string&) {
      HttpResponse r;
      r.body = "<html><head></head><body>" + body + "</body></html>";
      return r;
    });
    return host.site.Url(path);
  }
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DeveloperTools, SourceViewerShowsTheDocumentElementsInnerHtml) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("plain.html")));
  auto viewer = MakeSourceViewer(t.services);
  viewer.logic().OnLoad();
  const std::string expected = t.host.Js(0, "document.documentElement.innerHTML");
  ASSERT_NE(expected.find("Un vínculo"), std::string::npos);
  EXPECT_EQ(viewer.window->SourceText(), expected);
  EXPECT_TRUE(t.boxes.prompts.empty());
  EXPECT_TRUE(t.boxes.messages.empty());
}

TEST(DeveloperTools, SourceOfSixtyThousandIsShownAndOneMoreHandedOff) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.PageOfLength(60000)));
  ASSERT_EQ(t.host.Js(0, "String(document.documentElement.innerHTML.length)"), "60000");
  auto shown = MakeSourceViewer(t.services);
  shown.logic().OnLoad();
  EXPECT_EQ(shown.window->SourceText().size(), 60000u);
  EXPECT_FALSE(shown.logic().closeOnActivate());

  ASSERT_TRUE(t.host.Load(0, t.PageOfLength(60001)));
  auto handed = MakeSourceViewer(t.services);
  handed.logic().OnLoad();
  EXPECT_EQ(handed.window->SourceText(), "");
  EXPECT_TRUE(handed.logic().closeOnActivate());
  EXPECT_EQ(t.boxes.messages,
            std::vector<std::string>{"El texto es demasiado grande para mostrarlo, se abrirá el editor de textos."});
  const std::string markup = t.host.Js(0, "document.documentElement.innerHTML");
  EXPECT_EQ(ReadFile(t.folder / "Temporal.txt"), "\"" + markup + "\"\r\n");
  EXPECT_EQ(t.launcher.opened, std::vector<std::filesystem::path>{t.folder / "Temporal.txt"});
}

TEST(DeveloperTools, FramesetAsksForTheFrameAndCancelLeavesNoViewer) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("frameset.html")));
  GtkToolWindows windows;
  ToolLauncher launcher(windows, t.state, t.loop, [&] { return t.services; });

  t.boxes.answer = std::nullopt;
  launcher.Show(ToolWindow::SourceViewer);
  EXPECT_FALSE(windows.IsOpen(ToolWindow::SourceViewer));
  ASSERT_EQ(t.boxes.prompts.size(), 1u);
  EXPECT_EQ(t.boxes.prompts[0],
            "0-Frame izquierda\r1-Frame derecha\r\rCual de estos Frames desea visualizar (introduzca el número):");
  EXPECT_TRUE(t.boxes.messages.empty());

  t.boxes.answer = "1";
  launcher.Show(ToolWindow::SourceViewer);
  auto* viewer = dynamic_cast<SourceViewerWindow*>(windows.Get(ToolWindow::SourceViewer));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->SourceText(), t.host.Js(0, "frames[1].document.documentElement.innerHTML"));
  // Shown again from the menu: brought forward, not read again.
  viewer->SetSourceText("sin releer");
  launcher.Show(ToolWindow::SourceViewer);
  EXPECT_EQ(windows.Get(ToolWindow::SourceViewer), viewer);
  EXPECT_EQ(viewer->SourceText(), "sin releer");
  EXPECT_EQ(t.boxes.prompts.size(), 2u);
}

// "Código fuente original" through the launcher, as its menu command opens it: a new window each
// time; one closed while its text is still on the way (decoded by a worker) goes cleanly.
TEST(DeveloperTools, OriginalSourceOpensANewWindowEachTimeAndClosesMidWay) {
  Tools t;
  std::string big = "<!DOCTYPE html><title>Mediana</title>\n";
  while (big.size() < 512u * 1024) big += "<p>Una línea de la página mediana</p>\n";
  t.host.site.Route("/mediana.html", [&](const std::string&) {
    HttpResponse r;
    r.body = big;
    return r;
  });
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("mediana.html")));
  WebKitPageSources sources(*t.host.views);
  ToolWindowServices services = t.services;
  services.pageSources = &sources;
  GtkToolWindows windows;
  ToolLauncher launcher(windows, t.state, t.loop, [&] { return services; });

  launcher.Show(ToolWindow::OriginalSource);
  ASSERT_TRUE(windows.IsOpen(ToolWindow::OriginalSource));
  windows.CloseAll();  // its text not in yet
  EXPECT_FALSE(windows.IsOpen(ToolWindow::OriginalSource));

  launcher.Show(ToolWindow::OriginalSource);
  auto* first = dynamic_cast<OriginalSourceWindow*>(windows.Get(ToolWindow::OriginalSource));
  launcher.Show(ToolWindow::OriginalSource);
  auto* second = dynamic_cast<OriginalSourceWindow*>(windows.Get(ToolWindow::OriginalSource));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  ASSERT_TRUE(PageHost::WaitFor([&] { return first->Loaded() && second->Loaded(); }));
  EXPECT_EQ(second->Text(), big);
  EXPECT_EQ(second->get_title(), std::string(kOriginalSourceCaption) + " - " + t.host.site.Url("mediana.html"));
  windows.CloseAll();
  EXPECT_FALSE(windows.IsOpen(ToolWindow::OriginalSource));
}

TEST(DeveloperTools, ElementTreeOfAFramesetWithACrossOriginFrame) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("crossorigin.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] { return t.host.Js(0, "frames[0].document.readyState") == "complete"; }));
  auto tree = MakeObjectTree(t.services);
  tree.logic().OnLoad();
  tree.logic().Build();
  std::vector<std::string> labels, keys;
  const TreeItems& items = tree.logic().items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    labels.emplace_back(items.label(i));
    keys.push_back(KeyOf(items, i));
  }
  // The foreign frame's name cannot be read: it has no item at all.
  EXPECT_EQ(labels, (std::vector<std::string>{"Frame propio", "HTML ", "HEAD ", "META =", "TITLE =Marco A", "BODY ",
                                              "P pa", "B =A"}));
  EXPECT_EQ(keys.front(), "Frame0");
  EXPECT_EQ(keys[1], "HTML01");
  tree.window->SearchBox().SetText("marco");
  tree.logic().OnSearch();
  EXPECT_EQ(tree.logic().searchPosition(), 5);
}

TEST(DeveloperTools, ElementTreeOfAVeryDeepScriptBuiltPage) {
  Tools t;
  t.host.site.Route("/deep100k.html", [](const std::string&) {
    HttpResponse r;
    // Built as deep.html builds its tree (chains hung one under another, hidden from layout), twice
    // as deep.
    r.body = R"(<html><body><script>
      var root = document.createElement('div'); root.hidden = true; document.body.appendChild(root);
      var deepest = root, made = 1;
      while (made < 100000) {
        var chain = document.createElement('div'), node = chain; made++;
        for (var j = 1; j < 250 && made < 100000; j++, made++) { var d = document.createElement('div'); node.appendChild(d); node = d; }
        deepest.appendChild(chain); deepest = node;
      }
      deepest.textContent = 'fondo';
      </script></body></html>)";
    return r;
  });
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("/deep100k.html")));
  {
    auto tree = MakeObjectTree(t.services);
    tree.logic().OnLoad();
    tree.logic().Build();
    const auto& items = tree.logic().items();
    ASSERT_EQ(items.size(), 100000u + 5u);  // Frame1, HTML, HEAD, BODY, SCRIPT and the divs
    EXPECT_EQ(items.label(items.size() - 1), "DIV =fondo");
    tree.window->SearchBox().SetText("fondo");
    tree.logic().OnSearch();
    EXPECT_EQ(tree.logic().searchPosition(), 5) << "the script that builds it says fondo first";
    tree.logic().OnSearch();
    EXPECT_EQ(tree.logic().searchPosition(), 100005);
  }
  EXPECT_EQ(t.host.Js(0, "String(document.getElementsByTagName('div').length)"), "100000");
}

TEST(DeveloperTools, APageThatNeverAnswersIsSaidAndTheWindowsStayUsable) {
  using Clock = std::chrono::steady_clock;
  Tools t;
  const std::string busy = t.host.site.Url("busy.html");
  ASSERT_TRUE(t.host.Load(0, busy));
  ASSERT_TRUE(t.host.Load(1, t.host.site.Url("plain.html")));
  t.host.Js(0, "setTimeout(function () { while (true) {} }, 0); 1");
  PageHost::Pump(300);
  // While the viewer waits on the stuck page, the program keeps answering: the other tab's
  // document is read meanwhile.
  bool otherTabRead = false;
  sigc::connection probe = Glib::signal_timeout().connect(
      [&] {
        otherTabRead = t.host[1].Document().ok();
        return !otherTabRead;
      },
      200);

  auto viewer = MakeSourceViewer(t.services);
  auto start = Clock::now();
  viewer.logic().OnLoad();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  probe.disconnect();
  EXPECT_TRUE(otherTabRead);
  EXPECT_EQ(t.boxes.messages, std::vector<std::string>{kSourceNotAnsweringMessage});
  EXPECT_EQ(viewer.window->SourceText(), "");

  auto tree = MakeObjectTree(t.services);
  tree.logic().OnLoad();
  start = Clock::now();
  tree.logic().OnActivated();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
  EXPECT_EQ(t.boxes.messages, (std::vector<std::string>{kSourceNotAnsweringMessage, kObjectTreeNotAnsweringMessage}));
  EXPECT_TRUE(tree.logic().items().empty());

  // "Detener" in the main window's notice ends the page; both windows then read what the tab shows.
  auto* slot = dynamic_cast<WebKitSlot*>(&t.host[0]);
  ASSERT_NE(slot, nullptr);
  const std::size_t from = t.host.log.events.size();
  gtk_info_bar_response(GTK_INFO_BAR(slot->unresponsiveNotice()), kNoticeStop);
  ASSERT_TRUE(PageHost::WaitFor([&] { return t.host.log.Find(Ev::Complete, 0, busy, from) >= 0; }));
  viewer.logic().OnRefresh();
  EXPECT_NE(viewer.window->SourceText().find("recargar"), std::string::npos) << viewer.window->SourceText();
  tree.logic().OnRefresh();
  EXPECT_GT(tree.logic().items().size(), 1u);
  EXPECT_EQ(t.boxes.messages.size(), 2u) << "nothing more is said once the page answers";
}

// The theme draws the buttons and the search box taller than designed: what the window places below
// the row must start below all of it, or its first line hides under the box.
TEST(DeveloperTools, ToolWindowsPlaceTheirContentBelowTheButtonRowAsDrawn) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("plain.html")));
  auto tree = MakeObjectTree(t.services);
  auto events = MakeEventsViewer(t.state);
  std::vector<Gtk::Window*> windows{tree.window.get(), events.window.get()};
  for (Gtk::Window* w : windows) w->show();
  PageHost::Pump(300);
  for (Gtk::Window* w : windows) {
    auto* layout = dynamic_cast<Gtk::Layout*>(w->get_child());
    ASSERT_NE(layout, nullptr) << w->get_title();
    int rowBottom = 0, contentTop = -1;
    for (Gtk::Widget* child : layout->get_children()) {
      const Gtk::Allocation a = child->get_allocation();
      if (dynamic_cast<Gtk::ScrolledWindow*>(child))
        contentTop = a.get_y();
      else if (child->get_visible() && a.get_y() < 30)  // the button row
        rowBottom = std::max(rowBottom, a.get_y() + a.get_height());
    }
    EXPECT_GT(rowBottom, 0) << w->get_title();
    EXPECT_GE(contentTop, rowBottom) << w->get_title();
  }
}

// An open tool window over a still page asks for no new layout: placing the content after an
// allocation must not queue the next one.
TEST(DeveloperTools, OpenToolWindowsFallQuiet) {
  Tools t;
  ASSERT_TRUE(t.host.Load(0, t.host.site.Url("plain.html")));
  auto viewer = MakeSourceViewer(t.services);
  auto tree = MakeObjectTree(t.services);
  auto events = MakeEventsViewer(t.state);
  std::vector<Gtk::Window*> windows{viewer.window.get(), tree.window.get(), events.window.get()};
  for (Gtk::Window* w : windows) w->show();
  PageHost::Pump(500);
  std::vector<int> allocations(windows.size(), 0);
  std::vector<sigc::connection> counters;
  for (std::size_t i = 0; i < windows.size(); ++i)
    counters.push_back(windows[i]->get_child()->signal_size_allocate().connect(
        [&allocations, i](Gtk::Allocation&) { ++allocations[i]; }));
  PageHost::Pump(500);
  for (auto& c : counters) c.disconnect();
  for (std::size_t i = 0; i < windows.size(); ++i)
    EXPECT_EQ(allocations[i], 0) << windows[i]->get_title() << " keeps laying itself out";
}

}  // namespace
}  // namespace kst::test
