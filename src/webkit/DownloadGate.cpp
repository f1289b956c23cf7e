/*
 * Decides, for each watched view, whether a download may go on, and asks the person when a page
 * starts one by itself. Watch hangs a ViewState on the view as object data and connects the view's
 * signals to it. The decide-policy handler does two things: it records each navigation, and it
 * settles responses the engine cannot display. Admit judges downloads the engine has already
 * begun. Both take a verdict from DecideDownload, using the navigation record and the stored
 * answer for the page's host. A URI marked with Expect is admitted by Admit without a second
 * verdict. The question bar lives until it is answered, the page commits a new load, or the bar or
 * view is destroyed.
 */
#include "webkit/AddressMapping.h"
#include "webkit/DownloadGate.h"

#include <utility>
#include <vector>

#include "webkit/ContextMenuLabels.h"
#include "glib/GlibPtr.h"

namespace kst {

namespace {

// Object-data key that holds the ViewState. The destroy notify set in Watch deletes the state when
// this key is cleared or the view is finalized.
constexpr const char* kStateKey = "kst-download-gate";
// Response ids of the bar's two buttons. OnQuestionAnswered ignores any other response, so closing
// the bar some other way stores no answer.
constexpr int kAllowResponse = 1;
constexpr int kBlockResponse = 2;

// The address as the engine will write it in its request ("http://a" becomes "http://a/").
std::string AsTheEngineWritesIt(const std::string& uri) {
  // Passing the URI through a request normalizes it, so it compares equal to the URIs the engine
  // later reports in requests. ProgramLoad gets both the given form and this form.
  gl::Object<WebKitURIRequest> request(webkit_uri_request_new(uri.c_str()));
  return gl::Str(webkit_uri_request_get_uri(request.get()));
}

}  // namespace

// Per-view state, owned by the view's object data. Signal handlers get a pointer to it, and the
// bar handlers get `&state`.
struct DownloadGate::ViewState {
  DownloadGate* gate = nullptr;
  WebKitWebView* view = nullptr;
  PersonNavigations navigations;
  GtkWidget* bar = nullptr;  // owned by the box around the view, while it asks
  std::string barHost;       // the site it asks about
  gl::Object<GSimpleAction> downloadItem;
};

// Views that are still alive lose the weak ref, so OnViewGone never runs on a gate that is gone.
// They also lose the handlers bound to their state and any open bar. Clearing the key then deletes
// the ViewState.
DownloadGate::~DownloadGate() {
  for (WebKitWebView* view : views_) {
    g_object_weak_unref(G_OBJECT(view), OnViewGone, this);
    if (ViewState* state = StateOf(view)) {
      g_signal_handlers_disconnect_by_data(view, state);
      DropQuestion(*state);
    }
    g_object_set_data(G_OBJECT(view), kStateKey, nullptr);
  }
}

DownloadGate::ViewState* DownloadGate::StateOf(WebKitWebView* view) {
  // A null view has no state.
  return view ? static_cast<ViewState*>(g_object_get_data(G_OBJECT(view), kStateKey)) : nullptr;
}

void DownloadGate::Watch(WebKitWebView* view) {
  // Watching a view twice does nothing, so its handlers are connected only once.
  if (StateOf(view)) return;
  auto* state = new ViewState;
  state->gate = this;
  state->view = view;
  // The action's string parameter is the URI that the replacing context-menu item downloads.
  state->downloadItem.reset(g_simple_action_new("kestrun-download", G_VARIANT_TYPE_STRING));
  g_signal_connect(state->downloadItem.get(), "activate", G_CALLBACK(OnDownloadItem), state);
  g_object_set_data_full(G_OBJECT(view), kStateKey, state, [](gpointer p) { delete static_cast<ViewState*>(p); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), state);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), state);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), state);
  g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), state);
  g_signal_connect(view, "destroy", G_CALLBACK(OnViewDestroyed), state);
  // The weak ref lets views_ drop finalized views, so the destructor only touches live ones.
  g_object_weak_ref(G_OBJECT(view), OnViewGone, this);
  views_.insert(view);
}

void DownloadGate::OnViewGone(gpointer self, GObject* view) {
  static_cast<DownloadGate*>(self)->views_.erase(reinterpret_cast<WebKitWebView*>(view));
}

void DownloadGate::LoadForPerson(WebKitWebView* view, const std::string& uri) {
  // The load is noted before it starts, so the decide-policy call for this navigation already
  // finds it recorded as the person's.
  NoteLoadForPerson(view, uri);
  webkit_web_view_load_uri(view, uri.c_str());
}

void DownloadGate::NoteLoadForPerson(WebKitWebView* view, const std::string& uri) {
  if (ViewState* state = StateOf(view)) state->navigations.ProgramLoad({uri, AsTheEngineWritesIt(uri)});
}

DownloadVerdict DownloadGate::Verdict(ViewState& state, const std::string& uri, bool subframeResponse) {
  // The site is the host of the page the view shows, not the host of the download's URI. Answers
  // are stored and looked up by that page host.
  const std::string host = HostOf(webkit_web_view_get_uri(state.view));
  return DecideDownload({.byPerson = state.navigations.ByPerson(uri),
                         .subframeResponse = subframeResponse,
                         .answer = state.gate->answers_.For(host)});
}

bool DownloadGate::Admit(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // A download no view started (the Descargas window's retry, per the header) is admitted.
  if (!view) return true;
  ViewState* state = StateOf(view);
  if (!state) return false;
  const std::string uri = gl::Str(webkit_uri_request_get_uri(webkit_download_get_request(download)));
  // A URI announced through Expect, by a Save verdict in OnDecidePolicy or by the program's menu
  // item, is let through here without asking again.
  if (state->navigations.TakeExpected(uri)) return true;
  switch (Verdict(*state, uri, false)) {
    case DownloadVerdict::Save:
      return true;
    case DownloadVerdict::Ask:
      Ask(*state);
      break;
    case DownloadVerdict::Refuse:
      break;
  }
  // Both Ask and Refuse stop the download. Ask also shows the bar, and the page must try again
  // once the person allows.
  return false;
}

gboolean DownloadGate::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  // Navigation actions are only recorded, with their gesture and redirect flags. Returning FALSE
  // leaves the decision to later handlers or the default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    state->navigations.Navigation(gl::Str(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))),
                                  webkit_navigation_action_is_user_gesture(action),
                                  webkit_navigation_action_is_redirect(action));
    return FALSE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // Responses the engine can display are not downloads, so they are left alone.
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  const std::string uri = gl::Str(webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response)));
  const bool subframe = !webkit_response_policy_decision_is_main_frame_main_resource(response);
  switch (Verdict(*state, uri, subframe)) {
    case DownloadVerdict::Save:
      // Expect comes before the download starts, so Admit, which runs when the engine begins it,
      // finds the URI and lets it through.
      state->navigations.Expect(uri);
      webkit_policy_decision_download(decision);
      return TRUE;
    case DownloadVerdict::Ask:
      Ask(*state);
      break;
    case DownloadVerdict::Refuse:
      break;
  }
  // Ignoring the decision and returning TRUE settles it. Handlers connected after Watch never hear
  // of it, which is why the header asks for Watch to be called first.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void DownloadGate::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  switch (event) {
    case WEBKIT_LOAD_REDIRECTED:
      state->navigations.MainRedirected(gl::Str(webkit_web_view_get_uri(view)));
      break;
    case WEBKIT_LOAD_COMMITTED:
      state->navigations.MainSettled();
      DropQuestion(*state);  // the question was about the page that is going
      break;
    case WEBKIT_LOAD_FINISHED:
      state->navigations.MainSettled();
      break;
    case WEBKIT_LOAD_STARTED:
      break;
  }
}

// A failed load also ends the main navigation. FALSE lets other handlers report the failure.
gboolean DownloadGate::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  static_cast<ViewState*>(data)->navigations.MainSettled();
  return FALSE;
}

// The engine's own download items start a download no navigation announced: the program's items
// take their place, so that the person's choice is known for theirs.
gboolean DownloadGate::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                     gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  // The items are copied first because webkit_context_menu_remove changes the list being walked.
  std::vector<WebKitContextMenuItem*> items;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(l->data));
  for (WebKitContextMenuItem* item : items) {
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    const char* uri = nullptr;
    switch (action) {
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
        uri = webkit_hit_test_result_get_link_uri(hit);
        break;
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
        uri = webkit_hit_test_result_get_image_uri(hit);
        break;
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
        uri = webkit_hit_test_result_get_media_uri(hit);
        break;
      default:
        continue;
    }
    // The index is taken before removal, so the replacement goes into the same place.
    const gint at = g_list_index(webkit_context_menu_get_items(menu), item);
    webkit_context_menu_remove(menu, item);
    // An engine download item with no URI is removed and nothing replaces it.
    if (!uri || !*uri) continue;
    WebKitContextMenuItem* own = webkit_context_menu_item_new_from_gaction(
        G_ACTION(state->downloadItem.get()), SpanishContextMenuLabel(action), g_variant_new_string(uri));
    webkit_context_menu_insert(menu, own, at);
  }
  return FALSE;
}

void DownloadGate::OnDownloadItem(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  // An empty or missing parameter starts nothing.
  const std::string uri = parameter ? gl::Str(g_variant_get_string(parameter, nullptr)) : "";
  if (uri.empty()) return;
  // The URI is marked before the download starts, so Admit lets it through as the person's choice.
  // `started` releases the returned reference at once.
  state->navigations.Expect(uri);
  gl::Object<WebKitDownload> started(webkit_web_view_download_uri(state->view, uri.c_str()));
}

void DownloadGate::Ask(ViewState& state) {
  // Each view shows at most one bar.
  if (state.bar) return;  // asked already: once is enough
  GtkWidget* around = gtk_widget_get_parent(GTK_WIDGET(state.view));
  // The bar can only be placed when the view sits directly in a GtkBox. Otherwise nothing is
  // shown, and the download stays refused.
  if (!around || !GTK_IS_BOX(around)) return;
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_QUESTION);
  GtkWidget* label = gtk_label_new(kAutomaticDownloadsText);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), kAllowDownloadsCaption, kAllowResponse);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), kBlockDownloadsCaption, kBlockResponse);
  // Packed from the top, after any notice already there: right above the page.
  gtk_box_pack_start(GTK_BOX(around), bar, FALSE, FALSE, 0);
  // When the view is packed from the start at position 2, the bar moves to 2 and the view to 3, so
  // the bar sits just above it. When the view is packed from the end, the bar stays after the
  // other start-packed children.
  GtkPackType packed = GTK_PACK_END;
  gint at = 0;
  gtk_container_child_get(GTK_CONTAINER(around), GTK_WIDGET(state.view), "pack-type", &packed, "position", &at,
                          nullptr);
  if (packed == GTK_PACK_START) gtk_box_reorder_child(GTK_BOX(around), bar, at);  // a window's box: just above it
  // no_show_all keeps a later show-all on the window from affecting the bar. Its label and the bar
  // itself are shown explicitly.
  gtk_widget_set_no_show_all(bar, TRUE);
  gtk_widget_show(label);
  gtk_widget_show(bar);
  // `&state` stays valid while the view holds its data, and DropQuestion disconnects these
  // handlers before the state can go.
  g_signal_connect(bar, "response", G_CALLBACK(OnQuestionAnswered), &state);
  // It goes with the box around the page, which may go first.
  g_signal_connect(bar, "destroy", G_CALLBACK(OnQuestionGone), &state);
  state.bar = bar;
  // The host is taken when the bar appears. The answer is stored for that site.
  state.barHost = HostOf(webkit_web_view_get_uri(state.view));
}

void DownloadGate::OnQuestionAnswered(GtkInfoBar*, gint response, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  // Any response other than the two buttons leaves the bar and the stored answers untouched.
  if (response != kAllowResponse && response != kBlockResponse) return;
  state->gate->answers_.Set(state->barHost, response == kAllowResponse ? SiteAnswer::Allowed : SiteAnswer::Blocked);
  DropQuestion(*state);
}

void DownloadGate::DropQuestion(ViewState& state) {
  if (!state.bar) return;
  GtkWidget* bar = std::exchange(state.bar, nullptr);
  // Handlers are disconnected before destroying, so OnQuestionGone does not run for a bar the
  // state has already let go.
  g_signal_handlers_disconnect_by_data(bar, &state);
  gtk_widget_destroy(bar);
  state.barHost.clear();
}

// The bar went with its box: only forget it, without destroying it again.
void DownloadGate::OnQuestionGone(GtkWidget*, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  state->bar = nullptr;
  state->barHost.clear();
}

// The view is being destroyed, so its bar is removed from the box while both still exist.
void DownloadGate::OnViewDestroyed(GtkWidget*, gpointer data) { DropQuestion(*static_cast<ViewState*>(data)); }

GtkWidget* DownloadGate::QuestionBar(WebKitWebView* view) {
  ViewState* state = StateOf(view);
  return state ? state->bar : nullptr;
}

}  // namespace kst
