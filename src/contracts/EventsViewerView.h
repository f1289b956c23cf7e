// What the events viewer's logic drives in its window: the caption, the list of status texts, the
// search box with its drop-down list of earlier search texts, and the list's place.
#pragma once

#include <string>
#include <vector>

#include "contracts/Widgets.h"

namespace kst {

inline constexpr const char* kFollowCaption = "Seguir";
inline constexpr int kEventsButtonHeight = 345;  // the refresh button's designed height, in twips

class EventsViewerView {
 public:
  virtual ~EventsViewerView() = default;
  virtual void SetCaption(const std::string& caption) = 0;

  // The list: top-level items, one per text. Positions are 0-based.
  virtual void ClearItems() = 0;
  // Appended in order, at once; what is selected and shown stays so.
  virtual void AddItems(const std::vector<std::string>& labels) = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemLabel(int index) const = 0;
  virtual void SelectItem(int index) = 0;
  virtual void FocusList() = 0;
  // Left, top, width and height in twips.
  virtual void PlaceList(int left, int top, int width, int height) = 0;
  // The height of the button row in twips: the refresh button's, as drawn.
  virtual int ButtonHeight() const = 0;

  // The search box; its drop-down list keeps the order texts were added in.
  virtual ComboBox& SearchBox() = 0;

  // Asks for one call of EventsViewer::OnUpdateDue once the events already pending have run, so
  // that a burst of status texts reaches the list in one go. Asking again before it comes is a no-op.
  virtual void ScheduleUpdate() = 0;
};

// What the events viewer's window reports.
class EventsViewerEvents {
 public:
  virtual ~EventsViewerEvents() = default;
  virtual void OnRefresh() = 0;
  virtual void OnSearch() = 0;
  virtual void OnSearchEntryChosen() = 0;
  virtual void OnSearchKeyDown(int keyCode) = 0;
  virtual void OnResize(int innerWidth, int innerHeight, bool minimized) = 0;
  virtual void OnFollowChanged(bool on) = 0;
  // The update asked for with ScheduleUpdate is due.
  virtual void OnUpdateDue() = 0;
};

}  // namespace kst
