// The address bar's drop-down list filled from the history at load (FillAddressList).
#pragma once

#include "shell/LoadSteps.h"
#include "contracts/Widgets.h"
#include "contracts/HistoryStore.h"

namespace kst {

class HistoryAddresses final : public AddressList {
 public:
  explicit HistoryAddresses(UrlCache& cache) : cache_(cache) {}
  // Adds the visited address of every web page of the history, in the history's order. Duplicates
  // stay; the list sorts itself. Failures are ignored and not logged.
  void FillAddressList(ComboBox& url) override;

 private:
  UrlCache& cache_;
};

}  // namespace kst
