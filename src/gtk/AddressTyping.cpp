// What the person types in the address bar and the search box, as the window reports it: character
// codes as the classic boxes counted them, and the text the entry's input method commits.
#include <memory>
#include <utility>

#include "gtk/MainWindowGtk.h"

namespace kst {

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
        if (e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter) events_->OnAddressKeyDown(13);
        if (code >= 0 && events_->AddressKeyLeftToTheBox(code)) {
          events_->OnAddressKeyPress(code, "");  // left to the entry itself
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
          events_->OnAddressKeyPress(static_cast<int>(c), std::string(buf, static_cast<std::size_t>(n)));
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
        events_->OnAddressKeyUp();
        return false;
      },
      false));
  // Whatever the person changes in the text (typing, deleting, pasting) is theirs from now on.
  connections_.push_back(entry.signal_changed().connect([this] {
    if (!address_.ProgramIsWriting()) events_->OnAddressEditedByPerson();
  }));
  // The keyboard in the bar and a selection the person makes there keep page events off its text.
  connections_.push_back(entry.signal_focus_in_event().connect(
      [this](GdkEventFocus*) {
        events_->OnAddressFocusChanged(true);
        return false;
      },
      false));
  connections_.push_back(entry.signal_focus_out_event().connect(
      [this, &entry](GdkEventFocus*) {
        // The window losing the keyboard to another program leaves it in the bar.
        auto* top = dynamic_cast<Gtk::Window*>(entry.get_toplevel());
        if (top && top->is_active()) events_->OnAddressFocusChanged(false);
        return false;
      },
      false));
  connections_.push_back(entry.property_selection_bound().signal_changed().connect([this, &entry] {
    int from = 0, to = 0;
    if (!address_.ProgramIsWriting() && entry.get_selection_bounds(from, to)) events_->OnAddressSelectedByPerson();
  }));

  // The search box: its text escaped on every change; Enter searches.
  connections_.push_back(
      searchEntry_.signal_changed().connect([this] { events_->OnSearchTextChanged(searchEntry_.get_text()); }));
  connections_.push_back(searchEntry_.signal_key_press_event().connect(
      [this](GdkEventKey* e) {
        events_->OnSearchKeyPress(CharacterCode(e), englishOption_.get_active());
        return false;
      },
      false));
}

}  // namespace kst
