#include "favorites/HistoryAddresses.h"

#include <string>

#include "favorites/Historial.h"

namespace kst {

void HistoryAddresses::CargarDirecciones(ComboBox& url) {
  // An address the list refuses is skipped and the rest still go in; the load never hears of it.
  try {
    LeerCacheUrl(cache_, [&](const HistoryEntryView& e) {
      if (!CountsAsWebPage(e.address)) return;
      try {
        url.AddItem(std::string(VisitedAddress(e.address)));
      } catch (...) {
      }
    });
  } catch (...) {
  }
}

}  // namespace kst
