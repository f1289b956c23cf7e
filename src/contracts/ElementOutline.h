// A box the program draws around one element of a page, to show which element a developer tool
// points at. One element at most has it; the page's own markup, attributes and style sheets stay
// as they were, so nothing the tools read from the page ever shows it.
#pragma once

#include "contracts/Dom.h"

namespace kst {

class ElementOutline {
 public:
  virtual ~ElementOutline() = default;
  // Outlines `element` in the page or frame it belongs to, taking the outline off whichever element
  // had it. An element the program cannot reach (another site's frame, a page left meanwhile) gets
  // none, and that is no failure to report: the outline is a hint.
  virtual void Show(const HtmlElement& element) = 0;
  // The same for item `index` of `elements` (a tree read's elements), without reading it first.
  virtual void Show(const ElementCollection& elements, std::int32_t index) = 0;
  // Takes the outline away, wherever it is. The page losing its document takes it away too.
  virtual void Clear() = 0;
};

}  // namespace kst
