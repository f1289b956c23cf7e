// Every box the program opens and every item of the page's context menu speak Spanish, whatever the
// desktop's language: the engine's and the toolkit's own captions follow the desktop.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gtk/GtkWidgets.h"
#include "support/PageHost.h"
#include "webkit/ContextMenuLabels.h"
#include "glib/GlibPtr.h"

namespace kst::test {
namespace {

// The captions of a menu the engine popped up over the view, with the captions of each submenu.
struct Captions {
  std::vector<std::string> items;
  std::vector<std::pair<std::string, std::vector<std::string>>> submenus;  // the item's caption, its captions
};

// Builds the captions by recursion. Children that are not menu items are skipped, and so are
// separators and hidden items. Each remaining item adds its caption to items. If it has a submenu,
// that submenu is read the same way, and its own submenu entries are lifted into this level's
// list.
Captions Read(GtkMenuShell* menu) {
  Captions out;
  // gtk_container_get_children hands back a new list that the caller must free, which happens
  // after the loop; the widgets themselves are not owned by it.
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* i = items; i; i = i->next) {
    if (!GTK_IS_MENU_ITEM(i->data) || GTK_IS_SEPARATOR_MENU_ITEM(i->data)) continue;
    if (!gtk_widget_get_visible(GTK_WIDGET(i->data))) continue;
    out.items.push_back(gl::Str(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data))));
    if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(i->data))) {
      Captions inner = Read(GTK_MENU_SHELL(sub));
      // out.items.back() is the caption pushed just above. For example, an item "Insertar carácter
      // Unicode" with two items below it yields the entry ("Insertar carácter Unicode", [those two
      // captions]).
      out.submenus.emplace_back(out.items.back(), inner.items);
      // Entries found deeper are moved up after their parent's entry, so submenus stays one flat
      // list however deep the nesting goes.
      for (auto& deeper : inner.submenus) out.submenus.push_back(std::move(deeper));
    }
  }
  g_list_free(items);
  return out;
}

// Returns the first visible menu attached to the view, or nullptr when none is showing. The test
// relies on this both to wait for the popup to appear and to wait for it to close.
GtkMenuShell* ShownMenu(WebKitWebView* view) {
  for (GList* m = gtk_menu_get_for_attach_widget(GTK_WIDGET(view)); m; m = m->next)
    if (gtk_widget_get_visible(GTK_WIDGET(m->data))) return GTK_MENU_SHELL(m->data);
  return nullptr;
}

// Collects every label SpanishContextMenuLabel gives for the actions from NO_ACTION up to, but not
// including, CUSTOM. Actions with no label are left out, and the set folds any repeated captions
// into one.
std::set<std::string> SpanishLabels() {
  std::set<std::string> labels;
  for (int a = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION; a < WEBKIT_CONTEXT_MENU_ACTION_CUSTOM; ++a)
    if (const char* l = SpanishContextMenuLabel(static_cast<WebKitContextMenuAction>(a))) labels.insert(l);
  return labels;
}

struct MenuCase {
  const char* name;
  // The script's last expression must evaluate to the id of the element to click, because the
  // result is spliced into getElementById.
  const char* prepare;                // script run before the right click
  std::vector<std::string> expected;  // captions that must be there (the menu may hold more)
  // Left empty when the case checks no submenu.
  std::string submenu = "";           // an item that must open a submenu with items in it
};

TEST(SpanishContextMenu, EveryItemOfTheEngineIsShownInSpanishAndKeepsItsAction) {
  // A host with one slot; only slot 0 is used here.
  PageHost host(1);
  // A real image is served so the image case has something under the click.
  host.site.Route("/dibujo.svg", [](const std::string&) {
    HttpResponse r;
    r.contentType = "image/svg+xml";
    r.body = "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='80'><rect width='80' height='80'/></svg>";
    return r;
  });
  host.site.Route("/menu.html", [](const std::string&) {
    HttpResponse r;
    // The large font and the 200px-high empty div give each target enough area for a click 5px
    // inside its corner. The div also leaves a place with no link, image or field, for the page
    // menu.
    r.body =
        "<body style='font-size:30px'><a id=enlace href='/otra.html'>enlace</a><br>"
        "<img id=imagen src='/dibujo.svg'><br><p id=texto>texto para elegir</p>"
        "<input id=campo value='escrito'><div id=nada style='height:200px'></div></body>";
    return r;
  });
  ASSERT_TRUE(host.Load(0, host.site.Url("/menu.html")));
  const MenuCase cases[] = {
      {.name = "link",
       .prepare = "'enlace'",
       .expected = {"Abrir vínculo", "Abrir vínculo en una ventana nueva", "Descargar archivo vinculado",
                    "Copiar dirección del vínculo"}},
      {.name = "image",
       .prepare = "'imagen'",
       .expected = {"Abrir imagen en una ventana nueva", "Descargar imagen", "Copiar imagen",
                    "Copiar dirección de la imagen"}},
      {.name = "text selection",
       .prepare = "getSelection().selectAllChildren(document.getElementById('texto')); 'texto'",
       .expected = {"Copiar"}},
      {.name = "text field",
       .prepare = "var c = document.getElementById('campo'); c.focus(); c.select(); 'campo'",
       .expected = {"Cortar", "Copiar", "Pegar", "Eliminar", "Seleccionar todo"},
       .submenu = "Insertar carácter Unicode"},
      {.name = "page", .prepare = "getSelection().removeAllRanges(); 'nada'", .expected = {"Recargar"}},
  };
  const std::set<std::string> spanish = SpanishLabels();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = host.Js(0, c.prepare);
    // Returns the point 5px inside the element's top-left corner as "x,y". For example, a box at
    // left 8 and top 50 gives "13,55".
    const std::string at = host.Js(
        0, "var r = document.getElementById('" + id + "').getBoundingClientRect(); (r.left + 5) + ',' + (r.top + 5)");
    // Splits the string at the comma, and std::stod parses each half into view coordinates.
    RightClick(host.Engine(0), std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)));
    GtkMenuShell* menu = nullptr;
    // Polls until the engine's menu is on screen, keeping the menu it found.
    ASSERT_TRUE(PageHost::WaitFor([&] { return (menu = ShownMenu(host.Engine(0))) != nullptr; }));
    const Captions shown = Read(menu);
    // The menu is closed, and the test waits until it is gone before checking. Otherwise the next
    // case's ShownMenu could find this menu still visible.
    gtk_menu_shell_deactivate(menu);
    ASSERT_TRUE(PageHost::WaitFor([&] { return ShownMenu(host.Engine(0)) == nullptr; }));
    // Any caption the engine left in its own wording fails here, since only the Spanish labels are
    // in the set.
    for (const auto& caption : shown.items) EXPECT_TRUE(spanish.contains(caption)) << "not Spanish: " << caption;
    for (const auto& want : c.expected)
      EXPECT_NE(std::find(shown.items.begin(), shown.items.end(), want), shown.items.end()) << "missing: " << want;
    // The submenu must exist and hold at least one item, not merely be named.
    if (!c.submenu.empty()) {
      const bool filled = std::ranges::any_of(
          shown.submenus, [&](const auto& sub) { return sub.first == c.submenu && !sub.second.empty(); });
      EXPECT_TRUE(filled) << "no submenu under " << c.submenu;
    }
    for (const auto& [parent, inner] : shown.submenus) {
      // A submenu moves to the Spanish item with its content; the Unicode control characters keep the
      // engine's names (the engine offers no way to recaption them).
      EXPECT_FALSE(inner.empty()) << "empty submenu: " << parent;
      if (parent == "Insertar carácter Unicode") continue;
      for (const auto& caption : inner) EXPECT_TRUE(spanish.contains(caption)) << "not Spanish: " << caption;
    }
  }
}

// The captions of every button inside `w`, in the order they are laid out, mnemonics taken out.
void ButtonCaptions(Gtk::Widget& w, std::vector<std::pair<std::string, Gtk::Button*>>& out) {
  // Works depth first, so a button is recorded before anything inside it. All underscores are
  // removed when mnemonics are on; for example, "_Aceptar" becomes "Aceptar".
  if (auto* b = dynamic_cast<Gtk::Button*>(&w)) {
    std::string caption = b->get_label();
    if (b->get_use_underline()) std::erase(caption, '_');
    out.emplace_back(caption, b);
  }
  // Buttons are containers too, so the search also goes on into their children.
  if (auto* c = dynamic_cast<Gtk::Container*>(&w))
    for (Gtk::Widget* child : c->get_children()) ButtonCaptions(*child, out);
}

// Answers the next modal box with the button captioned `press`, after reading every button's caption.
class ButtonReader {
 public:
  // Polls every 30 ms. Returning true keeps the timeout alive until the destructor disconnects it.
  // The timeout only fires while a GLib main loop iterates.
  explicit ButtonReader(std::string press) : press_(std::move(press)) {
    timer_ = Glib::signal_timeout().connect(
        [this] {
          Read();
          return true;
        },
        30);
  }
  // Disconnecting stops the timer from calling Read on a reader that no longer exists.
  ~ButtonReader() { timer_.disconnect(); }
  std::vector<std::string> captions;

 private:
  void Read() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      auto* dialog = dynamic_cast<Gtk::Dialog*>(w);
      // Once any dialog has been read, captions is no longer empty. Every later dialog is then
      // skipped, so each reader reads and answers at most one box.
      if (!dialog || !dialog->get_visible() || !dialog->get_modal() || !captions.empty()) continue;
      std::vector<std::pair<std::string, Gtk::Button*>> buttons;
      ButtonCaptions(*dialog, buttons);
      Gtk::Button* chosen = nullptr;
      for (auto& [caption, button] : buttons) {
        captions.push_back(caption);
        // If two buttons share the caption, the later one in layout order is the one pressed.
        if (caption == press_) chosen = button;
      }
      // clicked() emits the button's click signal. If no caption matched, nothing is pressed, but
      // the captions stay recorded.
      if (chosen) chosen->clicked();
    }
  }
  std::string press_;
  sigc::connection timer_;
};

TEST(SpanishBoxes, MessageAndInputBoxesShowSpanishButtonsWithTheirOwnAnswers) {
  Gtk::Window owner;
  owner.show();
  // Both boxes receive a getter that returns the shown owner window.
  GtkMessageBox messages([&owner] { return &owner; });
  GtkInputBox input([&owner] { return &owner; });
  struct BoxCase {
    const char* name;
    std::string press;
    std::function<std::string()> open;  // what the program read back from the box
    std::vector<std::string> captions;
    std::string answer;
  };
  const BoxCase cases[] = {
      {.name = "message",
       .press = "Aceptar",
       .open =
           [&] {
             // Show gives nothing back, so this case returns a fixed "shown" once the box has been
             // answered.
             messages.Show("Aviso", MessageBox::Icon::Information, "Kestrun Browser");
             return std::string("shown");
           },
       .captions = {"Aceptar"},
       .answer = "shown"},
      {.name = "question answered yes",
       .press = "Sí",
       .open = [&] { return std::string(messages.AskYesNo("¿Seguir?", MessageBox::Icon::None, "T") ? "yes" : "no"); },
       .captions = {"Sí", "No"},
       .answer = "yes"},
      {.name = "question answered no",
       .press = "No",
       .open = [&] { return std::string(messages.AskYesNo("¿Seguir?", MessageBox::Icon::None, "T") ? "yes" : "no"); },
       .captions = {"Sí", "No"},
       .answer = "no"},
      {.name = "input box accepted",
       .press = "Aceptar",
       .open = [&] { return input.Ask("Nombre:", "T", "inicial").value_or("<cancelled>"); },
       .captions = {"Aceptar", "Cancelar"},
       .answer = "inicial"},
      {.name = "input box cancelled",
       .press = "Cancelar",
       .open = [&] { return input.Ask("Nombre:", "T", "inicial").value_or("<cancelled>"); },
       .captions = {"Aceptar", "Cancelar"},
       .answer = "<cancelled>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reader per case starts with empty captions, so each box is read and answered anew.
    // It is built before open() so its timer is already running while the box is up.
    ButtonReader reader(c.press);
    EXPECT_EQ(c.open(), c.answer);
    // Checks the order as well as the set of buttons, as ButtonCaptions walks them in layout
    // order.
    EXPECT_EQ(reader.captions, c.captions);
  }
}

TEST(SpanishBoxes, ADialogGivenAButtonSetGetsItInSpanish) {
  const struct {
    Gtk::ButtonsType set;
    std::vector<std::string> captions;
  } cases[] = {
      {Gtk::BUTTONS_OK, {"Aceptar"}},      {Gtk::BUTTONS_OK_CANCEL, {"Aceptar", "Cancelar"}},
      {Gtk::BUTTONS_YES_NO, {"Sí", "No"}}, {Gtk::BUTTONS_CLOSE, {"Cerrar"}},
      {Gtk::BUTTONS_CANCEL, {"Cancelar"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.captions.front());
    Gtk::Dialog dialog;
    // The dialog is never shown; only the buttons AddSpanishButtons puts into it are inspected.
    AddSpanishButtons(dialog, c.set);
    std::vector<std::pair<std::string, Gtk::Button*>> buttons;
    ButtonCaptions(dialog, buttons);
    std::vector<std::string> captions;
    for (const auto& b : buttons) captions.push_back(b.first);
    EXPECT_EQ(captions, c.captions);
  }
}

}  // namespace
}  // namespace kst::test
