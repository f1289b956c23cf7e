/*
 * Builds the attribute editor window from designed positions, placing each control through
 * DesignedForm either on the window's layout or inside one of its two frames. A style sheet
 * installed once for the whole screen gives the form its compact look. Connect then forwards
 * clicks, Enter in the entries and the window's hiding to the events object. LongValueBox lets the
 * current-value entry show the beginning of values too long for a GTK entry and still hand back
 * the whole value. Any text the window shows passes through GtkTextBox::Sanitized first.
 */
#include "gtk/AttributeEditorWindow.h"

#include "core/Text.h"

namespace kst {

namespace {

// Compact, as the form was designed for a smaller font; wherever a background is set, the text
// colour is set with it, so a dark theme leaves it readable.
const char* kEditorCss = R"css(
  .kst-editor entry { min-height: 0; padding-top: 0; padding-bottom: 0; }
  .kst-editor button { min-height: 0; min-width: 0; padding: 0 4px; }
  .kst-editor combobox button { padding: 0 4px; }
  .kst-editor .kst-editor-working { font-family: Arial, sans-serif; font-size: 12pt; background-color: #ffffe1;
                                    color: #000000; }
  .kst-editor .kst-editor-grey { background-color: rgb(224, 224, 224); background-image: none; color: #000000; }
  .kst-editor .kst-editor-value { background-color: @theme_bg_color; color: @theme_fg_color; }
  .kst-editor .kst-editor-list, .kst-editor .kst-editor-list * { background-color: #ffffff; color: #000000; }
)css";

// What a GTK 3 entry holds at most, in characters.
constexpr std::size_t kEntryCharacters = 65535;

}  // namespace

std::string LongValueBox::Text() const {
  std::string now = entry_.get_text();
  // The whole value comes back only while the entry holds exactly what it was given; after any
  // edit, the entry's own text is the value. An empty whole_ means the value fitted.
  if (!whole_.empty() && now == shown_) return whole_;
  return now;
}

void LongValueBox::SetText(const std::string& text) {
  const std::string clean = GtkTextBox::Sanitized(text);
  whole_.clear();
  shown_.clear();
  // A value of 65,534 characters is shown as it is. One of 65,535 shows its first 65,534 and the
  // ellipsis, which is 65,535 characters, the entry's limit.
  if (text::Length(clean) < kEntryCharacters) {
    entry_.set_text(clean);
    entry_.set_tooltip_text("");
    return;
  }
  shown_ = text::Left(clean, kEntryCharacters - 1) + "…";
  whole_ = clean;
  entry_.set_text(shown_);
  // Read back from the entry, so that Text compares against what the entry actually holds.
  shown_ = entry_.get_text();
  entry_.set_tooltip_text("El valor tiene " + std::to_string(text::Length(clean)) +
                          " caracteres; se muestran los primeros.");
}

template <class W>
W& AttributeEditorWindow::Place(W& widget, int left, int top, int width, int height, Gtk::Frame* frame) {
  // A one-character width request, so that an entry's natural width does not push it past its
  // designed width.
  if constexpr (std::is_base_of_v<Gtk::Entry, W>) widget.set_width_chars(1);
  // Inside a frame, frameBox_ places into frameArea_ and any other frame into attributesArea_,
  // with coordinates taken from the frame's edge.
  if (frame)
    form_.PutInFrame(*frame, frame == &frameBox_ ? frameArea_ : attributesArea_, widget, left, top, width, height);
  else
    form_.Put(layout_, widget, left, top, width, height);
  return widget;
}

Gtk::Label& AttributeEditorWindow::MakeLabel(const char* text, int left, int top, int width, int height,
                                             Gtk::Frame* frame) {
  // Each label is held by its own unique_ptr, so its address stays valid as labels_ grows.
  auto& label = *labels_.emplace_back(std::make_unique<Gtk::Label>(text));
  label.set_xalign(0);
  return Place(label, left, top, width, height, frame);
}

Gtk::Button& AttributeEditorWindow::MakeButton(Gtk::Button& button, const char* caption, const char* tooltip, int left,
                                               int top, int width, int height, Gtk::Frame* frame) {
  button.set_label(caption);
  // An underscore in the caption marks the mnemonic: "_Buscar" answers to Alt+B.
  button.set_use_underline(true);
  if (tooltip) button.set_tooltip_text(tooltip);
  return Place(button, left, top, width, height, frame);
}

AttributeEditorWindow::AttributeEditorWindow(Gtk::Window& owner) {
  set_title(kAttributeEditorCaption);
  set_icon_name("document-properties");
  set_transient_for(owner);
  set_position(Gtk::WIN_POS_CENTER_ON_PARENT);

  // For the whole screen, once: the compact rules reach inside the entries, buttons and lists.
  static const bool styled = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kEditorCss);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return true;
  }();
  (void)styled;
  auto style = [](Gtk::Widget& w, const char* cls) { w.get_style_context()->add_class(cls); };

  add(layout_);
  layout_.get_style_context()->add_class("kst-editor");

  // Positions and sizes are in the form's design units, which form_ scales.
  MakeLabel("Nombre:", 90, 120, 735, 225);
  Place(idEntry_, 1170, 90, 2325, 285);
  MakeLabel("Propiedad:", 90, 480, 795, 225);
  Place(attributeEntry_, 1170, 450, 2325, 285);
  MakeLabel("Valor en Web:", 90, 840, 1035, 225).set_xalign(0.5);
  style(currentValueEntry_, "kst-editor-value");
  Place(currentValueEntry_, 1170, 810, 4035, 285);
  MakeLabel("Nuevo Valor:", 90, 1200, 975, 225);
  Place(newValueEntry_, 1170, 1170, 4035, 285);
  MakeButton(readButton_, "_Buscar", nullptr, 3540, 150, 915, 555);
  MakeButton(refreshButton_, "_Refrescar", "Refrescar Frames", 4500, 150, 825, 555);
  // The boxes hold what lies inside them, so they are drawn beneath it; they come in the window's
  // order of reading (and of the accessibility bus) where they are designed.
  frameBox_.set_label("Seleccione un Frame:");
  // The frame holds its area before it is placed, and its own controls are placed afterwards,
  // relative to it.
  frameBox_.add(frameArea_);
  Place(frameBox_, 60, 1590, 2505, 855);
  style(frameList_, "kst-editor-list");
  Place(frameList_, 120, 360, 2325, 315, &frameBox_);
  MakeButton(writeButton_, "_Aplicar", nullptr, 2610, 1680, 1275, 555);
  MakeButton(helpButton_, "A_yuda", "Ayuda", 3930, 1680, 645, 555);
  MakeButton(closeButton_, "_Salir", "Salir", 4620, 1680, 705, 555);
  workingLabel_.set_text(kReadingText);
  workingLabel_.set_xalign(0.5);
  style(workingLabel_, "kst-editor-working");
  Place(workingLabel_, 2610, 2280, 2655, 255);

  attributesBox_.set_label("Algunos atributos de un objeto y su valor");
  attributesBox_.add(attributesArea_);
  style(attributesBox_, "kst-editor-grey");
  Place(attributesBox_, 60, 2550, 5235, 2025);
  // A single text column with no header; AddAttributes fills it.
  store_ = Gtk::ListStore::create(columns_);
  attributes_.set_model(store_);
  attributes_.set_headers_visible(false);
  attributes_.append_column("", columns_.label);
  attributesScroll_.add(attributes_);
  Place(attributesScroll_, 60, 240, 3015, 1695, &attributesBox_);
  // The grey class goes on the returned label and button, so they match the grey frame behind
  // them.
  style(MakeLabel("Nombre:", 3180, 270, 735, 225, &attributesBox_), "kst-editor-grey");
  Place(listIdEntry_, 3150, 510, 1965, 285, &attributesBox_);
  style(MakeButton(listButton_, "Buscar _Objeto", nullptr, 3390, 1050, 1635, 765, &attributesBox_), "kst-editor-grey");

  show_all_children();
  // Grown as a whole where the theme's font needs more room than designed.
  form_.Grow();
  // The default size is the designed window size, scaled the same way as the controls.
  set_default_size(form_.Scaled(5370), form_.Scaled(4635));
  // The frame box, its list and the working label are shown at this point, but later show_all
  // calls leave them as ShowFrameBox, ShowWorking and HideWorking set them.
  frameBox_.set_no_show_all(true);
  frameList_.set_no_show_all(true);
  workingLabel_.set_no_show_all(true);
}

void AttributeEditorWindow::Connect(std::shared_ptr<AttributeEditorEvents> events) {
  events_ = std::move(events);
  using F = AttributeField;
  // The connections are kept so that the destructor can cut them before any widget goes.
  connections_.push_back(readButton_.signal_clicked().connect([this] { events_->OnRead(); }));
  connections_.push_back(writeButton_.signal_clicked().connect([this] { events_->OnWrite(); }));
  connections_.push_back(listButton_.signal_clicked().connect([this] { events_->OnListAttributes(); }));
  connections_.push_back(refreshButton_.signal_clicked().connect([this] { events_->OnRefresh(); }));
  connections_.push_back(helpButton_.signal_clicked().connect([this] { events_->OnHelp(); }));
  connections_.push_back(closeButton_.signal_clicked().connect([this] { events_->OnClose(); }));
  // Enter: typed text itself reaches the entries through their input method, untouched.
  connections_.push_back(idEntry_.signal_activate().connect([this] { events_->OnKeyDown(F::Id, 13); }));
  connections_.push_back(attributeEntry_.signal_activate().connect([this] { events_->OnKeyDown(F::Attribute, 13); }));
  connections_.push_back(newValueEntry_.signal_activate().connect([this] { events_->OnKeyDown(F::NewValue, 13); }));
  connections_.push_back(listIdEntry_.signal_activate().connect([this] { events_->OnKeyDown(F::ListId, 13); }));
  // Both Close and the window being closed hide it, so both reach OnClosed.
  connections_.push_back(signal_hide().connect([this] { events_->OnClosed(); }));
}

AttributeEditorWindow::~AttributeEditorWindow() {
  // Cutting the signals first means nothing fired during teardown reaches the logic; exchange
  // clears events_ so that it is told only here.
  for (auto& c : connections_) c.disconnect();
  // The logic goes before the widgets it shows in, its outline cleared.
  if (auto events = std::exchange(events_, nullptr)) events->OnClosed();
}

void AttributeEditorWindow::ShowWorking(const std::string& text) {
  workingLabel_.set_text(GtkTextBox::Sanitized(text));
  workingLabel_.show();
}

int AttributeEditorWindow::FrameCount() const {
  // get_model is not const, hence the cast; a list without a model counts as empty.
  auto model = const_cast<Gtk::ComboBoxText&>(frameList_).get_model();
  return model ? static_cast<int>(model->children().size()) : 0;
}

void AttributeEditorWindow::InsertFrame(int position, const std::string& text) {
  frameList_.insert(position, GtkTextBox::Sanitized(text));
}

// GTK gives -1 when no row is selected.
int AttributeEditorWindow::SelectedFrame() const { return frameList_.get_active_row_number(); }

void AttributeEditorWindow::ShowFrameBox(bool visible) {
  frameBox_.set_visible(visible);
  // The list is shown and hidden along with its frame, since it is excluded from show_all.
  frameList_.set_visible(visible);
}

void AttributeEditorWindow::AddAttributes(const std::vector<std::string>& labels) {
  // The view is detached while rows are appended and attached again afterwards. Rows add to those
  // already there; ClearAttributes empties the store.
  attributes_.unset_model();
  for (const auto& label : labels) (*store_->append())[columns_.label] = GtkTextBox::Sanitized(label);
  attributes_.set_model(store_);
}

}  // namespace kst
