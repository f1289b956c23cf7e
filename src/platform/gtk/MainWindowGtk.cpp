/*
 * Builds the GTK main window and ties it to the window logic. The error log, history store and
 * stylesheet come first, then the controls at their designed twip places on a fixed layout, then
 * the menu bar from the menu table, and then the web view set and the logic built over the
 * adapters. Navigation and tab wiring run only after the logic exists, because their handlers call
 * into its tab controller and the view set. Key presses, clicks, menu activations, size
 * allocations and window activations are turned into calls on the logic and its helpers. The event
 * router hands web view events to the page-event handler once one is set, and the destructor
 * clears it before the views go.
 */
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
    // A literal underscore is doubled so that GTK shows it instead of taking it as the access-key
    // mark.
    if (caption[i] == '_') {
      out += "__";
    } else if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      // A doubled ampersand gives one literal '&' and skips the second one: "A&&B" becomes "A&B".
      out += '&';
      ++i;
    } else if (caption[i] == '&') {
      // A single ampersand marks the next character: "A&ctualizar" becomes "A_ctualizar". An
      // ampersand at the very end also becomes '_'.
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
  // Only the "Ctrl+" prefix is rewritten into GTK's accelerator syntax, so "Ctrl+F1" becomes
  // "<Control>F1". Any other text is parsed as it stands.
  if (accel.rfind("Ctrl+", 0) == 0) accel = "<Control>" + accel.substr(5);
  Gtk::AccelGroup::parse(accel, key, mods);
  // Lowered so that a capital letter in the table, as in "Ctrl+N", still gives the key GTK reports
  // when Control is held without Shift.
  key = gdk_keyval_to_lower(key);
  // Text that parse cannot read leaves the key at 0, and MakeMenuItem then adds no accelerator.
  return key != 0;
}

// Styles only widgets inside the "kst-toolbar" layout. Tight padding, zero minimum sizes and small
// fonts let each control fit its designed twip size. The two extra classes colour the read-only
// entries.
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
  // A first size in twips. LoadAndShow replaces it with the monitor's work area before the window
  // is shown.
  set_default_size(Px(11940), Px(8505));

  // The callback gives the active tab's title and address for each logged error. It returns an
  // empty PageInfo while views_ is not built yet, because errors can be logged during
  // construction.
  log_ = std::make_unique<ErrorLog>(appFolder / "Errores.Log", clock_, [this] {
    PageInfo page;
    if (!views_) return page;
    WebView& v = (*views_)[state_.activeIndex];
    page.title = v.LocationName();
    page.address = v.LocationURL();
    return page;
  });

  // History errors are written through the log, which is why the log has to exist first.
  history_ = OpenHistoryStore(DataHome(), [this](const std::string& line) { log_->LogError(line); });
  historyAddresses_ = std::make_unique<HistoryAddresses>(*history_);

  auto css = Gtk::CssProvider::create();
  css->load_from_data(kCss);
  // Added for the whole screen at application priority. The selectors confine its effect to the
  // toolbar class set below.
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  // Every menu and menu item built later shares this group, so that their shortcuts work while the
  // main window has focus.
  accel_ = Gtk::AccelGroup::create();
  add_accel_group(accel_);

  add(vbox_);
  vbox_.pack_start(menuBar_, Gtk::PACK_SHRINK);
  vbox_.pack_start(pageArea_, Gtk::PACK_EXPAND_WIDGET);
  pageArea_.add(controls_);
  controls_.get_style_context()->add_class("kst-toolbar");

  BuildControls();
  BuildMenus();

  // The router has no target yet; events the views send before WireNavigation sets one are
  // dropped.
  views_ = CreateWebKitViewSet(pageArea_.gobj(), router_, kMaxTabs, options);
  logic_ = std::make_unique<MainWindow>(
      MainWindowParts{*this, address_, strip_, *views_, messages_, *this, menuImages_, *historyAddresses_}, state_, *log_,
      SettingsFile(appFolder / "Opciones.Kst"), build::kContactEmail);
  // Set only now because the handler calls logic_->tabs().
  strip_.onClick = [this] { logic_->tabs().OnTabSelected(); };
  // WireNavigation has to run before WireTabs, since WireTabs sets a handler on the pageEvents_
  // object that WireNavigation creates.
  WireNavigation();
  WireTabs();

  // Connected to run after the default handler, so the page area's allocation is already updated
  // when it is read.
  pageArea_.signal_size_allocate().connect([this](Gtk::Allocation&) { OnPageAreaAllocated(); }, true);
  // The first time the window is shown counts as its first activation even where no window
  // manager hands out focus; later activations do nothing anyway.
  signal_map_event().connect(
      [this](GdkEventAny*) {
        // Deferred to idle so that the map handler returns before the logic runs.
        Glib::signal_idle().connect_once([this] { logic_->OnActivated(); });
        return false;
      },
      true);
  // Each later gain of focus also reaches OnActivated.
  property_is_active().signal_changed().connect([this] {
    if (property_is_active().get_value()) logic_->OnActivated();
  });
}

MainWindowGtk::~MainWindowGtk() {
  // The handlers go before the views: nothing a view says while it is torn down reaches them.
  router_.target = nullptr;
  router_.onDocumentComplete = nullptr;
  // Stopped so that no tick reaches the new-window handler while members are being destroyed.
  bannerTimer_.SetEnabled(false);
}

template <class W>
W& MainWindowGtk::Place(W& widget, int left, int top, int width, int height) {
  // An entry asks for room for a number of characters; the designed size decides here.
  if constexpr (std::is_base_of_v<Gtk::Entry, W>) widget.set_width_chars(1);
  // Size and position both go from twips to pixels through Px. Inside the fixed layout, no
  // container changes them afterwards.
  widget.set_size_request(Px(width), Px(height));
  controls_.put(widget, Px(left), Px(top));
  return widget;
}

Gtk::Button& MainWindowGtk::GraphicalButton(Gtk::Button& b, const char* caption, const char* icon, int left, int top,
                                            int width, int height) {
  // A null caption gives an image-only button, as used for the search button.
  if (caption) {
    b.set_label(Mnemonic(caption));
    b.set_use_underline(true);
  }
  auto* image = Gtk::make_managed<Gtk::Image>();
  image->set_from_icon_name(icon, Gtk::ICON_SIZE_SMALL_TOOLBAR);
  b.set_image(*image);
  b.set_always_show_image(true);
  b.set_image_position(Gtk::POS_TOP);
  // A click does not take the keyboard focus away from the entry that holds it.
  b.set_focus_on_click(false);
  return Place(b, left, top, width, height);
}

void MainWindowGtk::BuildControls() {
  // Toolbar row. Buttons whose commands belong to features not built yet stay insensitive.
  GraphicalButton(backButton_, "&Atras", "go-previous", 0, 0, 795, 555).set_sensitive(false);
  GraphicalButton(forwardButton_, "A&delante", "go-next", 780, 0, 795, 555).set_sensitive(false);
  GraphicalButton(stopButton_, "&Detener", "process-stop", 1590, 0, 795, 555).set_sensitive(false);
  GraphicalButton(refreshButton_, "A&ctualizar", "view-refresh", 2370, 0, 916, 555).set_sensitive(false);
  GraphicalButton(favoritesButton_, "&Favoritos", "starred", 3300, 0, 916, 555).set_sensitive(false);
  GraphicalButton(historyButton_, "&Historial", "document-open-recent", 4200, 0, 795, 555).set_sensitive(false);
  Place(searchEntry_, 5010, 30, 2625, 270);
  // Image-only, and sensitive from the start, unlike the other toolbar buttons.
  GraphicalButton(searchButton_, nullptr, "system-search", 7680, 0, 675, 315);
  spanishOption_.set_label("Español");
  englishOption_.set_label("Ingles");
  // Both buttons join one group, so exactly one is active. The search handlers read
  // englishOption_, so searches are in Spanish until English is picked.
  englishOption_.join_group(spanishOption_);
  spanishOption_.set_active(true);
  Place(spanishOption_, 8370, 30, 855, 255);
  Place(englishOption_, 9240, 30, 735, 255);
  loadTimeEntry_.set_editable(false);
  loadTimeEntry_.set_alignment(0.5);
  loadTimeEntry_.set_text("Text1");
  loadTimeEntry_.get_style_context()->add_class("kst-grey");
  Place(loadTimeEntry_, 9990, 30, 1245, 270);
  GraphicalButton(exitButton_, "&Salir", "application-exit", 11250, 0, 585, 555);
  exitButton_.signal_clicked().connect([this] { logic_->ExitProgram(); });
  statusEntry_.set_editable(false);
  statusEntry_.set_text("Kestrun - Browser");
  statusEntry_.get_style_context()->add_class("kst-grey");
  // The status entry and the banner below share the same spot on the layout.
  Place(statusEntry_, 5010, 300, 6225, 270);
  popupBannerEntry_.set_editable(false);
  popupBannerEntry_.set_alignment(0.5);
  popupBannerEntry_.set_text("¡ Publicidad bloqueada !");
  popupBannerEntry_.get_style_context()->add_class("kst-banner");
  // Keeps show_all in LoadAndShow from showing the banner; it stays hidden until the banner logic
  // shows it.
  popupBannerEntry_.set_no_show_all(true);
  Place(popupBannerEntry_, 5010, 300, 6225, 285);

  // Address row.
  addressCombo_.get_entry()->set_text(kInitialUrlText);
  // Set by hand because ComboBoxText is not a Gtk::Entry, so Place does not do this for it.
  addressCombo_.get_entry()->set_width_chars(1);
  Place(addressCombo_, 0, 570, 9555, 330);
  goButton_.set_tooltip_text("Aceptar");
  goButton_.set_focus_on_click(false);
  Place(goButton_, 9570, 570, 270, 330);
  // The percentage appears both as the bar's text and as the label laid over it.
  progressBar_.set_text("0 %");
  progressBar_.set_fraction(0);
  progressBar_.set_valign(Gtk::ALIGN_FILL);
  progressText_.set_text("0 %");
  progressText_.get_style_context()->add_class("kst-progress-text");
  progressBox_.add(progressBar_);
  progressBox_.add_overlay(progressText_);
  // Clicks on the label pass through to the bar below.
  progressBox_.set_overlay_pass_through(progressText_, true);
  Place(progressBox_, 9870, 570, 1575, 345);
  closeTabButton_.set_tooltip_text("Cerrar Ventana");
  closeTabButton_.set_image_from_icon_name("window-close", Gtk::ICON_SIZE_MENU);
  // Stays insensitive until WireTabs connects it.
  closeTabButton_.set_sensitive(false);
  Place(closeTabButton_, 11490, 570, 345, 360);

  // Tab row: one tab, for web view 0.
  tabNotebook_.set_show_border(false);
  tabNotebook_.set_scrollable(true);
  // Adds the single starting tab, so that the strip already has one when the logic is built.
  strip_.Add();
  Place(tabNotebook_, 0, 960, 4305, 345);
}

// The character code a key press carries, as the address bar and search box count them: the
// character itself, or a control code (Enter 13, Backspace 8, Ctrl+letter 1 to 26). Keys that type
// nothing (arrows, function keys, Alt combinations) carry none: -1.
static int CharacterCode(const GdkEventKey* e, std::string& character) {
  character.clear();
  // Checked before everything else, so even Alt+Enter gives -1.
  if (e->state & GDK_MOD1_MASK) return -1;
  switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_BackSpace: return 8;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_Tab: return 9;
    default: break;
  }
  // Ctrl+letter maps to its control code, for example Ctrl+C gives 'c' - 'a' + 1 = 3. Any other
  // Ctrl key gives -1.
  if (e->state & GDK_CONTROL_MASK) {
    guint lower = gdk_keyval_to_lower(e->keyval);
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) return static_cast<int>(lower - GDK_KEY_a + 1);
    return -1;
  }
  // Any other key gives its Unicode code point and fills `character` with its UTF-8 bytes; for
  // example 'é' gives 233 and two bytes.
  gunichar u = gdk_keyval_to_unicode(e->keyval);
  if (u == 0) return -1;
  char buf[8];
  int n = g_unichar_to_utf8(u, buf);
  character.assign(buf, static_cast<std::size_t>(n));
  return static_cast<int>(u);
}

void MainWindowGtk::WireNavigation() {
  addressBar_ = std::make_unique<AddressBar>(address_, *views_, state_, *log_);
  pageEvents_ = std::make_unique<PageEvents>(PageEventControls{loadTime_, statusBox_, progress_, address_}, logic_->tabs(),
                                             *views_, state_, clock_, *log_);
  searchBox_ = std::make_unique<SearchBox>(*views_, state_, build::kSearchHost);
  // From here on, web view events reach the page-event handler.
  router_.target = pageEvents_.get();
  // Every completed navigation is recorded as a visit in the history store.
  pageEvents_->onNavigateComplete = [this](int, const std::string& url) { history_->RecordVisit(url); };

  Gtk::Entry& urlEntry = *addressCombo_.get_entry();
  urlEntry.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        // Only Enter gets a key-down call, and it comes before the key-press call for the same
        // key.
        if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) addressBar_->OnKeyDown(13);
        std::string character;
        int code = CharacterCode(e, character);
        // Returning false lets the entry handle keys that type nothing.
        if (code < 0) return false;
        // The address bar's answer decides the outcome: true stops the entry from handling the
        // key.
        return addressBar_->OnKeyPress(code, character);
      },
      false);
  urlEntry.signal_key_release_event().connect(
      [this](GdkEventKey*) {
        addressBar_->OnKeyUp();
        return false;
      },
      false);
  address_.onClick = [this] { addressBar_->OnListPick(); };
  goButton_.signal_clicked().connect([this] { addressBar_->GoToAddress(); });

  searchEntry_.signal_changed().connect([this] { searchBox_->OnTextChanged(searchEntry_.get_text()); });
  searchEntry_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        std::string character;
        // The search box sees every key, including -1 for keys that type nothing. It never
        // consumes a key, so the entry still edits its text.
        searchBox_->OnKeyPress(CharacterCode(e, character), englishOption_.get_active());
        return false;
      },
      false);
  searchButton_.signal_clicked().connect([this] { searchBox_->OnSearchButton(englishOption_.get_active()); });
}

void MainWindowGtk::SetGoButtonPicture() {
  goButton_.set_image_from_icon_name("go-jump", Gtk::ICON_SIZE_MENU);
}

Gtk::MenuItem* MainWindowGtk::MakeMenuItem(const MenuEntry& e) {
  const auto& icons = MenuImageIcons();
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  // Top-level entries are plain labels with an access key, without an image or shortcut.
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
  // e.image is 1-based: image 3 shows icons[2]. A value of 0 or one past the list leaves the image
  // empty, but the 16x16 size request still keeps the column.
  if (e.image > 0 && static_cast<std::size_t>(e.image) <= icons.size())
    image->set_from_icon_name(icons[static_cast<std::size_t>(e.image) - 1], Gtk::ICON_SIZE_MENU);
  auto* label = Gtk::make_managed<Gtk::AccelLabel>(Mnemonic(e.caption), true);
  label->set_xalign(0);
  // Links the label to the item, so that it displays the accelerator added below.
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
  // shells[d] is the shell that receives entries of depth d. The resize drops deeper shells when
  // the table moves back to a lower depth. For example, a depth-1 entry after a depth-2 submenu
  // cuts the list to two shells and goes into shells[1].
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
    // Items are looked up by table name. A repeated name keeps only the last item.
    menuItems_[e.name] = item;
    if (e.kind == MenuEntry::Kind::Menu || e.kind == MenuEntry::Kind::Submenu) {
      auto* menu = Gtk::make_managed<Gtk::Menu>();
      // Each submenu uses the window's accel group, so its items' shortcuts are active.
      menu->set_accel_group(accel_);
      item->set_submenu(*menu);
      shells.push_back(menu);
    } else {
      item->set_sensitive(false);  // wired below, or by the feature that owns it
    }
  }
  // "&?" opens the about box: a menu-bar entry without items, not built yet.
  menuItems_["MnuAyuda"]->set_sensitive(false);

  // Enables a named item and connects its action. at() throws if the table has no item of that
  // name.
  auto wire = [this](const char* name, std::function<void()> action) {
    Gtk::MenuItem* item = menuItems_.at(name);
    item->set_sensitive(true);
    item->signal_activate().connect(std::move(action));
  };
  wire("MnuSalir", [this] { logic_->ExitProgram(); });
}

void MainWindowGtk::WireTabs() {
  tabCommands_ = std::make_unique<TabCommands>(logic_->tabs(), strip_, address_, *views_, state_, messages_, ui_, *log_);
  newWindows_ = std::make_unique<NewWindowHandler>(logic_->tabs(), strip_, *views_, state_, banner_, bannerTimer_, ui_);
  pageEvents_->onNewWindow = [this](int index, bool& cancel) { newWindows_->OnNewWindowRequest(index, cancel); };
  bannerTimer_.onTick = [this] { newWindows_->OnBannerTimer(); };

  // One map feeds both the menu bar items and their copies in the context menu. Two names lead to
  // CloseSelectedTab.
  const std::map<std::string, std::function<void()>> actions = {
      {"MnuBlanco", [this] { tabCommands_->OpenBlankPage(); }},
      {"MnuActualNew", [this] { tabCommands_->OpenCurrentPage(); }},
      {"mnupegarpp", [this] { tabCommands_->OpenClipboardAddress(); }},
      {"MnuInicial", [this] { tabCommands_->OpenStartPage(); }},
      {"MnuCerrarActual", [this] { tabCommands_->CloseSelectedTab(); }},
      {"Mnuduplicar", [this] { tabCommands_->DuplicateTab(); }},
      {"MnuCerrar1", [this] { tabCommands_->CloseSelectedTab(); }},
  };
  for (const auto& [name, action] : actions) {
    Gtk::MenuItem* item = menuItems_.at(name);
    item->set_sensitive(true);
    item->signal_activate().connect(action);
  }
  closeTabButton_.set_sensitive(true);
  closeTabButton_.signal_clicked().connect([this] { tabCommands_->CloseSelectedTab(); });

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
  // Needed because the managed items are created hidden.
  windowPopup_.show_all();
  windowPopup_.attach_to_widget(tabNotebook_);
  // The coordinates passed in are ignored; the menu opens at the pointer.
  tabCommands_->showWindowMenu = [this](int, int) { windowPopup_.popup_at_pointer(nullptr); };
  strip_.onMouseDown = [this](int button, int x, int y) { tabCommands_->OnStripMouseDown(button, x, y); };
}

void MainWindowGtk::LoadAndShow(const std::string& commandLine) {
  // KST_REPORT_LOAD=1: print how long web view 0 took from the load to its first document, for the
  // whole-program measurements in bench/.
  if (const char* report = std::getenv("KST_REPORT_LOAD"); report && std::string(report) == "1") {
    // Taken before Load, so the reported time includes the load itself.
    const auto start = std::chrono::steady_clock::now();
    router_.onDocumentComplete = [this, start](int index, const std::string& url) {
      // Only the first completion in view 0 is printed.
      if (index != 0 || loadReported_) return;
      loadReported_ = true;
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::printf("LOADED %.1f %s\n", ms, url.c_str());
      std::fflush(stdout);
    };
  }
  // Runs while the window is still hidden.
  logic_->Load(commandLine);
  // Opens maximized. Where no window manager does that, the window already has the size of the
  // work area, so the first layout is the final one (a later resize would only reach the view of
  // the selected tab).
  if (auto display = Gdk::Display::get_default()) {
    auto monitor = display->get_primary_monitor();
    // Falls back to the first monitor when the display names no primary one.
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

Status MainWindowGtk::SetPageAreaWidth(int twips) {
  // A negative size fails with error 380, and zero is accepted. The value is only stored; no
  // widget is resized.
  if (twips < 0) return MakeFailure(380, "Valor de propiedad no válido", "PictureB");
  pageAreaWidth_ = twips;
  return {};
}

Status MainWindowGtk::SetPageAreaHeight(int twips) {
  if (twips < 0) return MakeFailure(380, "Valor de propiedad no válido", "PictureB");
  pageAreaHeight_ = twips;
  return {};
}

void MainWindowGtk::OnPageAreaAllocated() {
  Gtk::Allocation a = pageArea_.get_allocation();
  // Allocations that repeat the last size are ignored.
  if (a.get_width() == lastAllocW_ && a.get_height() == lastAllocH_) return;
  lastAllocW_ = a.get_width();
  lastAllocH_ = a.get_height();
  // While an idle call is pending, further sizes only update lastAllocW_ and lastAllocH_. The
  // single idle call then reads the latest values.
  if (resizePending_) return;
  resizePending_ = true;
  // Outside the allocation pass: the views' new sizes ask for another one.
  Glib::signal_idle().connect_once([this] {
    resizePending_ = false;
    // The container fills the window below the menu bar; the rule's window size adds back the
    // 150 x 710 twips that frame, caption and menu bar took on the designed window.
    logic_->OnResized(Tw(lastAllocW_) + 150, Tw(lastAllocH_) + 710);
  });
}

void MainWindowGtk::Close() {
  // Set first, so that a delete event arriving afterwards does not call ExitProgram again.
  closing_ = true;
  hide();
  // The visits still queued reach the file before the program ends (bounded wait).
  history_->Flush(std::chrono::seconds(2));
}

bool MainWindowGtk::on_delete_event(GdkEventAny*) {
  // The title bar's close button ends the program the same way as the exit command.
  if (!closing_) logic_->ExitProgram();
  // Returning true keeps GTK from destroying the window itself; Close hides it instead.
  return true;
}

}  // namespace kst
