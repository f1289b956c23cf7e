// The element tree: every element of the active tab's page (or of each of its frames) as a tree
// of tag names, ids and the content of elements without children, searchable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Dialogs.h"
#include "contracts/Dom.h"
#include "contracts/ElementOutline.h"
#include "contracts/EventLoop.h"
#include "contracts/ObjectTreeView.h"
#include "contracts/WebView.h"
#include "shell/TabModel.h"

namespace kst {

// Said when the page did not answer within its time limit while the tree was read.
inline constexpr const char* kObjectTreeNotAnsweringMessage =
    "La página no responde: no se han podido leer sus objetos.";

struct ObjectTreeParts {
  WebViewSet& views;
  const TabModel& tabs;
  MessageBox& messages;
  EventLoop& loop;
  ElementOutline* outline = nullptr;  // shows the selected item's element in the page
};

// The key of item i: "Frame" + number for a top-level item; tag name + frame number + counter for
// an element.
std::string KeyOf(const TreeItems& items, std::size_t i);

// Appends the items of one document's elements (read in document order) under the item `parent`:
// keys are tag name + frame number + a counter that starts at 1 for the document, labels are tag
// name + " " + id, and for an element without children also "=" + its content with control
// characters as blanks.
void AppendElementItems(const ElementTree& elements, int frame, std::int32_t parent, TreeItems& items);

class ObjectTree {
 public:
  ObjectTree(ObjectTreeView& view, ObjectTreeParts parts) : view_(view), p_(parts) {}

  void OnLoad() { searchPosition_ = 0; }
  // Each time the window becomes the active one among the program's windows: rebuilt.
  void OnActivated();
  void OnRefresh();
  void OnSearch();
  void OnSearchEnter();
  void OnResized(int innerWidth, int innerHeight, bool minimized);
  // The person selected item i (0-based): its element, when it stands for one, is outlined.
  void OnItemSelected(int item);
  // The window is going away: so does the outline.
  void OnClosed();

  // Builds the whole tree afresh from the page.
  void Build();

  const TreeItems& items() const { return *items_; }
  int searchPosition() const { return searchPosition_; }

 private:
  ObjectTreeView& view_;
  ObjectTreeParts p_;
  std::shared_ptr<const TreeItems> items_ = std::make_shared<const TreeItems>();
  // 1-based index of the item found last, 0: from the first. A whole number of 32 bits: a tree
  // may have far more than 32767 items.
  int searchPosition_ = 0;
  // Each document's elements as the tree read kept them: item first + n stands for element n.
  struct ElementsRead {
    std::int32_t first;
    std::int32_t count;
    ElementCollection elements;
  };
  std::vector<ElementsRead> reads_;
};

}  // namespace kst
