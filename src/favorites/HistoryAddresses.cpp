#include "favorites/HistoryAddresses.h"

#include <string>
#include <vector>

#include "favorites/Historial.h"

namespace kst {

void HistoryAddresses::CargarDirecciones(ComboBox& url) {
  // Failures are ignored: whatever was read before one still goes into the list. The addresses go
  // in as one batch, so that a large history sorts once instead of once per entry.
  std::vector<std::string> addresses;
  try {
    LeerCacheUrl(cache_, [&](const HistoryEntryView& e) {
      if (CountsAsWebPage(e.address)) addresses.emplace_back(VisitedAddress(e.address));
    });
  } catch (...) {
  }
  try {
    url.AddItems(addresses);
  } catch (...) {
  }
}

}  // namespace kst
