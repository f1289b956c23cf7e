// New-window requests of a slot: what the page asked for, told as the new-window handler reads it.
#include "webkit/WebKitSlot.h"

#include <utility>
#include <vector>

#include "webkit/ContextMenuLabels.h"

namespace kst {

namespace {

// Only what the request itself says: the page cannot be asked while it waits for the answer.
NewWindowFacts FactsOf(WebKitNavigationAction* action) {
  NewWindowFacts facts;
  std::string href = gl::Str(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
  facts.address = href;
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    facts.activeHref = href;  // a link with a target: the link is the active element
    facts.activeProtocolUnknown = !KnownProtocolLong(href);
  } else if (webkit_navigation_action_is_user_gesture(action)) {
    facts.event = NewWindowEvent::kClick;  // a script answering the person's click
  }
  // Otherwise a script on its own: no event, and the page body (no address) is active.
  return facts;
}

}  // namespace

bool WebKitSlot::RaiseNewWindow(const NewWindowFacts& facts) {
  bool cancel = false;
  auto outer = std::move(newWindowFacts_);
  newWindowFacts_ = facts;
  Raise([&](WebViewEvents& e) { e.NewWindow2(index_, cancel); });
  newWindowFacts_ = std::move(outer);
  return cancel;
}

GtkWidget* WebKitSlot::OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
  auto* s = static_cast<WebKitSlot*>(self);
  NewWindowFacts facts = FactsOf(action);
  // Only here is the gesture known: a page that opens windows on its own gets a limited number.
  const bool unasked = !webkit_navigation_action_is_user_gesture(action);
  facts.popupLimitReached = unasked && s->shared_.windows.UnaskedCount() >= kPopupMaximum;
  ++s->shared_.engineBusy;
  bool cancel = s->RaiseNewWindow(facts);
  --s->shared_.engineBusy;
  if (cancel || facts.popupLimitReached) return nullptr;
  return GTK_WIDGET(s->shared_.windows.CreateForRequest(view, unasked));
}

// The engine's "Open Link in New Window" cannot be told from an unasked-for popup once it reaches
// "create", so the program puts its own item in its place. Every other item of the engine keeps its
// action under a Spanish caption, whatever the desktop's language.
gboolean PageHandling::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                                     gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  RelabelContextMenu(menu);
  WebKitContextMenuItem* engineOpen = nullptr;
  gint at = 0;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next, ++at) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW) {
      engineOpen = item;
      break;
    }
  }
  if (engineOpen) {
    const char* link = webkit_hit_test_result_get_link_uri(hit);
    WebKitContextMenuItem* own = webkit_context_menu_item_new_from_gaction(
        G_ACTION(s->openLinkAction_.get()), SpanishContextMenuLabel(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW),
        g_variant_new_string(link ? link : ""));
    webkit_context_menu_remove(menu, engineOpen);
    webkit_context_menu_insert(menu, own, at);
  }
  return FALSE;
}

void PageHandling::OnOpenLinkInWindow(GSimpleAction*, GVariant* parameter, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  std::string href = parameter ? gl::Str(g_variant_get_string(parameter, nullptr)) : "";
  s->owner_.OpenLinkInWindow(href);
}

void WebKitSlot::OpenLinkInWindow(const std::string& href) {
  NewWindowFacts facts;
  facts.event = NewWindowEvent::kContextMenu;
  facts.eventSourceHref = href;
  bool cancel = RaiseNewWindow(facts);
  if (!cancel && !href.empty() && view()) shared_.windows.Open(view(), href);
}

}  // namespace kst
