#include "gtk/MainWindowGtk.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "core/AppFolder.h"
#include "core/BuildConfig.h"
#include "shell/MenuTable.h"
#include "core/Text.h"
#include "favorites/FavoritesFolder.h"
#include "gtk/MenuItemAction.h"
#include "gtk/Twips.h"
#include "sqlite/HistoryClearing.h"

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

const char* kCss = R"css(
  .kst-toolbar button { padding: 0 2px; min-height: 0; min-width: 0; }
  .kst-toolbar button.image-button, .kst-toolbar button.image-button:not(.text-button) {
    padding: 0; border-width: 1px; min-height: 0; min-width: 0; }
  .kst-toolbar button label { font-size: 7.5pt; margin: 0; padding: 0; min-height: 0; }
  .kst-toolbar button image { margin: 0; padding: 0; min-height: 0; min-width: 0; }
  .kst-toolbar entry { min-height: 0; padding: 0 2px; font-size: 8pt; }
  .kst-toolbar entry.kst-grey { background: #d4d0c8; }
  .kst-toolbar entry.kst-banner { background: #ff0000; color: #ffffff; font-weight: bold; }
  .kst-toolbar radiobutton { padding: 0; min-height: 0; font-size: 7.5pt; }
  .kst-toolbar radiobutton radio { margin-right: 2px; margin-left: 0; min-width: 11px; min-height: 11px; }
  .kst-toolbar .kst-progress-text { font-family: Tahoma, sans-serif; font-size: 8.25pt; }
  .kst-toolbar progressbar { min-width: 0; }
  .kst-toolbar progressbar trough { min-width: 0; }
  .kst-toolbar progressbar trough { min-height: 21px; border-radius: 0; }
  .kst-toolbar progressbar progress { min-height: 21px; min-width: 0; border-radius: 0; }
  .kst-toolbar combobox entry { padding-top: 0; padding-bottom: 0; }
  .kst-toolbar combobox button { padding: 0 2px; min-height: 0; }
  .kst-toolbar combobox { -GtkComboBox-appears-as-list: 1; }
  .kst-toolbar notebook tab { padding: 1px 8px; min-height: 0; }
  .kst-toolbar notebook header { padding: 0; }
  .kst-dialog button { padding: 0 2px; min-height: 0; min-width: 0; }
)css";

}  // namespace

MainWindowGtk::MainWindowGtk(const std::filesystem::path& appFolder, WebKitOptions options) : appFolder_(appFolder) {
  set_title(kInitialWindowCaption);
  set_icon_name("web-browser");
  set_default_size(Px(11940), Px(8505));

  log_ = std::make_unique<ErrorLog>(appFolder / "Errores.Log", clock_, [this] {
    PageInfo page;
    if (!views_) return page;
    WebView& v = (*views_)[state_.tabs.ActiveIndex()];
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
  vbox_.pack_start(pageArea_, Gtk::PACK_EXPAND_WIDGET);
  pageArea_.add(controls_);
  controls_.get_style_context()->add_class("kst-toolbar");

  BuildControls();
  BuildMenus();
  BuildWindowPopup();

  // What the engine fails at outside any handler goes to the error log too.
  if (!options.logError) options.logError = [this](const std::string& line) { log_->LogError(line); };
  views_ = CreateWebKitViewSet(pageArea_.gobj(), router_, kMaxTabs, options);
  toolLauncher_ = std::make_unique<GtkToolWindowLauncher>(tools_, state_, loop_, [this] {
    return ToolWindowServices{*this, *views_, state_.tabs, input_, launcher_, *log_, appFolder_};
  });
  panes_ = std::make_unique<SidePanesGtk>(pageArea_);
  favoritesWidgets_ = std::make_unique<FavoritesWidgets>(FavoritesWidgets{
      panes_->tree(), panes_->historyList(), panes_->favoritesPane(), panes_->historyPane(), favoritesDialogs_});
  finder_ = std::make_unique<WebKitFinder>(*views_);
  engine_ = std::make_unique<WebKitBrowsingEngine>(*views_);
  downloadEngine_ = std::make_unique<WebKitDownloads>(views_.get());
  downloads_ =
      std::make_unique<DownloadParts>(DownloadParts{*downloadEngine_, downloadsWindow_, DesktopDownloadFolder});
  // Above the views: added after them, and their restacking keeps to themselves.
  pageArea_.add_overlay(findBar_.widget());
  browser_ = std::make_unique<Browser>(
      BrowserParts{*this,
                   address_,
                   strip_,
                   *views_,
                   loadTime_,
                   statusBox_,
                   progress_,
                   popupBanner_,
                   bannerTimer_,
                   messages_,
                   input_,
                   loop_,
                   clipboard_,
                   launcher_,
                   tools_,
                   menuImages_,
                   *historyAddresses_,
                   history_.get(),
                   clock_,
                   *log_,
                   files_,
                   focusedText_,
                   dialogs_,
                   findBar_,
                   *finder_,
                   *engine_,
                   toolLauncher_.get(),
                   favoritesWidgets_.get(),
                   downloads_.get(),
                   &sessionTimer_,
                   &zoomLevel_,
                   &blockedPopupsWindow_},
      state_,
      BrowserConfig{appFolder / "Opciones.Kst", build::kContactEmail, build::kSearchHost,
                    [this] { return englishOption_.get_active(); },
                    ProgramVersion{build::kVersionMajor, build::kVersionMinor, build::kVersionRevision},
                    [this] {
                      // What the store still had queued is written first, then cleared with the rest.
                      history_->Flush(std::chrono::seconds(2));
                      return ClearVisitedPages(HistoryFilePath(DataHome()));
                    },
                    [] { return LocateFavoritesFolder(DataHome()); },
                    [] {
                      // The favorites folder cannot be had: the program ends here, nothing saved.
                      std::fflush(nullptr);
                      std::_Exit(EXIT_FAILURE);
                    }});
  router_.target = &browser_->viewEvents();
  findBar_.SetEvents(&browser_->findInPage());
  keys_ =
      std::make_unique<BrowserKeysGtk>(BrowserKeysParts{*this, menuBar_, controls_, *views_, commands(), state_.tabs});
  WireSidePanes();

  // Every item and button runs its command through the registry, and is sensitive exactly while
  // the command has a handler.
  for (const auto& [id, widget] : commandWidgets_) UpdateSensitivity(id);
  commandsSubscription_ = commands().OnHandlerChanged([this](CommandId id, bool) { UpdateSensitivity(id); });

  strip_.Attach(state_.tabs);
  strip_.onClick = [this](int position) { browser_->tabs().OnTabClicked(position); };
  strip_.onMouseDown = [this](int button, int x, int y) { browser_->tabCommands().OnStripMouseDown(button, x, y); };
  browser_->tabCommands().showWindowMenu = [this](int, int) { windowPopup_.popup_at_pointer(nullptr); };
  bannerTimer_.onTick = [this] { browser_->newWindows().OnBannerTimer(); };
  sessionTimer_.onTick = [this] {
    if (auto* session = browser_->session()) session->OnTimer();
  };
  WireTextBoxes();

  connections_.push_back(
      pageArea_.signal_size_allocate().connect([this](Gtk::Allocation&) { OnPageAreaAllocated(); }, true));
  // The first time the window is shown counts as its first activation even where no window
  // manager hands out focus; later activations do nothing anyway.
  connections_.push_back(signal_map_event().connect(
      [this](GdkEventAny*) {
        activateIdle_.disconnect();
        activateIdle_ = Glib::signal_idle().connect([this] {
          browser_->mainWindow().OnActivated();
          return false;
        });
        return false;
      },
      true));
  connections_.push_back(property_is_active().signal_changed().connect([this] {
    if (property_is_active().get_value()) browser_->mainWindow().OnActivated();
  }));
}

MainWindowGtk::~MainWindowGtk() { TearDown(); }

void MainWindowGtk::TearDown() {
  // Everything that can call into the logic is cut first: the notebook, the views and the timers
  // still raise signals while they are torn down, and none of them may reach a handler that is gone.
  for (auto& c : connections_) c.disconnect();
  connections_.clear();
  keys_.reset();
  for (auto* c : {&resizeIdle_, &activateIdle_, &typingIdle_}) c->disconnect();
  commandsSubscription_.Reset();
  strip_.Detach();
  address_.onClick = nullptr;
  bannerTimer_.SetEnabled(false);
  bannerTimer_.onTick = nullptr;
  router_.target = nullptr;
  router_.onDocumentComplete = nullptr;
  if (panes_) {
    panes_->tree().onNodeClick = nullptr;
    panes_->historyList().onDoubleClick = nullptr;
  }
  findBar_.SetEvents(nullptr);
  tools_.CloseAll();
  if (history_) history_->Flush(std::chrono::seconds(2));
}

template <class W>
W& MainWindowGtk::Place(W& widget, int left, int top, int width, int height) {
  // An entry asks for room for a number of characters; the designed size decides here.
  if constexpr (std::is_base_of_v<Gtk::Entry, W>) widget.set_width_chars(1);
  widget.set_size_request(Px(width), Px(height));
  controls_.put(widget, Px(left), Px(top));
  return widget;
}

void MainWindowGtk::Dispatch(Gtk::Widget& widget, CommandId id) { commandWidgets_.emplace(id, &widget); }

void MainWindowGtk::UpdateSensitivity(CommandId id) {
  if (!browser_) return;
  const bool has = commands().Has(id);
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
  button.signal_clicked().connect([this, id] {
    if (browser_) commands().Run(id);
  });
  Dispatch(button, id);
  button.set_sensitive(false);
  return Place(button, b.left, b.top, b.width, b.height);
}

void MainWindowGtk::BuildControls() {
  for (const ToolbarButton& b : ToolbarTable()) MakeToolbarButton(b);

  Place(searchEntry_, 5010, 30, 2625, 270);
  spanishOption_.set_label("Español");
  englishOption_.set_label("Ingles");
  englishOption_.join_group(spanishOption_);
  spanishOption_.set_active(true);
  Place(spanishOption_, 8370, 30, 855, 255);
  Place(englishOption_, 9240, 30, 735, 255);
  loadTimeEntry_.set_editable(false);
  loadTimeEntry_.set_alignment(0.5);
  loadTimeEntry_.set_text("Text1");
  loadTimeEntry_.get_style_context()->add_class("kst-grey");
  Place(loadTimeEntry_, 9990, 30, 1245, 270);
  statusEntry_.set_editable(false);
  statusEntry_.set_text("Kestrun - Browser");
  statusEntry_.get_style_context()->add_class("kst-grey");
  Place(statusEntry_, 5010, 300, 6225, 270);
  popupBannerEntry_.set_editable(false);
  popupBannerEntry_.set_alignment(0.5);
  popupBannerEntry_.set_text("¡ Publicidad bloqueada !");
  popupBannerEntry_.get_style_context()->add_class("kst-banner");
  popupBannerEntry_.set_no_show_all(true);
  Place(popupBannerEntry_, 5010, 300, 6225, 285);
  // A click on the banner lists the windows the page was refused.
  popupBannerEntry_.set_tooltip_text("Pulse para ver las ventanas bloqueadas");
  connections_.push_back(popupBannerEntry_.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        if (browser_) commands().Run(CommandId::ShowBlockedPopups);
        return true;
      },
      false));

  // Address row.
  addressCombo_.get_entry()->set_text(kInitialUrlText);
  addressCombo_.get_entry()->set_width_chars(1);
  Place(addressCombo_, 0, 570, 9555, 330);
  progressBar_.set_text("0 %");
  progressBar_.set_fraction(0);
  progressBar_.set_valign(Gtk::ALIGN_FILL);
  progressText_.set_text("0 %");
  progressText_.get_style_context()->add_class("kst-progress-text");
  progressBox_.add(progressBar_);
  progressBox_.add_overlay(progressText_);
  progressBox_.set_overlay_pass_through(progressText_, true);
  Place(progressBox_, 9870, 570, 1575, 345);

  // Tab row: the strip shows the tab model's tabs once it is attached.
  tabNotebook_.set_show_border(false);
  tabNotebook_.set_scrollable(true);
  Place(tabNotebook_, 0, 960, 4305, 345);
  // Below the progress box's right end, in the tab row (above the strip); shown only while a page is zoomed.
  zoomLabel_.set_xalign(1);
  zoomLabel_.get_style_context()->add_class("kst-progress-text");
  zoomLabel_.set_no_show_all(true);
  Place(zoomLabel_, 10545, 990, 900, 255);
}

// The character code a key press carries, as the address bar and search box count them: a control
// code (Enter 13, Backspace 8, Ctrl+letter 1 to 26), or the character itself. Keys that type
// nothing (arrows, function keys, Alt combinations, dead keys) carry none: -1.
static int CharacterCode(const GdkEventKey* e) {
  if (e->state & GDK_MOD1_MASK) return -1;
  switch (e->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return 13;
    case GDK_KEY_BackSpace:
      return 8;
    case GDK_KEY_Escape:
      return 27;
    case GDK_KEY_Tab:
      return 9;
    default:
      break;
  }
  if (e->state & GDK_CONTROL_MASK) {
    guint lower = gdk_keyval_to_lower(e->keyval);
    if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) return static_cast<int>(lower - GDK_KEY_a + 1);
    return -1;
  }
  gunichar u = gdk_keyval_to_unicode(e->keyval);
  return u == 0 ? -1 : static_cast<int>(u);
}

void MainWindowGtk::WireTextBoxes() {
  // The address bar. Typed text reaches completion as the entry's input method commits it (dead
  // keys, compose sequences, input methods): the key press only notes the state before the key,
  // and the insertion the key causes is replaced by what completion makes of it.
  Gtk::Entry& entry = *addressCombo_.get_entry();
  struct Typing {
    bool active = false;  // a key that types is being handled
    bool applying = false;
    std::string text;
    int selStart = 0, selLength = 0;
    // What completion left, put back after the entry moves its caret behind the insertion.
    bool reapply = false;
    int finalStart = 0, finalLength = 0;
  };
  auto typing = std::make_shared<Typing>();
  connections_.push_back(entry.signal_key_press_event().connect(
      [this, typing](GdkEventKey* e) {
        const int code = CharacterCode(e);
        if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) browser_->addressBar().OnKeyDown(13);
        if (code >= 0 && AddressBar::LeftToTheWidget(code)) {
          browser_->addressBar().OnKeyPress(code, "");  // left to the entry itself
          return false;
        }
        if (e->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return false;
        typing->active = true;
        typing->text = address_.Text();
        typing->selStart = address_.SelStart();
        typing->selLength = address_.SelLength();
        // Over before the next event is taken: the key's insertion, if any, happens within it.
        typingIdle_.disconnect();
        typingIdle_ = Glib::signal_idle().connect(
            [this, typing] {
              typing->active = false;
              if (std::exchange(typing->reapply, false)) address_.SetSelection(typing->finalStart, typing->finalLength);
              return false;
            },
            Glib::PRIORITY_HIGH);
        return false;
      },
      false));
  connections_.push_back(entry.signal_insert_text().connect(
      [this, typing, &entry](const Glib::ustring& inserted, int*) {
        if (!typing->active || typing->applying) return;
        g_signal_stop_emission_by_name(entry.gobj(), "insert-text");
        typing->applying = true;
        // The state before the key (the entry may have removed its selection already).
        address_.SetText(typing->text);
        address_.SetSelection(typing->selStart, typing->selLength);
        for (gunichar c : inserted) {
          char buf[8];
          const int n = g_unichar_to_utf8(c, buf);
          browser_->addressBar().OnKeyPress(static_cast<int>(c), std::string(buf, static_cast<std::size_t>(n)));
        }
        typing->text = address_.Text();
        typing->selStart = typing->finalStart = address_.SelStart();
        typing->selLength = typing->finalLength = address_.SelLength();
        typing->reapply = true;
        typing->applying = false;
      },
      false));
  connections_.push_back(entry.signal_key_release_event().connect(
      [this](GdkEventKey*) {
        browser_->addressBar().OnKeyUp();
        return false;
      },
      false));
  // Whatever the person changes in the text (typing, deleting, pasting) is theirs from now on.
  connections_.push_back(entry.signal_changed().connect([this] {
    if (!address_.ProgramIsWriting()) browser_->addressBar().OnEditedByPerson();
  }));
  address_.onClick = [this] { browser_->addressBar().OnListPick(); };
  // The keyboard in the bar and a selection the person makes there keep page events off its text.
  connections_.push_back(entry.signal_focus_in_event().connect(
      [this](GdkEventFocus*) {
        browser_->addressBar().OnFocusChanged(true);
        return false;
      },
      false));
  connections_.push_back(entry.signal_focus_out_event().connect(
      [this, &entry](GdkEventFocus*) {
        // The window losing the keyboard to another program leaves it in the bar.
        auto* top = dynamic_cast<Gtk::Window*>(entry.get_toplevel());
        if (top && top->is_active()) browser_->addressBar().OnFocusChanged(false);
        return false;
      },
      false));
  connections_.push_back(entry.property_selection_bound().signal_changed().connect([this, &entry] {
    int from = 0, to = 0;
    if (!address_.ProgramIsWriting() && entry.get_selection_bounds(from, to))
      browser_->addressBar().OnSelectedByPerson();
  }));

  // The search box: its text escaped on every change; Enter searches.
  connections_.push_back(
      searchEntry_.signal_changed().connect([this] { browser_->searchBox().OnTextChanged(searchEntry_.get_text()); }));
  connections_.push_back(searchEntry_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        browser_->searchBox().OnKeyPress(CharacterCode(e), englishOption_.get_active());
        return false;
      },
      false));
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
    item->signal_activate().connect([this, id] {
      if (browser_) commands().Run(id);
    });
    Dispatch(*item, id);
    item->set_sensitive(false);
  }
  return item;
}

// An item's caption sits in a box beside its image, where GTK does not see its access key: the
// menu answers the key itself. One item with that key is chosen; several are gone through in turn.
void MainWindowGtk::WireAccessKeys(Gtk::Menu& menu) {
  menu.signal_key_press_event().connect(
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
      false);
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
    // The find bar also opens with the key every browser uses for it (not shown: the menu keeps its
    // designed shortcut column).
    if (e.id == CommandId::FindText)
      item->add_accelerator("activate", accel_, GDK_KEY_f, Gdk::CONTROL_MASK, Gtk::ACCEL_LOCKED);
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

void MainWindowGtk::WireSidePanes() {
  // The strips' "X" buttons run the toggles as the toolbar buttons do.
  connections_.push_back(panes_->favoritesPane().closeButton().signal_clicked().connect(
      [this] { commands().Run(CommandId::ToggleFavoritesPane); }));
  connections_.push_back(panes_->historyPane().closeButton().signal_clicked().connect(
      [this] { commands().Run(CommandId::ToggleHistoryPane); }));
  panes_->tree().onNodeClick = [this](int node) {
    if (auto* f = browser_->favorites()) f->OnNodeClick(node);
  };
  panes_->historyList().onDoubleClick = [this] {
    if (auto* h = browser_->historyList()) h->OnDoubleClick();
  };
}

void MainWindowGtk::LoadAndShow(const std::string& commandLine) {
  LoadHidden(commandLine);
  ShowMaximized();
}

void MainWindowGtk::LoadHidden(const std::string& commandLine) {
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
  browser_->mainWindow().Load(commandLine);
  if (auto* session = browser_->session()) session->Start();
  if (auto* favorites = browser_->favorites()) favorites->Fill();
}

void MainWindowGtk::ShowMaximized() {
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

Status MainWindowGtk::SetPageAreaWidth(int twips) {
  if (twips < 0) return StandardFailure(err::kInvalidPropertyValue, "PictureB");
  pageAreaWidth_ = twips;
  return {};
}

Status MainWindowGtk::SetPageAreaHeight(int twips) {
  if (twips < 0) return StandardFailure(err::kInvalidPropertyValue, "PictureB");
  pageAreaHeight_ = twips;
  return {};
}

void MainWindowGtk::OnPageAreaAllocated() {
  Gtk::Allocation a = pageArea_.get_allocation();
  if (a.get_width() == lastAllocW_ && a.get_height() == lastAllocH_) return;
  lastAllocW_ = a.get_width();
  lastAllocH_ = a.get_height();
  // Outside the allocation pass: the views' new sizes ask for another one.
  if (resizeIdle_.connected()) return;
  resizeIdle_ = Glib::signal_idle().connect([this] {
    // The container fills the window below the menu bar; the rule's window size adds back the
    // twips that frame, caption and menu bar took on the designed window.
    browser_->mainWindow().OnResized(Tw(lastAllocW_) + kMainFrameWidth, Tw(lastAllocH_) + kMainFrameHeight);
    return false;
  });
}

void MainWindowGtk::Close() {
  closing_ = true;
  if (auto* session = browser_->session()) session->Finish();
  tools_.CloseAll();
  downloadsWindow_.hide();
  hide();
  // The visits still queued reach the file before the program ends (bounded wait).
  history_->Flush(std::chrono::seconds(2));
}

bool MainWindowGtk::on_delete_event(GdkEventAny*) {
  // The title bar's close button ends the program the same way as the exit command.
  if (!closing_) browser_->mainWindow().ExitProgram();
  return true;
}

}  // namespace kst
