// The menu bar, the tab strip's window menu and the toolbar buttons, made from the command tables;
// each runs its command through the registry and is sensitive exactly while the command has a handler.
#include "gtk/MainWindowGtk.h"
#include "gtk/MenuItemAction.h"

namespace kst {

namespace {

// "&Archivo" -> "_Archivo": the access key as GTK marks it.
Glib::ustring Mnemonic(const std::string& caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '_') {
      out += "__";
    } else if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (caption[i] == '&') {
      out += '_';
    } else {
      out += caption[i];
    }
  }
  return out;
}

// "Ctrl+F1" -> key and modifiers.
bool ParseShortcut(const std::string& shortcut, guint& key, Gdk::ModifierType& mods) {
  if (shortcut.empty()) return false;
  std::string accel = shortcut;
  if (accel.rfind("Ctrl+", 0) == 0) accel = "<Control>" + accel.substr(5);
  if (auto shift = accel.find("Shift+"); shift != std::string::npos) accel.replace(shift, 6, "<Shift>");
  Gtk::AccelGroup::parse(accel, key, mods);
  key = gdk_keyval_to_lower(key);
  return key != 0;
}

}  // namespace

void MainWindowGtk::RunCommand(CommandId id) {
  if (commands_) commands_->Run(id);
}

void MainWindowGtk::UpdateSensitivity(CommandId id) {
  if (!commands_) return;
  const bool has = commands_->Has(id);
  auto [from, to] = commandWidgets_.equal_range(id);
  for (auto it = from; it != to; ++it) it->second->set_sensitive(has);
}

Gtk::Button& MainWindowGtk::MakeToolbarButton(const ToolbarButton& b) {
  auto& button = *(buttons_[b.id] = std::make_unique<Gtk::Button>());
  if (!b.caption.empty()) {
    button.set_label(Mnemonic(b.caption));
    button.set_use_underline(true);
  }
  if (!b.tooltip.empty()) button.set_tooltip_text(b.tooltip);
  if (!b.icon.empty()) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(b.icon, b.caption.empty() ? Gtk::ICON_SIZE_MENU : Gtk::ICON_SIZE_SMALL_TOOLBAR);
    // The designed buttons leave room for a 16-pixel picture (14 on the small address-row buttons).
    image->set_pixel_size(b.caption.empty() && b.height < 345 ? 14 : 16);
    button.set_image(*image);
    button.set_always_show_image(true);
    if (!b.caption.empty()) button.set_image_position(Gtk::POS_TOP);
  }
  button.set_focus_on_click(false);
  const CommandId id = b.id;
  connections_.push_back(button.signal_clicked().connect([this, id] { RunCommand(id); }));
  commandWidgets_.emplace(id, &button);
  button.set_sensitive(false);
  return Place(button, b.left, b.top, b.width, b.height);
}

void MainWindowGtk::SetGoButtonPicture() {
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name("go-jump", Gtk::ICON_SIZE_MENU);
  image->set_pixel_size(14);
  Button(CommandId::Go).set_image(*image);
}

Gtk::MenuItem* MainWindowGtk::MakeMenuItem(const MenuEntry& e) {
  const auto& icons = MenuImageIcons();
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  if (e.depth == 0) {
    item->set_label(Mnemonic(e.caption));
    item->set_use_underline(true);
  } else {
    // Image, caption with its access key, shortcut text: the image column is kept for every item
    // so that captions line up.
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_size_request(16, 16);
    if (e.image > 0 && static_cast<std::size_t>(e.image) <= icons.size())
      image->set_from_icon_name(icons[static_cast<std::size_t>(e.image) - 1], Gtk::ICON_SIZE_MENU);
    // 16 pixels whatever sizes the icon theme has, as on the toolbar: a larger picture would push
    // its caption right and make its row taller than the rows without one.
    image->set_pixel_size(16);
    auto* label = Gtk::make_managed<Gtk::AccelLabel>(Mnemonic(e.caption), true);
    label->set_xalign(0);
    label->set_accel_widget(*item);
    // The access key chooses the item while its menu is open.
    label->set_mnemonic_widget(*item);
    box->pack_start(*image, Gtk::PACK_SHRINK);
    box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
    item->add(*box);
  }
  if (e.kind == MenuEntry::Kind::Item || e.runsCommand) {
    const CommandId id = e.id;
    connections_.push_back(item->signal_activate().connect([this, id] { RunCommand(id); }));
    commandWidgets_.emplace(id, item);
    item->set_sensitive(false);
  }
  return item;
}

// An item's caption sits in a box beside its image, where GTK does not see its access key: the
// menu answers the key itself. One item with that key is chosen; several are gone through in turn.
void MainWindowGtk::WireAccessKeys(Gtk::Menu& menu) {
  connections_.push_back(menu.signal_key_press_event().connect(
      [&menu](GdkEventKey* e) {
        if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
        const gunichar typed = g_unichar_tolower(gdk_keyval_to_unicode(e->keyval));
        if (typed == 0) return false;
        std::vector<Gtk::MenuItem*> matches;
        for (Gtk::Widget* child : menu.get_children()) {
          auto* item = dynamic_cast<Gtk::MenuItem*>(child);
          auto* box = item ? dynamic_cast<Gtk::Box*>(item->get_child()) : nullptr;
          if (!box || !item->is_sensitive()) continue;
          for (Gtk::Widget* part : box->get_children())
            if (auto* label = dynamic_cast<Gtk::Label*>(part);
                label && g_unichar_tolower(gdk_keyval_to_unicode(label->get_mnemonic_keyval())) == typed)
              matches.push_back(item);
        }
        if (matches.empty()) return false;
        if (matches.size() == 1) {
          menu.activate_item(*matches[0], true);
          return true;
        }
        Gtk::Widget* current = menu.get_selected_item();
        std::size_t next = 0;
        for (std::size_t i = 0; i < matches.size(); ++i)
          if (matches[i] == current) next = (i + 1) % matches.size();
        menu.select_item(*matches[next]);
        return true;
      },
      false));
}

void MainWindowGtk::BuildMenus() {
  RunHiddenMenuItemsDirectly();
  std::vector<Gtk::MenuShell*> shells{&menuBar_};
  for (const MenuEntry& e : MainMenuTable()) {
    shells.resize(static_cast<std::size_t>(e.depth) + 1);
    Gtk::MenuShell* parent = shells[static_cast<std::size_t>(e.depth)];
    if (e.kind == MenuEntry::Kind::Separator) {
      parent->append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
      continue;
    }
    auto* item = MakeMenuItem(e);
    parent->append(*item);
    guint key = 0;
    Gdk::ModifierType mods{};
    if (ParseShortcut(e.shortcut, key, mods)) item->add_accelerator("activate", accel_, key, mods, Gtk::ACCEL_VISIBLE);
    if (e.runsCommand) {
      // A menu-bar entry without a menu: GTK takes a quick click on it for the opening of a menu and
      // runs it only on a second one. One click runs it, as the keyboard does.
      connections_.push_back(item->signal_button_release_event().connect(
          [this, item](GdkEventButton* b) {
            if (b->button != 1 || !item->is_sensitive()) return false;
            menuBar_.activate_item(*item, true);
            return true;
          },
          false));
    }
    if ((e.kind == MenuEntry::Kind::Menu || e.kind == MenuEntry::Kind::Submenu) && !e.runsCommand) {
      auto* menu = Gtk::make_managed<Gtk::Menu>();
      menu->set_accel_group(accel_);
      item->set_submenu(*menu);
      shells.push_back(menu);
      WireAccessKeys(*menu);
    }
  }
}

void MainWindowGtk::BuildWindowPopup() {
  // The same "&Ventana" items as the tab strip's context menu.
  bool inWindowMenu = false;
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.depth == 0) {
      inWindowMenu = e.id == CommandId::WindowMenu;
      continue;
    }
    if (!inWindowMenu) continue;
    if (e.kind == MenuEntry::Kind::Separator) {
      windowPopup_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
      continue;
    }
    windowPopup_.append(*MakeMenuItem(e));
  }
  windowPopup_.show_all();
  WireAccessKeys(windowPopup_);
  windowPopup_.attach_to_widget(tabNotebook_);
}

}  // namespace kst
