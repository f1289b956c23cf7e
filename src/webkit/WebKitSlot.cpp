#include "webkit/WebKitSlot.h"

#include <malloc.h>

#include <cstdio>

#include "core/Twips.h"
#include "webkit/AddressMapping.h"
#include "webkit/DomScript.h"
#include "webkit/PageCommands.h"

namespace kst {

namespace {

constexpr const char* kSource = "WebView";

// What a slot without a page shows: a white page, never the views stacked behind it.
gboolean PaintBlank(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  return FALSE;
}

// The engine lets a closed page's objects go over the next moments, and glibc keeps the freed heap
// for later unless asked to give it back: once things settle, it is.
void TrimHeapSoon() {
  static guint pending = 0;
  if (pending) return;
  pending = g_timeout_add_seconds(
      2,
      [](gpointer) -> gboolean {
        pending = 0;
        malloc_trim(0);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

Failure NoDocument() { return MakeFailure(err::kNoObject, "La vista no contiene ningún documento", kSource); }

}  // namespace

WebKitSlot::WebKitSlot(EngineShared& shared, int index)
    : shared_(shared), index_(index), page_(shared, *this, *shared.events, index) {
  BuildPageWidgets();
  dom_ = std::make_shared<WebKitDom>(page_.channel(), [this] { return HoldsDocument(); });
}

WebKitSlot::~WebKitSlot() {
  *alive_ = false;
  dom_->Detach();
  DisconnectSignals();
  page_.Shutdown();
  gtk_widget_destroy(container_.get());
}

void WebKitSlot::BuildPageWidgets() {
  container_ = gl::RefSink(gtk_event_box_new());
  gtk_widget_set_can_focus(container_.get(), TRUE);
  // Which view shows is the set's decision alone, whatever shows the window around it.
  gtk_widget_set_no_show_all(container_.get(), TRUE);
  g_signal_connect(container_.get(), "draw", G_CALLBACK(PaintBlank), nullptr);
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(container_.get()), box_);
  gtk_box_pack_start(GTK_BOX(box_), page_.notice(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box_), page_.fullScreenNotice(), FALSE, FALSE, 0);
  gtk_widget_show(box_);
}

// The tab's own answers to its view; the rest is the page handling's.
void WebKitSlot::ConnectSignals() {
  g_signal_connect(view(), "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view(), "scroll-event", G_CALLBACK(OnScroll), this);
}

void WebKitSlot::DisconnectSignals() {
  if (view()) g_signal_handlers_disconnect_by_data(view(), this);
}

void WebKitSlot::SwapPageWith(WebKitSlot& other) {
  DisconnectSignals();
  other.DisconnectSignals();
  // The pages' widgets change hands and each slot's place in the stacking order stays with the
  // slot. Re-parenting an engine view instead would unrealize it and let the engine build its
  // drawing surfaces anew, which leaked memory on every exchange.
  const int mine = StackIndex(shared_, container_.get()), theirs = StackIndex(shared_, other.container_.get());
  std::swap(container_, other.container_);
  std::swap(box_, other.box_);
  std::swap(blankUri_, other.blankUri_);
  page_.SwapWith(other.page_);
  for (WebKitSlot* s : {this, &other}) {
    shared_.containers[static_cast<std::size_t>(s->index_)] = s->container_.get();
    if (s->view()) s->ConnectSignals();
    gtk_widget_queue_resize(s->container_.get());
  }
  if (mine >= 0 && theirs >= 0) {
    MoveToStackIndex(shared_, container_.get(), mine);
    MoveToStackIndex(shared_, other.container_.get(), theirs);
  }
  ShowFrontViewOnly(shared_);
}

void WebKitSlot::DropView() {
  const bool hadView = view() != nullptr;
  DisconnectSignals();
  page_.Detach();
  if (hadView) TrimHeapSoon();
}

Status WebKitSlot::Discard() {
  DropView();
  blankUri_ = "about:blank";
  RaiseBlankLoad();
  return {};
}

void NewEngineView(EngineShared& shared, gl::Object<WebKitWebView>& view,
                   gl::Object<WebKitUserContentManager>& content) {
  content.reset(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler_in_world(content.get(), kFrameLoadedHandler,
                                                                       kScriptWorld);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(FrameLoadedScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  webkit_user_script_unref(script);
  view = gl::RefSink(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_context_get_default(), "settings",
                                   shared.settings.get(), "user-content-manager", content.get(), nullptr)));
  // First of all: the gate decides the view's downloads before anyone else hears of them.
  shared.downloadGate.Watch(view.get());
}

WebKitWebView* WebKitSlot::EnsureView() {
  if (view()) return view();
  // Each slot has a content manager of its own, so that a frame's message names its slot. The
  // view is related to no other: its page gets a web process of its own, so a crash or an endless
  // script stays in its tab. A spare made while the program started has its process running already.
  gl::Object<WebKitWebView> made;
  gl::Object<WebKitUserContentManager> content;
  if (!TakeSpareView(shared_, made, content)) NewEngineView(shared_, made, content);
  GtkWidget* widget = GTK_WIDGET(made.get());
  ++shared_.createdViews;
  gtk_box_pack_end(GTK_BOX(box_), widget, TRUE, TRUE, 0);
  gtk_widget_show(widget);
  page_.Attach(std::move(made), std::move(content));
  ConnectSignals();
  return view();
}

GtkWindow* WebKitSlot::ParentWindow() const {
  GtkWidget* top = gtk_widget_get_toplevel(container_.get());
  return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void WebKitSlot::RaiseBlankLoad() {
  struct Pending {
    WebKitSlot* slot;
    std::weak_ptr<bool> alive;
  };
  // Callers rely on these coming after Navigate has returned, never inside it. Soon after, though:
  // a blank page's title comes before that of a page loaded meanwhile in another view.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        if (p->alive.lock()) {
          WebKitSlot* s = p->slot;
          const std::string blank = "about:blank";
          s->Raise([&](WebViewEvents& e) { e.BeforeNavigate2(s->index_, blank); });
          s->Raise([&](WebViewEvents& e) { e.NavigateComplete(s->index_, blank); });
          s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, blank); });
          s->Raise([&](WebViewEvents& e) { e.DocumentComplete(s->index_, blank); });
        }
        return G_SOURCE_REMOVE;
      },
      new Pending{this, alive_}, [](gpointer data) { delete static_cast<Pending*>(data); });
}

Status WebKitSlot::Navigate(const std::string& address) {
  auto uri = MapTypedAddress(address);
  if (!uri) return MakeFailure(err::kInvalidCall, "No se ha indicado ninguna dirección", kSource);
  if (!view() && *uri == "about:blank") {
    blankUri_ = *uri;
    RaiseBlankLoad();
    return {};
  }
  DownloadGate::LoadForPerson(EnsureView(), *uri);
  return {};
}

Status WebKitSlot::GoBack() {
  if (!view() || !webkit_web_view_can_go_back(view()))
    return MakeFailure(err::kAutomation, "No hay ninguna página anterior en el historial de la vista", kSource);
  if (auto* item = webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view())))
    DownloadGate::NoteLoadForPerson(view(), gl::Str(webkit_back_forward_list_item_get_uri(item)));
  webkit_web_view_go_back(view());
  return {};
}

Status WebKitSlot::GoForward() {
  if (!view() || !webkit_web_view_can_go_forward(view()))
    return MakeFailure(err::kAutomation, "No hay ninguna página siguiente en el historial de la vista", kSource);
  if (auto* item = webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view())))
    DownloadGate::NoteLoadForPerson(view(), gl::Str(webkit_back_forward_list_item_get_uri(item)));
  webkit_web_view_go_forward(view());
  return {};
}

Status WebKitSlot::Stop() {
  page_.Stop();
  return {};
}

Status WebKitSlot::Refresh() {
  if (!view()) return {};
  DownloadGate::NoteLoadForPerson(view(), gl::Str(webkit_web_view_get_uri(view())));
  webkit_web_view_reload(view());
  return {};
}

Status WebKitSlot::ExecWB(std::int32_t command, std::int32_t option) {
  return RunPageCommand(PageCommandTarget{view(), HoldsDocument(), ParentWindow(), &shared_}, command, option);
}

Result<std::int32_t> WebKitSlot::QueryStatusWB(std::int32_t command) {
  return QueryPageCommand(PageCommandTarget{view(), HoldsDocument(), ParentWindow(), &shared_}, command);
}

Result<HtmlDocument> WebKitSlot::Document() {
  if (!HoldsDocument()) return NoDocument();
  auto root = dom_->RootDocument();
  if (!root) return root.failure();
  if (auto* id = std::get_if<DomObjectId>(&*root)) return HtmlDocument(dom_, *id);
  return NoDocument();
}

Status WebKitSlot::OpenWindow(const std::string& address) {
  if (!view()) return NoDocument();
  shared_.windows.Open(view(), address);
  return {};
}

Result<NewWindowFacts> WebKitSlot::NewWindowRequest() {
  if (newWindowFacts_) return *newWindowFacts_;
  return MakeFailure(err::kNoObject, "La vista no está pidiendo ninguna ventana nueva", kSource);
}

std::string WebKitSlot::LocationURL() {
  if (!view()) return blankUri_;
  if (!page_.downloadAddress().empty()) return page_.downloadAddress();
  return gl::Str(webkit_web_view_get_uri(view()));
}

std::string WebKitSlot::LocationName() {
  if (!view()) return blankUri_;
  std::string title = OneLine(webkit_web_view_get_title(view()));
  if (title.empty()) title = page_.readTitle();
  return title.empty() ? LocationURL() : title;
}

GdkRectangle WebKitSlot::PixelGeometry() const {
  if (shared_.fillArea) {
    GtkAllocation area;
    gtk_widget_get_allocation(GTK_WIDGET(shared_.overlay), &area);
    return GdkRectangle{0, 0, area.width, area.height};
  }
  return GdkRectangle{PxNearest(left_), PxNearest(top_), PxNearest(width_), PxNearest(height_)};
}

Status WebKitSlot::Relayout() {
  gtk_widget_queue_resize(container_.get());
  return {};
}

Status WebKitSlot::SetLeft(int twips) {
  left_ = twips;
  return Relayout();
}

Status WebKitSlot::SetTop(int twips) {
  top_ = twips;
  return Relayout();
}

Status WebKitSlot::SetWidth(int twips) {
  if (twips < 0) return MakeFailure(err::kInvalidCall, "El ancho de la vista no puede ser negativo", kSource);
  width_ = twips;
  return Relayout();
}

Status WebKitSlot::SetHeight(int twips) {
  if (twips < 0) return MakeFailure(err::kInvalidCall, "El alto de la vista no puede ser negativo", kSource);
  height_ = twips;
  return Relayout();
}

Status WebKitSlot::ZOrder(int position) {
  if (position != 0 && position != 1)
    return MakeFailure(err::kInvalidCall, "La posición debe ser 0 (delante) o 1 (detrás)", kSource);
  // Only the order among the views changes: whatever else the page area holds keeps its place.
  int lowest = -1, highest = -1;
  for (GtkWidget* c : shared_.containers) {
    gint at = -1;
    if (gtk_widget_get_parent(c) != GTK_WIDGET(shared_.overlay)) continue;
    gtk_container_child_get(GTK_CONTAINER(shared_.overlay), c, "index", &at, nullptr);
    if (at < 0) continue;
    if (lowest < 0 || at < lowest) lowest = at;
    if (highest < 0 || at > highest) highest = at;
  }
  if (lowest < 0) return MakeFailure(err::kAutomation, "La vista no está en su contenedor", kSource);
  // The overlay inserts a moved child before the one now at the given place.
  gtk_overlay_reorder_overlay(shared_.overlay, container_.get(), position == 0 ? highest + 1 : lowest);
  ShowFrontViewOnly(shared_);
  return {};
}

Status WebKitSlot::SetFocus() {
  gtk_widget_grab_focus(view() ? GTK_WIDGET(view()) : container_.get());
  return {};
}

}  // namespace kst
