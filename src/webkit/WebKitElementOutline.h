// The outline around a tool's element, drawn by the program's isolated world of the element's page.
#pragma once

#include <memory>

#include "contracts/ElementOutline.h"

namespace kst {

class WebKitElementOutline final : public ElementOutline {
 public:
  WebKitElementOutline() = default;
  WebKitElementOutline(const WebKitElementOutline&) = delete;
  WebKitElementOutline& operator=(const WebKitElementOutline&) = delete;
  ~WebKitElementOutline() override { Clear(); }

  void Show(const HtmlElement& element) override;
  void Show(const ElementCollection& elements, std::int32_t index) override;
  void Clear() override;

 private:
  void ShowIn(const DomRef& target, std::int32_t index);
  // The document model of the view whose page has the outline, while that view lives.
  std::weak_ptr<DomBackend> shownIn_;
};

}  // namespace kst
