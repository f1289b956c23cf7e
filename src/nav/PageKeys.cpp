/*
 * Binds three commands to the address bar and the selected tab's view, keeping the registrations
 * in registrations_; Active() resolves the selected tab each time a command fires.
 */
#include "nav/PageKeys.h"

#include "core/Text.h"

namespace kst {

PageKeys::PageKeys(ComboBox& address, WebViewSet& views, BrowserState& state)
    : address_(address), views_(views), state_(state) {}

void PageKeys::RegisterCommands(CommandRegistry& registry) {
  registrations_.push_back(registry.Register(CommandId::FocusAddress, [this] { FocusAddress(); }));
  registrations_.push_back(registry.Register(CommandId::RefreshBypassingCache, [this] { RefreshBypassingCache(); }));
  registrations_.push_back(registry.Register(CommandId::WebInspector, [this] { ShowInspector(); }));
}

void PageKeys::FocusAddress() {
  address_.SetFocus();
  // The length is counted in characters, as ComboBox selections are.
  address_.SetSelection(0, static_cast<int>(text::Length(address_.Text())));
}

void PageKeys::RefreshBypassingCache() { (void)Active().RefreshBypassingCache(); }

void PageKeys::ShowInspector() { (void)Active().ShowInspector(); }

}  // namespace kst
