// The outline the developer tools draw around the element they point at, on the real engine: it
// is on the element the tool chose, in that element's frame, and nowhere in what the page itself
// can read as its markup, attributes or style sheets; it goes with the next choice, with the page
// and with the window.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "shell/BrowserState.h"
#include "core/Clock.h"
#include "app/ToolAssembly.h"
#include "support/PageHost.h"
#include "unit/TempDir.h"

namespace kst::test {
namespace {

class NoLauncher final : public Launcher {
 public:
  Status OpenFile(const std::filesystem::path&) override { return {}; }
  std::optional<DesktopProgram> DefaultProgramFor(const std::filesystem::path&) override { return {}; }
  bool HasTerminal() override { return false; }
  bool CanRun(const std::filesystem::path&) override { return false; }
  std::optional<std::filesystem::path> FindProgram(const std::vector<std::string>&) override { return {}; }
  Status Start(const std::filesystem::path&, const std::vector<std::string>&) override { return {}; }
  void Beep() override {}
};

struct Host {
  struct GtkmmReady {
    GtkmmReady() { Gtk::Main::init_gtkmm_internals(); }
  } gtkmm;
  PageHost host;
  Gtk::Window* main = Glib::wrap(GTK_WINDOW(host.window));
  TabModel tabs;
  GtkInputBox input{[this] { return main; }};
  NoLauncher launcher;
  SystemClock clock;
  TempDir folder;
  ErrorLog log{folder / "Errores.Log", clock, [] { return PageInfo{}; }};
  ToolWindowServices services{*main, *host.views, tabs, input, launcher, log, folder.path()};

  // The outline the page's own world sees on an element (`where` finds it), as
  // "style width color", once the engine has drawn what was asked before.
  std::string OutlineOf(const std::string& where) {
    PageHost::Pump(50);
    return host.Js(0, "(function(){ var s = getComputedStyle(" + where +
                          "); return s.outlineStyle + ' ' + s.outlineWidth + ' ' + s.outlineColor; })()");
  }
  // Everything of the page its own scripts can read back as markup, attributes and style sheets.
  std::string Trace(const std::string& doc = "document") {
    return host.Js(0,
                   "(function(d){ var t = d.documentElement.outerHTML + '|' + d.styleSheets.length; "
                   "for (var s of d.styleSheets) for (var r of s.cssRules) t += '|' + r.cssText; "
                   "for (var e of d.getElementsByTagName('*')) t += '|' + e.attributes.length; "
                   "return t; })(" +
                       doc + ")");
  }
};

int ItemLabelled(const ObjectTree& tree, const std::string& label) {
  const auto& items = tree.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items.label(i) == label) return static_cast<int>(i);
  ADD_FAILURE() << "no item " << label;
  return -1;
}

constexpr const char* kShown = "solid 2px rgb(224, 33, 138)";
constexpr const char* kNone = "none 0px rgb(0, 0, 0)";

TEST(ElementOutline, TreeSelectionOutlinesTheElementAndNothingOfThePageChanges) {
  Host h;
  h.host.site.Route("/estilos.html", [](const std::string&) {
    HttpResponse r;
    r.body =
        "<html><head><style>p { color: blue }</style></head><body><p id=uno>uno</p>"
        "<div><p id=dos class=x>dos</p></div><a href='otra.html'>otra</a></body></html>";
    return r;
  });
  h.host.site.Route("/otra.html", [](const std::string&) {
    HttpResponse r;
    r.body = "<html><body>otra</body></html>";
    return r;
  });
  const std::string first = h.host.site.Url("/estilos.html");
  ASSERT_TRUE(h.host.Load(0, first));
  const std::string before = h.Trace();
  const std::string uno = "document.getElementById('uno')", dos = "document.getElementById('dos')";
  const std::string none = h.OutlineOf(dos);

  auto tree = MakeObjectTree(h.services);
  tree.logic().OnLoad();
  tree.logic().Build();
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P dos=dos"));
  EXPECT_EQ(h.OutlineOf(dos), kShown);
  EXPECT_EQ(h.OutlineOf(uno), none);
  EXPECT_EQ(h.Trace(), before);
  EXPECT_EQ(h.host.Js(0, dos + ".getAttribute('style') === null && " + dos + ".style.length === 0"), "true");

  // The next selection moves it; a frame's own item takes it away.
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P uno=uno"));
  EXPECT_EQ(h.OutlineOf(uno), kShown);
  EXPECT_EQ(h.OutlineOf(dos), none);
  tree.window->SelectItem(ItemLabelled(tree.logic(), "Frame "));
  EXPECT_EQ(h.OutlineOf(uno), none);
  EXPECT_EQ(h.Trace(), before);

  // Leaving the page takes it away, even from the page kept for going back.
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P dos=dos"));
  ASSERT_EQ(h.OutlineOf(dos), kShown);
  h.host.Js(0, "window.kept = 'sí'; 'ok'");
  ASSERT_TRUE(h.host.Load(0, h.host.site.Url("/otra.html")));
  ASSERT_TRUE(h.host[0].GoBack().ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return h.host.Js(0, "String(location.href)") == first; }));
  ASSERT_TRUE(PageHost::WaitFor([&] { return h.host.Js(0, "document.readyState") == "complete"; }));
  ASSERT_EQ(h.host.Js(0, "String(window.kept)"), "sí") << "the page came back from the back-forward cache";
  EXPECT_EQ(h.OutlineOf(dos), none);

  // Closing the window takes it away.
  tree.logic().Build();
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P uno=uno"));
  ASSERT_EQ(h.OutlineOf(uno), kShown);
  tree.window.reset();
  EXPECT_EQ(h.OutlineOf(uno), none);
  EXPECT_EQ(h.Trace(), before);
}

TEST(ElementOutline, ElementOfAFrameIsOutlinedInThatFrame) {
  Host h;
  ASSERT_TRUE(h.host.Load(0, h.host.site.Url("frameset.html")));
  ASSERT_TRUE(PageHost::WaitFor([&] {
    return h.host.Js(0, "frames[0].document.readyState == 'complete' && frames[1].document.readyState == 'complete'") ==
           "true";
  }));
  const std::string left = "frames[0].document.getElementById('pa')", right = "frames[1].document.getElementById('pb')";
  const std::string before = h.Trace("frames[1].document");
  auto tree = MakeObjectTree(h.services);
  tree.logic().OnLoad();
  tree.logic().Build();
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P pb=Marco B"));
  EXPECT_EQ(h.OutlineOf(right), kShown);
  EXPECT_NE(h.OutlineOf(left), kShown);
  EXPECT_EQ(h.Trace("frames[1].document"), before);
  tree.window->SelectItem(ItemLabelled(tree.logic(), "P pa"));
  EXPECT_EQ(h.OutlineOf(left), kShown);
  EXPECT_NE(h.OutlineOf(right), kShown);
}

TEST(ElementOutline, AttributeEditorOutlinesWhatItFoundUntilTheNextFindAndItsClose) {
  Host h;
  BrowserState state;
  GtkEventLoop loop;
  Gtk::Window owner;
  ASSERT_TRUE(h.host.Load(0, h.host.site.Url("ids40.html")));
  const std::string before = h.Trace();
  auto made = MakeAttributeEditor(owner, *h.host.views, state, loop);
  auto& window = made.window;
  window->show();
  AttributeEditor& editor = made.logic();
  const std::string caja = "document.getElementById('CAJA')";
  const std::string lastRow = "document.getElementById('fila')";

  window->IdBox().SetText("caja");
  window->AttributeBox().SetText("color");
  editor.OnRead();
  EXPECT_EQ(h.OutlineOf(caja), kShown);
  // The id used 40 times: only the last one has a title, and it is the one outlined.
  window->IdBox().SetText("fila");
  window->AttributeBox().SetText("title");
  editor.OnRead();
  EXPECT_EQ(h.OutlineOf(lastRow), kShown);
  EXPECT_NE(h.OutlineOf(caja), kShown);
  window->ListIdBox().SetText("CAJA");
  editor.OnListAttributes();
  EXPECT_EQ(h.OutlineOf(caja), kShown);
  EXPECT_NE(h.OutlineOf(lastRow), kShown);
  // A find that finds nothing takes it away.
  window->IdBox().SetText("nadie");
  editor.OnRead();
  EXPECT_NE(h.OutlineOf(caja), kShown);
  window->IdBox().SetText("caja");
  window->AttributeBox().SetText("color");
  editor.OnRead();
  ASSERT_EQ(h.OutlineOf(caja), kShown);
  EXPECT_EQ(h.Trace(), before);
  editor.OnClose();
  EXPECT_NE(h.OutlineOf(caja), kShown);
}

}  // namespace
}  // namespace kst::test
