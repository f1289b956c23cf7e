// The "Ventanas bloqueadas" window, as the blocked-popups logic works through it.
#pragma once

#include <string>
#include <vector>

namespace kst {

// What the person does in the window.
class BlockedPopupsViewEvents {
 public:
  virtual ~BlockedPopupsViewEvents() = default;
  // Open the address shown at this row (0: the first row).
  virtual void OnOpenBlocked(int row) = 0;
};

class BlockedPopupsView {
 public:
  virtual ~BlockedPopupsView() = default;
  virtual void SetEvents(BlockedPopupsViewEvents* events) = 0;
  // Shows the window and brings it to the front.
  virtual void Present() = 0;
  // The addresses listed, in rows from the first; none: the window says the page tried to open none.
  virtual void SetAddresses(const std::vector<std::string>& addresses) = 0;
};

}  // namespace kst
