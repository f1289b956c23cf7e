/*
 * Implements the program's three modal dialogs as views over event objects. Each button or tab
 * change calls the matching event method, and the logic behind the events decides when a dialog
 * closes. ModalRun holds the shared run loop: it repeats the dialog's run until Close, and passes
 * Escape or the title bar's close to the view's cancel. The options dialog and about box place
 * widgets at designed positions through DesignedForm, then grow the form and size the window from
 * it just before running. The internet options dialog packs its widgets in a plain vertical box.
 * GtkModalDialogs asks its parent function for the owner window when each dialog is made.
 */
#include "gtk/GtkDialogs.h"

#include "gtk/DesignedForm.h"
#include "gtk/GtkWidgets.h"
#include "core/Twips.h"

namespace kst {

namespace {

// Every text from the logic passes through this before it reaches a widget.
Glib::ustring Safe(const std::string& s) { return GtkTextBox::Sanitized(s); }

// The dialogs were designed for a smaller font: their entries are drawn as compact as their buttons.
void StyleDialogs() {
  // The static initializer runs once per process, so the provider is added to the default screen
  // only for the first dialog. It styles only the entries inside widgets that carry the kst-dialog
  // class.
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(".kst-dialog entry { min-height: 0; padding-top: 2px; padding-bottom: 2px; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)styled;
}

// Options dialog with three tabs. Tab numbers crossing the interface start at 1, so tab 2 is
// notebook page 1.
class GtkOptionsDialog final : public OptionsDialogView {
 public:
  GtkOptionsDialog(OptionsDialogEvents& events, Gtk::Window* parent)
      : events_(events), dialog_("Opciones - Kestrun Browser", true), run_(dialog_, parent) {
    dialog_.set_icon_name("preferences-system");
    StyleDialogs();
    dialog_.set_position(Gtk::WIN_POS_CENTER);
    auto* area = dialog_.get_content_area();
    area->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);
    // Drawn as small as designed (the window's style sheet).
    fixed_.get_style_context()->add_class("kst-dialog");

    // Tab 1: the start page.
    startFrame_.set_label("Pagina de Inicio.");
    startFrame_.add(startFixed_);
    // A one-character requested width keeps the entry's natural width small, leaving its width to
    // the placement below.
    startPage_.set_width_chars(1);
    form_.Put(startFixed_, startPage_, 60, 300, 4065, 435);
    useCurrent_.set_label("_Usar actual como página de inicio");
    useCurrent_.set_use_underline(true);
    form_.Put(startFixed_, useCurrent_, 330, 1260, 3405, 495);
    // Tab 2: the error log.
    logFrame_.set_label("Ver fichero Log de errores");
    logFrame_.add(logFixed_);
    viewLog_.set_label("Ver Log de errores");
    form_.Put(logFixed_, viewLog_, 1110, 270, 1635, 495);
    pleaseReport_.set_text("Por favor comunica los errores enviandolos por e-mail a:");
    pleaseReport_.set_line_wrap(true);
    pleaseReport_.set_justify(Gtk::JUSTIFY_CENTER);
    form_.Put(logFixed_, pleaseReport_, 690, 1110, 2565, 495);
    email_.set_justify(Gtk::JUSTIFY_CENTER);
    email_.set_selectable(true);
    email_.override_color(Gdk::RGBA("#8080FF"));
    email_.override_font(Pango::FontDescription("12"));
    form_.Put(logFixed_, email_, 660, 1620, 2565, 495);
    // Tab 3: popups.
    popupFrame_.set_label("Popups ");
    popupFrame_.add(popupFixed_);
    // Its caption changes with each click: it wraps inside the designed button, as the designed one did.
    popupCaption_.set_line_wrap(true);
    popupCaption_.set_justify(Gtk::JUSTIFY_CENTER);
    popupCaption_.set_max_width_chars(1);
    popupToggle_.add(popupCaption_);
    form_.Put(popupFixed_, popupToggle_, 420, 750, 3285, 585);

    tabs_.append_page(startFrame_, "Página de Inicio");
    tabs_.append_page(logFrame_, "Errores");
    tabs_.append_page(popupFrame_, "Popups");
    form_.Put(fixed_, tabs_, 30, 60, 4335, 3165);
    accept_.set_label("Aceptar");
    cancel_.set_label("Cancelar");
    form_.Put(fixed_, accept_, 2490, 3420, 915, 315);
    form_.Put(fixed_, cancel_, 3450, 3420, 915, 315);

    // Notebook pages count from 0 and the events count from 1, so a click on "Errores" sends 2.
    // Switches made by ShowPage are silenced through quiet_.
    tabs_.signal_switch_page().connect([this](Gtk::Widget*, guint page) {
      if (quiet_ == 0) events_.OnTabSelected(static_cast<int>(page) + 1);
    });
    useCurrent_.signal_clicked().connect([this] { events_.OnUseCurrentPage(); });
    popupToggle_.signal_clicked().connect([this] { events_.OnPopupToggle(); });
    viewLog_.signal_clicked().connect([this] { events_.OnViewLog(); });
    accept_.signal_clicked().connect([this] { events_.OnAccept(); });
    cancel_.signal_clicked().connect([this] { events_.OnCancel(); });
  }

  std::string StartPageText() const override { return startPage_.get_text(); }
  void SetStartPageText(const std::string& text) override { startPage_.set_text(Safe(text)); }
  void SetPopupButtonCaption(const std::string& caption) override { popupCaption_.set_text(Safe(caption)); }
  void SetContactEmail(const std::string& email) override { email_.set_text(Safe(email)); }
  // quiet_ is raised around the switch so the handler sends no OnTabSelected; ShowPage(1) shows
  // notebook page 0.
  void ShowPage(int tab) override {
    ++quiet_;
    tabs_.set_current_page(tab - 1);
    --quiet_;
  }
  void RunModal() override {
    // Grown as a whole where the theme's font needs more room than designed, measured with the
    // texts the load put in.
    fixed_.show_all();
    form_.Grow();
    dialog_.set_default_size(form_.Scaled(4605), form_.Scaled(3765));
    dialog_.show_all();
    // Blocks here until Close. Escape or the title bar calls OnCancel, and if that does not close
    // the dialog while it is still shown, the dialog runs again.
    run_.Run([this] { events_.OnCancel(); });
  }
  void Close() override { run_.Close(); }

 private:
  // Held by reference, so the events object must outlive this view.
  OptionsDialogEvents& events_;
  Gtk::Dialog dialog_;
  ModalRun run_;
  Gtk::Fixed fixed_, startFixed_, logFixed_, popupFixed_;
  Gtk::Notebook tabs_;
  Gtk::Frame startFrame_, logFrame_, popupFrame_;
  Gtk::Entry startPage_;
  Gtk::Button useCurrent_, viewLog_, popupToggle_, accept_, cancel_;
  Gtk::Label pleaseReport_, email_, popupCaption_;
  DesignedForm form_;
  // Above zero while ShowPage is changing the tab.
  int quiet_ = 0;
};

// About box: the designed layout is on the first page and the scrolling keys list on the second.
class GtkAboutBox final : public AboutBoxView {
 public:
  GtkAboutBox(AboutBoxEvents& events, Gtk::Window* parent) : events_(events), dialog_("", true), run_(dialog_, parent) {
    dialog_.set_resizable(false);
    dialog_.set_skip_taskbar_hint(true);
    dialog_.set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    dialog_.set_icon_name("web-browser");
    StyleDialogs();
    // The designed box is the first page; the keys every browser has, the second.
    dialog_.get_content_area()->pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
    pages_.append_page(fixed_, "General");
    pages_.append_page(keysScroll_, "Teclas");
    // The list scrolls inside the designed box's size rather than widening the box.
    keysScroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    keysScroll_.add(keysGrid_);
    keysGrid_.set_row_spacing(2);
    keysGrid_.set_column_spacing(12);
    keysGrid_.set_border_width(8);
    fixed_.get_style_context()->add_class("kst-dialog");
    icon_.set_from_icon_name("web-browser", Gtk::ICON_SIZE_DIALOG);
    icon_.set_pixel_size(32);  // the designed picture box holds 36 pixels
    form_.Put(fixed_, icon_, 240, 240, 540, 540);
    title_.set_xalign(0);
    title_.override_font(Pango::FontDescription("Bold 12"));
    form_.Put(fixed_, title_, 1050, 240, 3885, 480);
    version_.set_xalign(0);
    form_.Put(fixed_, version_, 1050, 780, 3885, 225);
    description_.set_xalign(0);
    description_.set_yalign(0);
    description_.set_line_wrap(true);
    form_.Put(fixed_, description_, 1050, 1125, 3885, 720);
    form_.Put(fixed_, separator_, 105, 1980, 5610, 30);
    disclaimer_.set_xalign(0);
    disclaimer_.set_yalign(0);
    disclaimer_.set_line_wrap(true);
    disclaimer_.override_font(Pango::FontDescription("7"));
    form_.Put(fixed_, disclaimer_, 240, 2145, 3870, 2295);
    ok_.set_label("Aceptar");
    sysInfo_.set_label("_Info. del sistema...");
    sysInfo_.set_use_underline(true);
    form_.Put(fixed_, ok_, 4350, 3645, 1500, 345);
    form_.Put(fixed_, sysInfo_, 4350, 4095, 1485, 345);
    ok_.set_can_default(true);
    ok_.signal_clicked().connect([this] { events_.OnOk(); });
    sysInfo_.signal_clicked().connect([this] { events_.OnSystemInfo(); });
  }
  void SetCaption(const std::string& caption) override { dialog_.set_title(Safe(caption)); }
  void SetTitle(const std::string& title) override { title_.set_text(Safe(title)); }
  void SetVersion(const std::string& version) override { version_.set_text(Safe(version)); }
  void SetDescription(const std::string& text) override { description_.set_text(Safe(text)); }
  void SetDisclaimer(const std::string& text) override { disclaimer_.set_text(Safe(text)); }
  // Each pair becomes one grid row, with the shown keys in monospace on the left and the wrapped
  // description on the right. Rows are attached from 0 in the order given.
  void SetKeys(const std::vector<std::pair<std::string, std::string>>& keys) override {
    int row = 0;
    for (const auto& [shown, what] : keys) {
      auto* k = Gtk::make_managed<Gtk::Label>(Safe(shown));
      auto* w = Gtk::make_managed<Gtk::Label>(Safe(what));
      k->set_xalign(0);
      w->set_xalign(0);
      k->get_style_context()->add_class("monospace");
      w->set_line_wrap(true);
      w->set_max_width_chars(24);
      keysGrid_.attach(*k, 0, row);
      keysGrid_.attach(*w, 1, row++);
    }
  }
  void RunModal() override {
    // Grown as a whole where the theme's font needs more room than designed, measured with the
    // texts the load put in; the keys' list scrolls inside the same room.
    pages_.show_all();
    form_.Grow();
    // These scaled sizes follow the grown form, so Grow must come first.
    dialog_.set_default_size(form_.Scaled(5940), form_.Scaled(4455));
    keysScroll_.set_size_request(form_.Scaled(5940) - 8, form_.Scaled(4455) - 40);
    dialog_.show_all();
    // Enter presses the default button; Escape counts as it too.
    ok_.grab_default();
    ok_.grab_focus();
    // Escape and the title bar lead to OnOk here, the same event as the Aceptar button.
    run_.Run([this] { events_.OnOk(); });
  }
  void Close() override { run_.Close(); }

 private:
  AboutBoxEvents& events_;
  Gtk::Dialog dialog_;
  ModalRun run_;
  Gtk::Notebook pages_;
  Gtk::Fixed fixed_;
  Gtk::ScrolledWindow keysScroll_;
  Gtk::Grid keysGrid_;
  Gtk::Image icon_;
  Gtk::Label title_, version_, description_, disclaimer_;
  Gtk::Separator separator_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button ok_, sysInfo_;
  DesignedForm form_;
};

// Internet options, laid out by packing rather than at designed positions. The logic reads and
// writes its values through the getters and setters, and its three buttons forward to the events.
class GtkInternetOptions final : public InternetOptionsView {
 public:
  GtkInternetOptions(InternetOptionsEvents& events, Gtk::Window* parent)
      : events_(events), dialog_("Opciones de Internet", true), run_(dialog_, parent) {
    dialog_.set_resizable(false);
    auto* box = dialog_.get_content_area();
    box->set_spacing(6);
    box->set_border_width(10);
    javaScript_.set_label("Ejecutar _JavaScript en las páginas");
    javaScript_.set_use_underline(true);
    images_.set_label("Mostrar las _imágenes");
    images_.set_use_underline(true);
    cookiesLabel_.set_text("Cookies:");
    cookiesLabel_.set_xalign(0);
    cookies_.append("Aceptar todas");
    cookies_.append("No aceptar las de otros sitios");
    cookies_.append("No aceptar ninguna");
    clear_.set_label("_Borrar datos de navegación...");
    clear_.set_use_underline(true);
    clearNote_.set_text("Borra la caché, las cookies y el historial.");
    clearNote_.set_xalign(0);
    buttons_.set_layout(Gtk::BUTTONBOX_END);
    buttons_.set_spacing(6);
    accept_.set_label("Aceptar");
    cancel_.set_label("Cancelar");
    buttons_.pack_start(accept_);
    buttons_.pack_start(cancel_);
    // The widgets are packed top to bottom in this order, each at its natural height.
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&javaScript_, &images_, &cookiesLabel_, &cookies_,
                                                              &clear_, &clearNote_, &buttons_})
      box->pack_start(*w, Gtk::PACK_SHRINK);
    clear_.signal_clicked().connect([this] { events_.OnClearBrowsingData(); });
    accept_.signal_clicked().connect([this] { events_.OnAccept(); });
    cancel_.signal_clicked().connect([this] { events_.OnCancel(); });
  }
  bool JavaScript() const override { return javaScript_.get_active(); }
  void SetJavaScript(bool on) override { javaScript_.set_active(on); }
  bool Images() const override { return images_.get_active(); }
  void SetImages(bool on) override { images_.set_active(on); }
  // The policy is the combo's row number in the order appended above: 0 is "Aceptar todas" and 2
  // is "No aceptar ninguna". It is -1 when no row is active.
  int CookiePolicy() const override { return cookies_.get_active_row_number(); }
  void SetCookiePolicy(int policy) override { cookies_.set_active(policy); }
  void RunModal() override {
    dialog_.show_all();
    run_.Run([this] { events_.OnCancel(); });
  }
  void Close() override { run_.Close(); }

 private:
  InternetOptionsEvents& events_;
  Gtk::Dialog dialog_;
  ModalRun run_;
  Gtk::CheckButton javaScript_, images_;
  Gtk::Label cookiesLabel_, clearNote_;
  Gtk::ComboBoxText cookies_;
  Gtk::Button clear_, accept_, cancel_;
  Gtk::ButtonBox buttons_;
};

}  // namespace

// The dialog is made transient only for a visible parent, and it is modal either way.
ModalRun::ModalRun(Gtk::Dialog& dialog, Gtk::Window* parent) : dialog_(dialog) {
  if (parent && parent->get_visible()) dialog_.set_transient_for(*parent);
  dialog_.set_modal(true);
}

// dialog_.run returns on every response. The loop ends when Close has been called, or when the
// dialog was hidden some other way; a delete response first gives `cancel` the chance to call
// Close. Any other response, with the dialog still shown and not closed, runs it again, so buttons
// that only fire events never end the run on their own.
void ModalRun::Run(const std::function<void()>& cancel) {
  // Reset so that a dialog closed once can be run again.
  closed_ = false;
  while (!closed_) {
    const int response = dialog_.run();
    // Escape and the title bar end the run without any of our buttons: the view's cancel decides.
    if (!closed_ && response == Gtk::RESPONSE_DELETE_EVENT) cancel();
    if (!closed_ && !dialog_.get_visible()) break;
  }
  // Reached on every way out, so the dialog is hidden after Close as well.
  dialog_.hide();
}

// Repeated calls do nothing. The first call sets closed_ before emitting the response, so Run sees
// the flag as soon as dialog_.run returns.
void ModalRun::Close() {
  if (closed_) return;
  closed_ = true;
  dialog_.response(Gtk::RESPONSE_CLOSE);
}

// parent_ is called when the dialog is made; an empty function or a null window gives a dialog
// without an owner.
std::unique_ptr<OptionsDialogView> GtkModalDialogs::CreateOptionsDialog(OptionsDialogEvents& events) {
  return std::make_unique<GtkOptionsDialog>(events, parent_ ? parent_() : nullptr);
}

std::unique_ptr<AboutBoxView> GtkModalDialogs::CreateAboutBox(AboutBoxEvents& events) {
  return std::make_unique<GtkAboutBox>(events, parent_ ? parent_() : nullptr);
}

std::unique_ptr<InternetOptionsView> GtkModalDialogs::CreateInternetOptions(InternetOptionsEvents& events) {
  return std::make_unique<GtkInternetOptions>(events, parent_ ? parent_() : nullptr);
}

}  // namespace kst
