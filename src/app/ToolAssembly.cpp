#include "app/ToolAssembly.h"

#include <utility>

#include "app/ToolTable.h"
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

// The attribute editor's logic with the outline it draws, which it is given and must outlive it.
// The window holds the pair; its events reach the logic itself.
struct AttributeEditorHeld {
  AttributeEditorHeld(AttributeEditorWindow& window, WebViewSet& views, const BrowserState& state, EventLoop& loop)
      : logic(window, views, state, window.messages(), loop, &outline) {}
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
  // The window holds the logic, which takes its events itself.
  auto logic = std::make_shared<EventsViewer>(*window, state, window->messages());
  window->Connect(logic);
  logic->OnLoad();
  return {std::move(window), logic.get()};
}

Tool<AttributeEditorWindow, AttributeEditor> MakeAttributeEditor(Gtk::Window& owner, WebViewSet& views,
                                                                 const BrowserState& state, EventLoop& loop) {
  auto window = std::make_unique<AttributeEditorWindow>(owner);
  auto held = std::make_shared<AttributeEditorHeld>(*window, views, state, loop);
  AttributeEditor* logic = &held->logic;
  window->Connect(std::shared_ptr<AttributeEditorEvents>(held, logic));
  logic->OnLoad();
  return {std::move(window), logic};
}

// How each row's window is made, and what follows its showing.
template <>
struct ToolAssembly<ToolWindow::SourceViewer> {
  static std::unique_ptr<Gtk::Window> Make(const ToolParts& p) {
    auto viewer = MakeSourceViewer(p.services);
    viewer.logic().OnLoad();
    // Its first activation would close it at once: it never appears.
    if (viewer.logic().closeOnActivate()) return nullptr;
    return std::move(viewer.window);
  }
};

template <>
struct ToolAssembly<ToolWindow::ObjectTree> {
  static std::unique_ptr<Gtk::Window> Make(const ToolParts& p) {
    auto tree = MakeObjectTree(p.services);
    tree.logic().OnLoad();
    return std::move(tree.window);
  }
  static void Shown(Gtk::Window& window) {
    if (auto* tree = dynamic_cast<ObjectTreeWindow*>(&window)) tree->ActivatedFromMenu();
  }
};

template <>
struct ToolAssembly<ToolWindow::EventsViewer> {
  static std::unique_ptr<Gtk::Window> Make(const ToolParts& p) { return MakeEventsViewer(p.state).window; }
};

template <>
struct ToolAssembly<ToolWindow::AttributeEditor> {
  static std::unique_ptr<Gtk::Window> Make(const ToolParts& p) {
    return MakeAttributeEditor(p.services.mainWindow, p.services.views, p.state, p.loop).window;
  }
};

template <>
struct ToolAssembly<ToolWindow::OriginalSource> {
  static std::unique_ptr<Gtk::Window> Make(const ToolParts& p) {
    if (!p.services.pageSources) return nullptr;
    return std::make_unique<OriginalSourceWindow>(*p.services.pageSources, p.services.tabs.ActiveIndex(),
                                                  &p.services.mainWindow);
  }
};

ToolLauncher::ToolLauncher(GtkToolWindows& tools, const BrowserState& state, EventLoop& loop,
                           std::function<ToolWindowServices()> services)
    : tools_(tools), state_(state), loop_(loop), services_(std::move(services)) {
  const auto order = ToolClosingOrder();
  tools_.SetClosingOrder({order.begin(), order.end()});
}

template <ToolWindow kTool>
void ToolLauncher::ShowRow() {
  using Assembly = ToolAssembly<kTool>;
  // An open window of a single one only comes forward; it is not read again.
  Gtk::Window* shown = tools_.Show(
      kTool,
      [this]() -> std::unique_ptr<Gtk::Window> {
        const ToolWindowServices services = services_();
        return Assembly::Make(ToolParts{services, state_, loop_});
      },
      RowOf(kTool).single);
  if constexpr (requires(Gtk::Window & w) { Assembly::Shown(w); })
    if (shown) Assembly::Shown(*shown);
}

void ToolLauncher::Show(ToolWindow window) {
  // The row's own assembly, found from the table at compile time: a row without one does not build.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((kToolRows[I].tool == window ? ShowRow<kToolRows[I].tool>() : void()), ...);
  }
  (std::make_index_sequence<kToolRows.size()>());
}

}  // namespace kst
