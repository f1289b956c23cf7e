#include "favorites/HistoryAddresses.h"

#include <string>
#include <vector>

#include "favorites/HistoryReading.h"

namespace kst {

void HistoryAddresses::FillAddressList(ComboBox& url) {
  // Failures are ignored: whatever was read before one still goes into the list. The addresses go
  // in as one batch, so that a large history sorts once instead of once per entry.
  std::vector<std::string> addresses;
  try {
    ReadHistoryEntries(cache_, [&](const HistoryEntryView& e) {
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
