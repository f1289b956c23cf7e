#include "app/ToolAssembly.h"

#include "gtk/GtkWidgets.h"
#include "webkit/WebKitElementOutline.h"

namespace kst {

namespace {

// The source viewer's logic and what it works through. The logic drives the window through a view
// that shows nothing once the window has gone: a handler that waits on the page or a box may see
// the window closed meanwhile, and then finishes there.
struct SourceViewerCore final : SourceViewerEvents {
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
  SourceViewerCore(SourceViewerWindow& shown, const ToolWindowServices& s)
      : messages([this, &main = s.mainWindow]() -> Gtk::Window* { return Owner(main); }),
        input([this, &main = s.mainWindow]() -> Gtk::Window* { return Owner(main); }) {
    view.window = &shown;
    logic = std::make_unique<SourceViewer>(
        view, SourceViewerParts{s.views, s.tabs, input, messages, s.launcher, s.log, s.appFolder, s.textWindows});
  }
  // The viewer's boxes, the frame question among them, stand over the viewer while it shows:
  // over the main window the window manager would raise that one and hide the viewer.
  Gtk::Window* Owner(Gtk::Window& main) { return view.window && view.window->get_visible() ? view.window : &main; }
  void OnActivated() override { logic->OnActivated(); }
  void OnRefresh() override { logic->OnRefresh(); }
  void OnSearch() override { logic->OnSearch(); }
  void OnSearchEnter() override { logic->OnSearchEnter(); }
  void OnResized(int width, int height, bool minimized) override { logic->OnResized(width, height, minimized); }
  void OnWindowGone() override { view.window = nullptr; }

  Proxy view;
  GtkMessageBox messages;
  GtkInputBox input;
  std::unique_ptr<SourceViewer> logic;
};

// The element tree's logic and what it works through, over a view that shows nothing once the
// window has gone (a handler that lets events run may see it closed meanwhile).
struct ObjectTreeCore final : ObjectTreeEvents {
  struct Proxy final : ObjectTreeView {
    ObjectTreeWindow* window = nullptr;
    DetachedComboBox detached;
    ComboBox& SearchBox() override { return window ? window->SearchBox() : detached; }
    void ShowLoadingNotice(bool visible) override {
      if (window) window->ShowLoadingNotice(visible);
    }
    void SetItems(std::shared_ptr<const TreeItems> items) override {
      if (window) window->SetItems(std::move(items));
    }
    void SelectItem(int index) override {
      if (window) window->SelectItem(index);
    }
    void FocusTree() override {
      if (window) window->FocusTree();
    }
    int ButtonHeight() const override { return window ? window->ButtonHeight() : 345; }
    void PlaceTree(int left, int top, int width, int height) override {
      if (window) window->PlaceTree(left, top, width, height);
    }
  };
  ObjectTreeCore(ObjectTreeWindow& shown, const ToolWindowServices& s)
      : messages([this, &main = s.mainWindow]() -> Gtk::Window* {
          return view.window && view.window->get_visible() ? view.window : &main;
        }) {
    view.window = &shown;
    logic = std::make_unique<ObjectTree>(view, ObjectTreeParts{s.views, s.tabs, messages, loop, &outline});
  }
  void OnActivated() override { logic->OnActivated(); }
  void OnRefresh() override { logic->OnRefresh(); }
  void OnSearch() override { logic->OnSearch(); }
  void OnSearchEnter() override { logic->OnSearchEnter(); }
  void OnResized(int width, int height, bool minimized) override { logic->OnResized(width, height, minimized); }
  void OnItemSelected(int item) override { logic->OnItemSelected(item); }
  void OnClosed() override { logic->OnClosed(); }
  void OnWindowGone() override {
    view.window = nullptr;
    logic->OnClosed();
  }

  Proxy view;
  GtkMessageBox messages;
  GtkEventLoop loop;
  WebKitElementOutline outline;
  std::unique_ptr<ObjectTree> logic;
};

// The events viewer's logic, over its window, which it goes with.
struct EventsViewerCore final : EventsViewerEvents {
  EventsViewerCore(EventsViewerWindow& window, const BrowserState& state) : logic(window, state, window.messages()) {}
  void OnRefresh() override { logic.OnRefresh(); }
  void OnSearch() override { logic.OnSearch(); }
  void OnSearchEntryChosen() override { logic.OnSearchEntryChosen(); }
  void OnSearchKeyDown(int keyCode) override { logic.OnSearchKeyDown(keyCode); }
  void OnResize(int width, int height, bool minimized) override { logic.OnResize(width, height, minimized); }
  void OnFollowChanged(bool on) override { logic.OnFollowChanged(on); }
  void OnUpdateDue() override { logic.OnUpdateDue(); }

  EventsViewer logic;
};

// The attribute editor's logic, over its window, which it goes with; the element it found is
// outlined in the page.
struct AttributeEditorCore final : AttributeEditorEvents {
  AttributeEditorCore(AttributeEditorWindow& window, WebViewSet& views, const BrowserState& state, EventLoop& loop)
      : logic(window, views, state, window.messages(), loop, &outline) {}
  void OnRead() override { logic.OnRead(); }
  void OnWrite() override { logic.OnWrite(); }
  void OnListAttributes() override { logic.OnListAttributes(); }
  void OnRefresh() override { logic.OnRefresh(); }
  void OnHelp() override { logic.OnHelp(); }
  void OnClose() override { logic.OnClose(); }
  void OnKeyDown(AttributeField field, int keyCode) override { logic.OnKeyDown(field, keyCode); }
  void OnClosed() override { logic.OnClosed(); }

  WebKitElementOutline outline;
  AttributeEditor logic;
};

}  // namespace

Tool<SourceViewerWindow, SourceViewer> MakeSourceViewer(const ToolWindowServices& services) {
  auto window = std::make_unique<SourceViewerWindow>();
  auto core = std::make_shared<SourceViewerCore>(*window, services);
  SourceViewer* logic = core->logic.get();
  window->Connect(std::move(core));
  return {std::move(window), logic};
}

Tool<ObjectTreeWindow, ObjectTree> MakeObjectTree(const ToolWindowServices& services) {
  auto window = std::make_unique<ObjectTreeWindow>();
  auto core = std::make_shared<ObjectTreeCore>(*window, services);
  ObjectTree* logic = core->logic.get();
  window->Connect(std::move(core));
  return {std::move(window), logic};
}

Tool<EventsViewerWindow, EventsViewer> MakeEventsViewer(const BrowserState& state) {
  auto window = std::make_unique<EventsViewerWindow>();
  auto core = std::make_shared<EventsViewerCore>(*window, state);
  EventsViewer* logic = &core->logic;
  window->Connect(std::move(core));
  logic->OnLoad();
  return {std::move(window), logic};
}

Tool<AttributeEditorWindow, AttributeEditor> MakeAttributeEditor(Gtk::Window& owner, WebViewSet& views,
                                                                 const BrowserState& state, EventLoop& loop) {
  auto window = std::make_unique<AttributeEditorWindow>(owner);
  auto core = std::make_shared<AttributeEditorCore>(*window, views, state, loop);
  AttributeEditor* logic = &core->logic;
  window->Connect(std::move(core));
  logic->OnLoad();
  return {std::move(window), logic};
}

void ToolLauncher::Show(ToolWindow window) {
  switch (window) {
    case ToolWindow::SourceViewer:
      // An open viewer only comes forward; its text is not read again.
      tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        auto viewer = MakeSourceViewer(services_());
        viewer.logic().OnLoad();
        // Its first activation would close it at once: it never appears.
        if (viewer.logic().closeOnActivate()) return nullptr;
        return std::move(viewer.window);
      });
      return;
    case ToolWindow::ObjectTree: {
      Gtk::Window* shown = tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        auto tree = MakeObjectTree(services_());
        tree.logic().OnLoad();
        return std::move(tree.window);
      });
      if (auto* tree = dynamic_cast<ObjectTreeWindow*>(shown)) tree->ActivatedFromMenu();
      return;
    }
    case ToolWindow::EventsViewer:
      tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> { return MakeEventsViewer(state_).window; });
      return;
    case ToolWindow::AttributeEditor:
      tools_.Show(window, [this]() -> std::unique_ptr<Gtk::Window> {
        const ToolWindowServices s = services_();
        return MakeAttributeEditor(s.mainWindow, s.views, state_, loop_).window;
      });
      return;
  }
}

}  // namespace kst
