// The toolkit's event loop as the handlers see it.
//
// The rule for nested loops: a message box, an input box, a clipboard wait, a document read and
// RunPending all let other handlers run before they return. A handler never acts on state it read
// before one of these without reading it again afterwards (the tab count, the active index, which
// view shows which page, the address text): another handler may have opened or closed a tab, or
// navigated, meanwhile. Test doubles run a nested pass at each of these points.
#pragma once

namespace kst {

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // One pass of the event loop over the events already pending.
  virtual void RunPending() = 0;
  // Lets events run, sleeping while none is pending, until `seconds` have gone by: how a handler
  // paces itself (an animation), never by running passes in a loop.
  virtual void Wait(double seconds) = 0;
};

}  // namespace kst
