#include "webkit/WebKitElementOutline.h"

#include <webkit2/webkit2.h>

#include "webkit/WebKitDom.h"

namespace kst {

namespace {

// Sent without waiting for an answer: the outline is a hint, and a page that does not answer must
// not hold up the tool that points at it, nor a window that is closing.
void Send(WebKitDom& dom, const DomObjectId* target, std::int32_t index) {
  WebKitWebView* view = dom.view();
  if (!view) return;
  const std::string script = dom.OutlineScript(target, index);
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), kScriptWorld, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace

void WebKitElementOutline::Show(const HtmlElement& element) { ShowIn(element, -1); }

void WebKitElementOutline::Show(const ElementCollection& elements, std::int32_t index) {
  if (index < 0) {
    Clear();
    return;
  }
  ShowIn(elements, index);
}

void WebKitElementOutline::ShowIn(const DomRef& target, std::int32_t index) {
  auto* dom = target.valid() ? dynamic_cast<WebKitDom*>(&target.backend()) : nullptr;
  // The page of another view may have the outline: each page's world knows only its own.
  if (!dom || shownIn_.lock() != target.shared_backend()) Clear();
  if (!dom) return;
  Send(*dom, &target.object_id(), index);
  shownIn_ = target.shared_backend();
}

void WebKitElementOutline::Clear() {
  auto backend = shownIn_.lock();
  shownIn_.reset();
  if (auto* dom = dynamic_cast<WebKitDom*>(backend.get())) Send(*dom, nullptr, -1);
}

}  // namespace kst
