#include "platform/gtk/MainWindowGtk.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "app/AppFolder.h"
#include "app/BuildConfig.h"
#include "app/MenuTable.h"
#include "platform/gtk/Twips.h"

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
  Gtk::AccelGroup::parse(accel, key, mods);
  key = gdk_keyval_to_lower(key);
  return key != 0;
}

const char* kCss = R"css(
  .kst-toolbar button { padding: 0 2px; min-height: 0; min-width: 0; }
  .kst-toolbar button label { font-size: 8pt; }
  .kst-toolbar entry { min-height: 0; padding: 0 2px; font-size: 8pt; }
  .kst-toolbar entry.kst-grey { background: #d4d0c8; }
  .kst-toolbar entry.kst-banner { background: #ff0000; color: #ffffff; font-weight: bold; }
  .kst-toolbar radiobutton { padding: 0; min-height: 0; font-size: 7.5pt; }
  .kst-toolbar radiobutton radio { margin-right: 2px; }
  .kst-toolbar .kst-progress-text { font-family: Tahoma, sans-serif; font-size: 8.25pt; }
  .kst-toolbar progressbar trough { min-height: 21px; border-radius: 0; }
  .kst-toolbar progressbar progress { min-height: 21px; border-radius: 0; }
  .kst-toolbar combobox entry { padding-top: 0; padding-bottom: 0; }
  .kst-toolbar combobox button { padding: 0 2px; min-height: 0; }
  .kst-toolbar combobox { -GtkComboBox-appears-as-list: 1; }
  .kst-toolbar notebook tab { padding: 1px 8px; min-height: 0; }
  .kst-toolbar notebook header { padding: 0; }
)css";

}  // namespace

MainWindowGtk::MainWindowGtk(const std::filesystem::path& appFolder, WebKitOptions options) {
  set_title(kInitialWindowCaption);
  set_icon_name("web-browser");
  set_default_size(Px(11940), Px(8505));

  log_ = std::make_unique<ErrorLog>(appFolder / "Errores.Log", clock_, [this] {
    PageInfo page;
    if (!views_) return page;
    WebView& v = (*views_)[state_.ActiveIndex];
    page.title = v.LocationName();
    page.address = v.LocationURL();
    return page;
  });

  history_ = OpenHistoryStore(DataHome(), [this](const std::string& line) { log_->LogError(line); });
  historyAddresses_ = std::make_unique<HistoryAddresses>(*history_);

  auto css = Gtk::CssProvider::create();
  css->load_from_data(kCss);
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  accel_ = Gtk::AccelGroup::create();
  add_accel_group(accel_);

  add(vbox_);
  vbox_.pack_start(menuBar_, Gtk::PACK_SHRINK);
  vbox_.pack_start(pictureB_, Gtk::PACK_EXPAND_WIDGET);
  pictureB_.add(controls_);
  controls_.get_style_context()->add_class("kst-toolbar");

  BuildControls();
  BuildMenus();

  views_ = CreateWebKitViewSet(pictureB_.gobj(), router_, MaxWindows, options);
  logic_ = std::make_unique<MainWindow>(
      MainWindowParts{*this, url_, strip_, *views_, messages_, *this, menuImages_, *historyAddresses_}, state_, *log_,
      SettingsFile(appFolder / "Opciones.Kst"), build::kContactEmail);
  strip_.onClick = [this] { logic_->tabs().BotonesWeb_Click(); };
  WireNavigation();
  WireTabs();

  pictureB_.signal_size_allocate().connect([this](Gtk::Allocation&) { OnPageAreaAllocated(); }, true);
  // The first time the window is shown counts as its first activation even where no window
  // manager hands out focus; later activations do nothing anyway.
  signal_map_event().connect(
      [this](GdkEventAny*) {
        Glib::signal_idle().connect_once([this] { logic_->Form_Activate(); });
        return false;
      },
      true);
  property_is_active().signal_changed().connect([this] {
    if (property_is_active().get_value()) logic_->Form_Activate();
  });
}

MainWindowGtk::~MainWindowGtk() {
  // The handlers go before the views: nothing a view says while it is torn down reaches them.
  router_.target = nullptr;
  router_.onDocumentComplete = nullptr;
  Timer1_.SetEnabled(false);
}

template <class W>
W& MainWindowGtk::Place(W& widget, int left, int top, int width, int height) {
  // An entry asks for room for a number of characters; the designed size decides here.
  if constexpr (std::is_base_of_v<Gtk::Entry, W>) widget.set_width_chars(1);
  widget.set_size_request(Px(width), Px(height));
  controls_.put(widget, Px(left), Px(top));
  return widget;
}

Gtk::Button& MainWindowGtk::GraphicalButton(Gtk::Button& b, const char* caption, const char* icon, int left, int top,
                                            int width, int height) {
  if (caption) {
    b.set_label(Mnemonic(caption));
    b.set_use_underline(true);
  }
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(icon, Gtk::ICON_SIZE_SMALL_TOOLBAR);
  b.set_image(*image);
  b.set_always_show_image(true);
  b.set_image_position(Gtk::POS_TOP);
  b.set_focus_on_click(false);
  return Place(b, left, top, width, height);
}

void MainWindowGtk::BuildControls() {
  // Toolbar row. Buttons whose commands belong to features not built yet stay insensitive.
  GraphicalButton(Command3_, "&Atras", "go-previous", 0, 0, 795, 555).set_sensitive(false);
  GraphicalButton(Command6_, "A&delante", "go-next", 780, 0, 795, 555).set_sensitive(false);
  GraphicalButton(Command5_, "&Detener", "process-stop", 1590, 0, 795, 555).set_sensitive(false);
  GraphicalButton(Command8_, "A&ctualizar", "view-refresh", 2370, 0, 916, 555).set_sensitive(false);
  GraphicalButton(Command9_, "&Favoritos", "starred", 3300, 0, 916, 555).set_sensitive(false);
  GraphicalButton(Command2_, "&Historial", "document-open-recent", 4200, 0, 795, 555).set_sensitive(false);
  Place(google_text_, 5010, 30, 2625, 270);
  GraphicalButton(Command10_, nullptr, "system-search", 7680, 0, 675, 315);
  Option2_.set_label("Español");
  Option1_.set_label("Ingles");
  Option1_.join_group(Option2_);
  Option2_.set_active(true);
  Place(Option2_, 8370, 30, 855, 255);
  Place(Option1_, 9240, 30, 735, 255);
  TextoTiempo_.set_editable(false);
  TextoTiempo_.set_alignment(0.5);
  TextoTiempo_.set_text("Text1");
  TextoTiempo_.get_style_context()->add_class("kst-grey");
  Place(TextoTiempo_, 9990, 30, 1245, 270);
  GraphicalButton(Command11_, "&Salir", "application-exit", 11250, 0, 585, 555);
  Command11_.signal_clicked().connect([this] { logic_->UnloadAllWindows(); });
  TextoEventos_.set_editable(false);
  TextoEventos_.set_text("Kestrun - Browser");
  TextoEventos_.get_style_context()->add_class("kst-grey");
  Place(TextoEventos_, 5010, 300, 6225, 270);
  popupbloqueado_.set_editable(false);
  popupbloqueado_.set_alignment(0.5);
  popupbloqueado_.set_text("¡ Publicidad bloqueada !");
  popupbloqueado_.get_style_context()->add_class("kst-banner");
  popupbloqueado_.set_no_show_all(true);
  Place(popupbloqueado_, 5010, 300, 6225, 285);

  // Address row.
  Url_.get_entry()->set_text(kInitialUrlText);
  Url_.get_entry()->set_width_chars(1);
  Place(Url_, 0, 570, 9555, 330);
  Command1_.set_tooltip_text("Aceptar");
  Command1_.set_focus_on_click(false);
  Place(Command1_, 9570, 570, 270, 330);
  vbalProgressBar1_.set_text("0 %");
  vbalProgressBar1_.set_fraction(0);
  vbalProgressBar1_.set_valign(Gtk::ALIGN_FILL);
  progressText_.set_text("0 %");
  progressText_.get_style_context()->add_class("kst-progress-text");
  progressBox_.add(vbalProgressBar1_);
  progressBox_.add_overlay(progressText_);
  progressBox_.set_overlay_pass_through(progressText_, true);
  Place(progressBox_, 9870, 570, 1575, 345);
  BtnCerrarWeb_.set_tooltip_text("Cerrar Ventana");
  BtnCerrarWeb_.set_image_from_icon_name("window-close", Gtk::ICON_SIZE_MENU);
  BtnCerrarWeb_.set_sensitive(false);
  Place(BtnCerrarWeb_, 11490, 570, 345, 360);

  // Tab row: one tab, for web view 0.
  BotonesWeb_.set_show_border(false);
  BotonesWeb_.set_scrollable(true);
  strip_.Add();
  Place(BotonesWeb_, 0, 960, 4305, 345);
}

// The character code a key press carries, as the address bar and search box count them: the
// character itself, or a control code (Enter 13, Backspace 8, Ctrl+letter 1 to 26). Keys that type
// nothing (arrows, function keys, Alt combinations) carry none: -1.
static int CharacterCode(const GdkEventKey* e, std::string& character) {
  character.clear();
  if (e->state & GDK_MOD1_MASK) return -1;
  switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_Tab: return 9;
    default: break;
  }
  if (e->state & GDK_CONTROL_MASK) {
    guint lower = gdk_keyval_to_lower(e->keyval);
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) return static_cast<int>(lower - GDK_KEY_a + 1);
    return -1;
  }
  gunichar u = gdk_keyval_to_unicode(e->keyval);
  if (u == 0) return -1;
  char buf[8];
  int n = g_unichar_to_utf8(u, buf);
  character.assign(buf, static_cast<std::size_t>(n));
  return static_cast<int>(u);
}

void MainWindowGtk::WireNavigation() {
  addressBar_ = std::make_unique<AddressBar>(url_, *views_, state_, *log_);
  pageEvents_ = std::make_unique<PageEvents>(PageEventControls{tiempo_, eventos_, progress_, url_}, logic_->tabs(),
                                             *views_, state_, clock_, *log_);
  searchBox_ = std::make_unique<SearchBox>(*views_, state_, build::kSearchHost);
  router_.target = pageEvents_.get();
  pageEvents_->onNavigateComplete = [this](int, const std::string& url) { history_->RecordVisit(url); };

  Gtk::Entry& urlEntry = *Url_.get_entry();
  urlEntry.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) addressBar_->Url_KeyDown(13);
        std::string character;
        int code = CharacterCode(e, character);
        if (code < 0) return false;
        return addressBar_->Url_KeyPress(code, character);
      },
      false);
  urlEntry.signal_key_release_event().connect(
      [this](GdkEventKey*) {
        addressBar_->Url_KeyUp();
        return false;
      },
      false);
  url_.onClick = [this] { addressBar_->Url_Click(); };
  Command1_.signal_clicked().connect([this] { addressBar_->Command1_Click(); });

  google_text_.signal_changed().connect([this] { searchBox_->google_text_Change(google_text_.get_text()); });
  google_text_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        std::string character;
        searchBox_->google_text_KeyPress(CharacterCode(e, character), Option1_.get_active());
        return false;
      },
      false);
  Command10_.signal_clicked().connect([this] { searchBox_->Command10_Click(Option1_.get_active()); });
}

void MainWindowGtk::SetGoButtonPicture() {
  Command1_.set_image_from_icon_name("go-jump", Gtk::ICON_SIZE_MENU);
}

Gtk::MenuItem* MainWindowGtk::MakeMenuItem(const MenuEntry& e) {
  const auto& icons = MenuImageIcons();
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  if (e.depth == 0) {
    item->set_label(Mnemonic(e.caption));
    item->set_use_underline(true);
    return item;
  }
  // Image, caption with its access key, shortcut text: the image column is kept for every item so
  // that captions line up.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_size_request(16, 16);
  if (e.image > 0 && static_cast<std::size_t>(e.image) <= icons.size())
    image->set_from_icon_name(icons[static_cast<std::size_t>(e.image) - 1], Gtk::ICON_SIZE_MENU);
  auto* label = Gtk::make_managed<Gtk::AccelLabel>(Mnemonic(e.caption), true);
  label->set_xalign(0);
  label->set_accel_widget(*item);
  box->pack_start(*image, Gtk::PACK_SHRINK);
  box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  item->add(*box);
  guint key = 0;
  Gdk::ModifierType mods{};
  if (ParseShortcut(e.shortcut, key, mods)) item->add_accelerator("activate", accel_, key, mods, Gtk::ACCEL_VISIBLE);
  return item;
}

void MainWindowGtk::BuildMenus() {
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
    menuItems_[e.name] = item;
    if (e.kind == MenuEntry::Kind::Menu || e.kind == MenuEntry::Kind::Submenu) {
      auto* menu = Gtk::make_managed<Gtk::Menu>();
      menu->set_accel_group(accel_);
      item->set_submenu(*menu);
      shells.push_back(menu);
    } else {
      item->set_sensitive(false);  // wired below, or by the feature that owns it
    }
  }
  // "&?" opens the about box: a menu-bar entry without items, not built yet.
  menuItems_["MnuAyuda"]->set_sensitive(false);

  auto wire = [this](const char* name, std::function<void()> action) {
    Gtk::MenuItem* item = menuItems_.at(name);
    item->set_sensitive(true);
    item->signal_activate().connect(std::move(action));
  };
  wire("MnuSalir", [this] { logic_->UnloadAllWindows(); });
}

void MainWindowGtk::WireTabs() {
  tabCommands_ = std::make_unique<TabCommands>(logic_->tabs(), strip_, url_, *views_, state_, messages_, ui_, *log_);
  newWindows_ = std::make_unique<NewWindowHandler>(logic_->tabs(), strip_, *views_, state_, banner_, Timer1_, ui_);
  pageEvents_->onNewWindow = [this](int index, bool& cancel) { newWindows_->webBrowser_NewWindow2(index, cancel); };
  Timer1_.onTick = [this] { newWindows_->Timer1_Timer(); };

  const std::map<std::string, std::function<void()>> actions = {
      {"MnuBlanco", [this] { tabCommands_->MnuBlanco_Click(); }},
      {"MnuActualNew", [this] { tabCommands_->MnuActualNew_Click(); }},
      {"mnupegarpp", [this] { tabCommands_->mnupegarpp_Click(); }},
      {"MnuInicial", [this] { tabCommands_->MnuInicial_Click(); }},
      {"MnuCerrarActual", [this] { tabCommands_->MnuCerrarActual_Click(); }},
      {"Mnuduplicar", [this] { tabCommands_->Mnuduplicar_Click(); }},
      {"MnuCerrar1", [this] { tabCommands_->MnuCerrar1_Click(); }},
  };
  for (const auto& [name, action] : actions) {
    Gtk::MenuItem* item = menuItems_.at(name);
    item->set_sensitive(true);
    item->signal_activate().connect(action);
  }
  BtnCerrarWeb_.set_sensitive(true);
  BtnCerrarWeb_.signal_clicked().connect([this] { tabCommands_->BtnCerrarWeb_Click(); });

  // The same "&Ventana" items as the tab strip's context menu.
  bool inWindowMenu = false;
  for (const MenuEntry& e : MainMenuTable()) {
    if (e.depth == 0) {
      inWindowMenu = e.name == "Menupopup";
      continue;
    }
    if (!inWindowMenu) continue;
    if (e.kind == MenuEntry::Kind::Separator) {
      windowPopup_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
      continue;
    }
    Gtk::MenuItem* item = MakeMenuItem(e);
    auto it = actions.find(e.name);
    if (it != actions.end()) {
      item->signal_activate().connect(it->second);
    } else {
      item->set_sensitive(false);
    }
    windowPopup_.append(*item);
  }
  windowPopup_.show_all();
  windowPopup_.attach_to_widget(BotonesWeb_);
  tabCommands_->showWindowMenu = [this](int, int) { windowPopup_.popup_at_pointer(nullptr); };
  strip_.onMouseDown = [this](int button, int x, int y) { tabCommands_->BotonesWeb_MouseDown(button, x, y); };
}

void MainWindowGtk::LoadAndShow(const std::string& commandLine) {
  // KST_REPORT_LOAD=1: print how long web view 0 took from the load to its first document, for the
  // whole-program measurements in bench/.
  if (const char* report = std::getenv("KST_REPORT_LOAD"); report && std::string(report) == "1") {
    const auto start = std::chrono::steady_clock::now();
    router_.onDocumentComplete = [this, start](int index, const std::string& url) {
      if (index != 0 || loadReported_) return;
      loadReported_ = true;
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("LOADED %.1f %s\n", ms, url.c_str());
      std::fflush(stdout);
    };
  }
  logic_->Form_Load(commandLine);
  // Opens maximized. Where no window manager does that, the window already has the size of the
  // work area, so the first layout is the final one (a later resize would only reach the view of
  // the selected tab).
  if (auto display = Gdk::Display::get_default()) {
    auto monitor = display->get_primary_monitor();
    if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
    if (monitor) {
      Gdk::Rectangle area;
      monitor->get_workarea(area);
      set_default_size(area.get_width(), area.get_height());
      move(area.get_x(), area.get_y());
    }
  }
  maximize();
  show_all();
  present();
}

void MainWindowGtk::SetCaption(const std::string& caption) { set_title(GtkTextBox::Sanitized(caption)); }

Status MainWindowGtk::SetPictureBWidth(int twips) {
  if (twips < 0) return MakeFailure(380, "Valor de propiedad no válido", "PictureB");
  pictureBWidth_ = twips;
  return {};
}

Status MainWindowGtk::SetPictureBHeight(int twips) {
  if (twips < 0) return MakeFailure(380, "Valor de propiedad no válido", "PictureB");
  pictureBHeight_ = twips;
  return {};
}

void MainWindowGtk::OnPageAreaAllocated() {
  Gtk::Allocation a = pictureB_.get_allocation();
  if (a.get_width() == lastAllocW_ && a.get_height() == lastAllocH_) return;
  lastAllocW_ = a.get_width();
  lastAllocH_ = a.get_height();
  if (resizePending_) return;
  resizePending_ = true;
  // Outside the allocation pass: the views' new sizes ask for another one.
  Glib::signal_idle().connect_once([this] {
    resizePending_ = false;
    // The container fills the window below the menu bar; the rule's window size adds back the
    // 150 x 710 twips that frame, caption and menu bar took on the designed window.
    logic_->Form_Resize(Tw(lastAllocW_) + 150, Tw(lastAllocH_) + 710);
  });
}

void MainWindowGtk::Close() {
  closing_ = true;
  hide();
  // The visits still queued reach the file before the program ends (bounded wait).
  history_->Flush(std::chrono::seconds(2));
}

bool MainWindowGtk::on_delete_event(GdkEventAny*) {
  // The title bar's close button ends the program the same way as the exit command.
  if (!closing_) logic_->UnloadAllWindows();
  return true;
}

}  // namespace kst
