// What the events viewer's logic drives in its window: the caption, the list of status texts, the
// search box with its drop-down list of earlier search texts, and the list's place.
#pragma once

#include <string>
#include <vector>

namespace kst {

class EventsViewerView {
 public:
  virtual ~EventsViewerView() = default;
  virtual void SetCaption(const std::string& caption) = 0;

  // The list: top-level items, one per text. Positions are 0-based.
  virtual void ClearItems() = 0;
  virtual void AddItems(const std::vector<std::string>& labels) = 0;  // appended in order, at once
  virtual int ItemCount() const = 0;
  virtual std::string ItemLabel(int index) const = 0;
  virtual void SelectItem(int index) = 0;
  virtual void FocusList() = 0;
  // Left, top, width and height in twips.
  virtual void PlaceList(int left, int top, int width, int height) = 0;

  // The search box: its text and the entries of its drop-down list (kept in the order added).
  virtual std::string SearchText() const = 0;
  virtual int SearchEntryCount() const = 0;
  virtual std::string SearchEntry(int index) const = 0;
  virtual void AddSearchEntry(const std::string& text) = 0;
  virtual void FocusSearch() = 0;
};

}  // namespace kst
