// What a page knew when it asked for a new window, as the new-window handler decides on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kst {

// The event being handled when the request was made.
enum class NewWindowEvent {
  kNone,          // no event: a link with a target, or a script on its own
  kClick,         // a script answering the person's click
  kContextMenu,   // the context menu's "open in a new window" on a link (the classic "MenuExtUnknown")
  kLinkInNewTab,  // a middle click or Ctrl+click on a link: a new tab behind the selected one
};

// The engine cannot be asked anything while it waits for the answer, so the view gathers these
// facts from the request itself.
struct NewWindowFacts {
  NewWindowEvent event = NewWindowEvent::kNone;
  std::string eventSourceHref;  // href of that event's source element
  // The document's active element: absent, or present with an href ("" for the page body).
  bool hasActiveElement = true;
  std::string activeHref;
  // The active link's scheme is one the engine cannot load ("Unknown Protocol").
  bool activeProtocolUnknown = false;
  // The request came without a user gesture and the page's windows opened that way are already at
  // the limit (kPopupMaximum): it is refused with the banner whatever the popup policy.
  bool popupLimitReached = false;
  // The address the page asked to open in the new window ("" when the request named none).
  std::string address;
};

// Most windows pages may have open at once that they opened without a user gesture.
inline constexpr int kPopupMaximum = 20;

// The long description of an address's protocol; nothing for a scheme the engine cannot load.
std::optional<std::string_view> KnownProtocolLong(std::string_view address);
// The same, "Unknown Protocol" for a scheme the engine cannot load.
std::string ProtocolLongFor(std::string_view address);

}  // namespace kst
