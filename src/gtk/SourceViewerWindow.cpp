#include "gtk/SourceViewerWindow.h"

#include "gtk/Twips.h"

namespace kst {

struct SourceViewerWindow::Core {
  struct Proxy final : SourceViewerView {
    SourceViewerWindow* window = nullptr;
    DetachedComboBox detached;
    ComboBox& SearchBox() override { return window ? window->SearchBox() : detached; }
    std::string SourceText() const override { return window ? window->SourceText() : std::string(); }
    void SetSourceText(const std::string& text) override {
      if (window) window->SetSourceText(text);
    }
    void SelectSourceText(int start, int length) override {
      if (window) window->SelectSourceText(start, length);
    }
    void FocusSourceText() override {
      if (window) window->FocusSourceText();
    }
    int ButtonHeight() const override { return window ? window->ButtonHeight() : 345; }
    void PlaceSourceText(int left, int top, int width, int height) override {
      if (window) window->PlaceSourceText(left, top, width, height);
    }
    Status Close() override { return window ? window->Close() : Status(); }
  };
  explicit Core(Gtk::Window& main)
      : messages([this, &main]() -> Gtk::Window* { return Owner(main); }),
        input([this, &main]() -> Gtk::Window* { return Owner(main); }) {}
  // The viewer's boxes, the frame question among them, stand over the viewer while it shows:
  // over the main window the window manager would raise that one and hide the viewer.
  Gtk::Window* Owner(Gtk::Window& main) { return view.window && view.window->get_visible() ? view.window : &main; }
  Proxy view;
  GtkMessageBox messages;
  GtkInputBox input;
  std::unique_ptr<SourceViewer> logic;
};

SourceViewer& SourceViewerWindow::logic() { return *core_->logic; }

SourceViewerWindow::SourceViewerWindow(const ToolWindowServices& s) : core_(std::make_shared<Core>(s.mainWindow)) {
  set_title(kSourceViewerCaption);
  set_icon_name("text-html");
  set_default_size(Px(8670), Px(6690));
  move(Px(3000), Px(570));
  add(layout_);

  sourceText_.set_wrap_mode(Gtk::WRAP_NONE);
  sourceScroll_.set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  sourceScroll_.add(sourceText_);
  sourceScroll_.set_size_request(Px(8565), Px(6255));
  layout_.put(sourceScroll_, Px(60), Px(390));
  layout_.show_all();

  core_->view.window = this;
  core_->logic = std::make_unique<SourceViewer>(
      core_->view, SourceViewerParts{s.views, s.tabs, core_->input, core_->messages, s.launcher, s.log, s.appFolder});
  // Each handler holds the logic for as long as it runs.
  auto run = [this](void (SourceViewer::*handler)()) {
    return [this, handler] {
      std::shared_ptr<Core> core = core_;
      ((*core->logic).*handler)();
    };
  };
  activation_ = std::make_unique<ToolActivation>(*this, run(&SourceViewer::OnActivated));
  toolbar_.Connect(run(&SourceViewer::OnRefresh), run(&SourceViewer::OnSearch), run(&SourceViewer::OnSearchEnter));
  resize_ = std::make_unique<ToolResize>(*this, layout_, [this](int width, int height, bool minimized) {
    core_->logic->OnResized(width, height, minimized);
  });
}

SourceViewerWindow::~SourceViewerWindow() {
  for (auto& c : connections_) c.disconnect();
  resize_.reset();
  toolbar_.Disconnect();
  activation_.reset();
  core_->view.window = nullptr;
}

std::string SourceViewerWindow::SourceText() const {
  return const_cast<Gtk::TextView&>(sourceText_).get_buffer()->get_text(true);
}

void SourceViewerWindow::SetSourceText(const std::string& text) {
  sourceText_.get_buffer()->set_text(GtkTextBox::Sanitized(text));
}

void SourceViewerWindow::SelectSourceText(int start, int length) {
  auto buffer = sourceText_.get_buffer();
  auto from = buffer->get_iter_at_offset(start);
  auto to = buffer->get_iter_at_offset(start + length);
  buffer->select_range(from, to);
  sourceText_.scroll_to(buffer->get_insert());
}

void SourceViewerWindow::FocusSourceText() { sourceText_.grab_focus(); }

void SourceViewerWindow::PlaceSourceText(int left, int top, int width, int height) {
  layout_.move(sourceScroll_, Px(left), Px(top));
  sourceScroll_.set_size_request(Px(width), Px(height));
}

Status SourceViewerWindow::Close() {
  // The tool-window set lets the window go once this signal is over.
  hide();
  return {};
}

}  // namespace kst
