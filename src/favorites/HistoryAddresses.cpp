#include "favorites/HistoryAddresses.h"

#include <string>

#include "favorites/Historial.h"

namespace kst {

void HistoryAddresses::CargarDirecciones(ComboBox& url) {
  // An address the list refuses is skipped and the rest still go in; the load never hears of it.
  try {
    std::string address;  // one buffer for all: the list copies what it keeps
    LeerCacheUrl(cache_, [&](const HistoryEntryView& e) {
      if (!CountsAsWebPage(e.address)) return;
      try {
        address.assign(VisitedAddress(e.address));
        url.AddItem(address);
      } catch (...) {
      }
    });
  } catch (...) {
  }
}

}  // namespace kst
