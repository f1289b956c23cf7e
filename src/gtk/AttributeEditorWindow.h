// The attribute editor's window ("CambioValor"): its controls at their designed places; the logic
// the program connects to it decides everything else.
#pragma once

#include <gtkmm.h>

#include "contracts/AttributeEditorView.h"
#include "gtk/DesignedForm.h"
#include "gtk/GtkWidgets.h"

namespace kst {

// A one-line entry for values longer than an entry can hold (65,535 characters): it shows their
// beginning and an ellipsis, and still gives back the whole value while the person leaves it as it is.
class LongValueBox final : public TextBox {
 public:
  explicit LongValueBox(Gtk::Entry& entry) : entry_(entry) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetToolTip(const std::string& text) override { entry_.set_tooltip_text(GtkTextBox::Sanitized(text)); }
  void SetVisible(bool visible) override { entry_.set_visible(visible); }
  bool Visible() const override { return entry_.get_visible(); }
  void SetFocus() override { entry_.grab_focus(); }

 private:
  Gtk::Entry& entry_;
  std::string whole_;  // the value, when the entry shows only its beginning
  std::string shown_;  // what the entry was given then
};

class AttributeEditorWindow final : public Gtk::Window, public AttributeEditorView {
 public:
  explicit AttributeEditorWindow(Gtk::Window& owner);
  ~AttributeEditorWindow() override;

  // Its boxes, parented on the window.
  MessageBox& messages() { return messages_; }
  // From now on the buttons, the entries and the window's hiding reach `events`.
  void Connect(std::shared_ptr<AttributeEditorEvents> events);

  // AttributeEditorView
  TextBox& IdBox() override { return idBox_; }
  TextBox& AttributeBox() override { return attributeBox_; }
  TextBox& CurrentValueBox() override { return currentValueBox_; }
  TextBox& NewValueBox() override { return newValueBox_; }
  TextBox& ListIdBox() override { return listIdBox_; }
  void ShowWorking(const std::string& text) override;
  void HideWorking() override { workingLabel_.hide(); }
  void ClearFrames() override { frameList_.remove_all(); }
  int FrameCount() const override;
  void InsertFrame(int position, const std::string& text) override;
  int SelectedFrame() const override;
  void SelectFrame(int position) override { frameList_.set_active(position); }
  void ShowFrameBox(bool visible) override;
  void ClearAttributes() override { store_->clear(); }
  void AddAttributes(const std::vector<std::string>& labels) override;
  void Close() override { hide(); }

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(label); }
    Gtk::TreeModelColumn<Glib::ustring> label;
  };
  template <class W>
  // At its designed place in the window, or in the frame given (relative to the frame's edge).
  W& Place(W& widget, int left, int top, int width, int height, Gtk::Frame* frame = nullptr);
  Gtk::Label& MakeLabel(const char* text, int left, int top, int width, int height, Gtk::Frame* frame = nullptr);
  Gtk::Button& MakeButton(Gtk::Button& button, const char* caption, const char* tooltip, int left, int top, int width,
                          int height, Gtk::Frame* frame = nullptr);

  Gtk::Layout layout_;
  Gtk::Entry idEntry_, attributeEntry_, currentValueEntry_, newValueEntry_, listIdEntry_;
  Gtk::Button readButton_, refreshButton_, writeButton_, helpButton_, closeButton_, listButton_;
  Gtk::Frame frameBox_, attributesBox_;
  Gtk::Fixed frameArea_, attributesArea_;  // what each frame holds
  DesignedForm form_;
  Gtk::ComboBoxText frameList_;
  Gtk::Label workingLabel_;
  Gtk::ScrolledWindow attributesScroll_;
  Gtk::TreeView attributes_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  std::vector<std::unique_ptr<Gtk::Label>> labels_;

  GtkTextBox idBox_{idEntry_}, attributeBox_{attributeEntry_}, newValueBox_{newValueEntry_}, listIdBox_{listIdEntry_};
  LongValueBox currentValueBox_{currentValueEntry_};
  GtkMessageBox messages_{[this]() -> Gtk::Window* { return this; }};
  std::shared_ptr<AttributeEditorEvents> events_;
  std::vector<sigc::connection> connections_;
};

}  // namespace kst
