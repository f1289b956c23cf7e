// Every window of the program as a person sees it: each opened as the program opens it and walked
// once it is drawn (support/LayoutWalk.h says what the walk holds it to), under the theme and under
// its dark variant.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "core/BuildConfig.h"
#include "gtk/AttributeEditorWindow.h"
#include "gtk/GtkWidgets.h"
#include "app/Program.h"
#include "gtk/MainWindowGtk.h"
#include "gtk/SplashGtk.h"
#include "shell/MenuTable.h"
#include "support/LayoutWalk.h"
#include "support/LoopbackServer.h"
#include "support/PageHost.h"

namespace kst::test {
namespace {

// A HOME of its own: the program's folders, the favorites and the history are made there.
struct TempHome {
  std::filesystem::path root = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kst-layout-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(tmpl.data()));
  }();
  TempHome() {
    for (auto [name, sub] : {std::pair{"HOME", ""},
                             {"XDG_CONFIG_HOME", ".config"},
                             {"XDG_DATA_HOME", ".local/share"},
                             {"XDG_CACHE_HOME", ".cache"},
                             {"XDG_STATE_HOME", ".local/state"}}) {
      std::filesystem::create_directories(root / sub);
      ::setenv(name, (root / sub).c_str(), 1);
    }
    std::filesystem::create_directories(root / "app");
  }
  ~TempHome() { std::filesystem::remove_all(root); }
};

// The program's main window over a served page, shown at a given size.
struct Shown {
  struct GtkmmReady {
    GtkmmReady() { Gtk::Main::init_gtkmm_internals(); }
  } gtkmm;
  TempHome home;
  LoopbackServer site;
  Program program{home.root / "app"};
  MainWindowGtk& window = program.window();
  Shown() {
    site.Route("/page.html", [](const std::string&) {
      HttpResponse r;
      std::string body;
      for (int i = 0; i < 300; ++i) body += "texto de la página que se ve detrás ";
      r.body = "<html><head><title>Destino _blank</title></head><body><p id=caja title=azul>" + body + "</body></html>";
      return r;
    });
    program.LoadHidden(site.Url("/page.html"));
  }
  void Show() {
    program.ShowMaximized();
    PageHost::WaitFor([&] { return window.get_title().find("Destino") != std::string::npos; }, 10000);
  }
};

struct WindowCase {
  const char* name;
  // Opens the window; a modal one runs its own loop here until the walk closes it.
  std::function<void(Shown&)> open;
  // The window to walk: the new toplevel the opening showed, unless this says otherwise.
  std::function<Gtk::Window*(Shown&)> target = nullptr;
  // Run once the window shows, before the walk (a page of a notebook chosen).
  std::function<void(Gtk::Window&)> prepare = nullptr;
  std::set<std::string> unreadable = {};
  // Faults known and left to other work (each with its reason): shown, not failed.
  std::vector<std::string> known = {};
};

std::set<Gtk::Window*> ShownToplevels() {
  std::set<Gtk::Window*> out;
  for (Gtk::Window* w : Gtk::Window::list_toplevels())
    if (w->get_visible() && w->get_window() && w->get_window_type() == Gtk::WINDOW_TOPLEVEL) out.insert(w);
  return out;
}

template <class W>
W* Find(Gtk::Widget& root) {
  if (auto* w = dynamic_cast<W*>(&root)) return w;
  if (auto* c = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : c->get_children())
      if (W* w = Find<W>(*child)) return w;
  return nullptr;
}

std::function<void(Gtk::Window&)> NotebookPage(int page) {
  return [page](Gtk::Window& w) {
    if (auto* n = Find<Gtk::Notebook>(w)) n->set_current_page(page);
  };
}

// Opens the case's window, waits until it is drawn and quiet, walks it and closes it again.
std::vector<std::string> WalkWhenShown(Shown& program, const WindowCase& c) {
  const std::set<Gtk::Window*> before = ShownToplevels();
  std::optional<std::vector<std::string>> faults;
  Gtk::Window* seen = nullptr;
  int draws = 0;
  std::chrono::steady_clock::time_point lastDraw;
  sigc::connection drawn;
  auto poll = Glib::signal_timeout().connect(
      [&] {
        Gtk::Window* w = nullptr;
        if (c.target) {
          w = c.target(program);
        } else {
          for (Gtk::Window* t : ShownToplevels())
            if (!before.count(t)) w = t;
        }
        if (!w || !w->get_mapped()) return true;
        if (w != seen) {
          seen = w;
          if (c.prepare) c.prepare(*w);
          drawn = w->signal_draw().connect(
              [&](const Cairo::RefPtr<Cairo::Context>&) {
                ++draws;
                lastDraw = std::chrono::steady_clock::now();
                return false;
              },
              false);
          w->queue_draw();
          return true;
        }
        if (draws == 0 || std::chrono::steady_clock::now() - lastDraw < std::chrono::milliseconds(400)) return true;
        drawn.disconnect();
        faults = WalkLayout(*w, c.unreadable);
        if (!c.target) {
          if (auto* d = dynamic_cast<Gtk::Dialog*>(w))
            d->response(Gtk::RESPONSE_DELETE_EVENT);
          else
            w->hide();
        }
        return false;
      },
      50);
  c.open(program);
  PageHost::WaitFor([&] { return faults.has_value(); }, 20000);
  poll.disconnect();
  drawn.disconnect();
  return faults.value_or(std::vector<std::string>{"the window never showed drawn"});
}

// Opens through the program's own command, as its menu item does.
std::function<void(Shown&)> Command(CommandId id) {
  return [id](Shown& p) { p.program.browser().commands().Run(id); };
}

Gtk::Window* Main(Shown& p) { return &p.window; }

void WalkEveryWindow(bool dark) {
  Shown program;
  // The theme's dark variant: every text the program colours itself must still read.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  program.Show();
  std::unique_ptr<SplashGtk> splash;
  const std::string frames =
      "0-Frame izquierda\r1-Frame derecha\r\rCual de estos Frames desea visualizar (introduzca el número):";
  const WindowCase cases[] = {
      {.name = "main window 1280x1024", .open = [](Shown&) {}, .target = Main},
      {.name = "find bar", .open = Command(CommandId::FindText), .target = Main},
      {.name = "splash",
       .open =
           [&splash](Shown&) {
             splash = std::make_unique<SplashGtk>();
             splash->SetVersionText("Versión 3.1.0");
             splash->Show();
           }},
      {.name = "source viewer", .open = Command(CommandId::SourceViewer)},
      {.name = "element tree", .open = Command(CommandId::ObjectTree)},
      {.name = "events viewer", .open = Command(CommandId::EventsViewer)},
      {.name = "attribute editor",
       .open = Command(CommandId::AttributeEditor),
       .prepare =
           [](Gtk::Window& w) {
             auto& editor = dynamic_cast<AttributeEditorWindow&>(w);
             editor.ShowWorking(kValueNotFoundText);
             editor.AddAttributes({"id = caja", "title = azul", "disabled"});
           }},
      {.name = "frame question",
       .open = [&frames](Shown& p) { p.window.input().Ask(frames, "Ver código fuente", ""); }},
      {.name = "message box",
       .open =
           [](Shown& p) {
             p.window.messages().Show("Introduzca el nombre correcto del objeto o este está en otro Frame.",
                                      MessageBox::Icon::Exclamation, "Kestrun Browser");
           }},
      {.name = "options, start page", .open = Command(CommandId::BrowserOptions)},
      {.name = "options, errors",
       .open = Command(CommandId::BrowserOptions),
       .prepare = NotebookPage(1),
       .unreadable = {build::kContactEmail}},  // the designed light blue
      {.name = "options, popups", .open = Command(CommandId::BrowserOptions), .prepare = NotebookPage(2)},
      {.name = "about box", .open = Command(CommandId::About)},
      {.name = "about box, keys", .open = Command(CommandId::About), .prepare = NotebookPage(1)},
      {.name = "internet options", .open = Command(CommandId::InternetOptions)},
      {.name = "add favorite", .open = Command(CommandId::AddFavorite)},
      {.name = "organize favorites", .open = Command(CommandId::OrganizeFavorites)},
      {.name = "downloads", .open = Command(CommandId::ShowDownloads)},
      {.name = "original source", .open = Command(CommandId::OriginalSource)},
      {.name = "main window 800x600",
       .open = [](Shown& p) { p.window.resize(800, 600); },
       .target = [](Shown& p) { return p.window.get_allocated_width() == 800 ? &p.window : nullptr; }},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> faults = WalkWhenShown(program, c);
    std::erase_if(faults, [&c](const std::string& f) {
      const bool known = std::any_of(c.known.begin(), c.known.end(),
                                     [&f](const std::string& k) { return f.find(k) != std::string::npos; });
      if (known) std::printf("%s, known: %s\n", c.name, f.c_str());
      return known;
    });
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << c.name << ":" << all;
  }
}

TEST(Layout, EveryWindowShowsItsControlsWholeAndApart) { WalkEveryWindow(false); }

TEST(Layout, EveryWindowReadsUnderADarkTheme) { WalkEveryWindow(true); }

std::string WithoutAccessKeys(const std::string& caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out += c;
  return out;
}

// One open menu, row by row: every row as tall as the others, every caption at one place whether
// or not its row has a picture, pictures of 16 pixels, and a shortcut shown only where the menu
// table gives one (and then nothing else in its place).
void CheckRows(Gtk::Menu& menu, const std::string& name) {
  SCOPED_TRACE(name);
  // The shortcuts of this menu's rows ("&Cerrar" is in two menus, with a shortcut in one).
  std::map<std::string, std::string> shortcuts;
  std::string top;
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.depth == 0) top = WithoutAccessKeys(e.caption);
    if (top == name) shortcuts[WithoutAccessKeys(e.caption)] = e.shortcut;
  }
  std::set<int> heights, captionXs;
  int rows = 0;
  for (Gtk::Widget* child : menu.get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    if (!item || !item->get_visible() || dynamic_cast<Gtk::SeparatorMenuItem*>(item)) continue;
    auto* label = Find<Gtk::AccelLabel>(*item);
    auto* image = Find<Gtk::Image>(*item);
    ASSERT_TRUE(label && image);
    const std::string caption = label->get_text();
    SCOPED_TRACE(caption);
    ++rows;
    heights.insert(item->get_allocated_height());
    int x = 0, y = 0;
    label->translate_coordinates(menu, 0, 0, x, y);
    captionXs.insert(x);
    if (image->get_storage_type() != Gtk::IMAGE_EMPTY) {
      int minW = 0, natW = 0, minH = 0, natH = 0;
      image->get_preferred_width(minW, natW);
      image->get_preferred_height(minH, natH);
      EXPECT_EQ(natW, 16);
      EXPECT_EQ(natH, 16);
    }
    ASSERT_TRUE(shortcuts.count(caption));
    // An item without a shortcut shows an empty column: no "-/-" for a key that is not shown.
    EXPECT_EQ(label->get_accel_width() > 0, !shortcuts[caption].empty());
  }
  EXPECT_GT(rows, 1);
  EXPECT_EQ(heights.size(), 1u) << "row heights differ";
  EXPECT_EQ(captionXs.size(), 1u) << "captions start at " << captionXs.size() << " places";
}

TEST(Layout, MenuRowsLineUp) {
  Shown program;
  program.Show();
  auto& bar = dynamic_cast<Gtk::MenuBar&>(program.window.menuBar());
  // Opened as their access keys open them, a submenu from the row that holds it.
  auto open = [](Gtk::MenuItem& item) -> Gtk::Menu& {
    item.mnemonic_activate(false);
    Gtk::Menu& menu = *item.get_submenu();
    EXPECT_TRUE(PageHost::WaitFor([&] { return menu.get_mapped(); }, 5000)) << item.get_label();
    PageHost::Pump(200);
    return menu;
  };
  int menus = 0;
  for (Gtk::Widget* top : bar.get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(top);
    if (!item || !item->get_submenu()) continue;
    Gtk::Menu& menu = open(*item);
    const std::string name = Find<Gtk::Label>(*item)->get_text();
    CheckRows(menu, name);
    ++menus;
    for (Gtk::Widget* child : menu.get_children())
      if (auto* sub = dynamic_cast<Gtk::MenuItem*>(child); sub && sub->get_submenu()) CheckRows(open(*sub), name);
    bar.deactivate();
  }
  EXPECT_EQ(menus, 5);
}

}  // namespace
}  // namespace kst::test
