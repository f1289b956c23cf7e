// Doubles of the source viewer's and element tree's windows and of their search box.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "doubles/Doubles.h"
#include "contracts/ObjectTreeView.h"
#include "contracts/SourceViewerView.h"

namespace kst::test {

// An editable combo box whose list keeps the order entries were added in.
class FakeSearchBox : public ComboBox {
 public:
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void AddItem(const std::string& item) override { list.push_back(item); }
  int ListCount() const override { return static_cast<int>(list.size()); }
  // `at` throws std::out_of_range for an index outside the list, including a negative one.
  std::string List(int index) const override { return list.at(static_cast<std::size_t>(index)); }
  void SetFocus() override { ++focused; }
  // The box starts with this prompt text, not an empty string.
  std::string text = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
  std::vector<std::string> list;
  int focused = 0;
};

class FakeSourceViewerView : public SourceViewerView {
 public:
  ComboBox& SearchBox() override { return search; }
  std::string SourceText() const override { return text; }
  void SetSourceText(const std::string& t) override { text = t; }
  // Each selection is kept in call order as a (start, length) pair.
  void SelectSourceText(int start, int length) override { selections.push_back({start, length}); }
  void FocusSourceText() override {}
  int ButtonHeight() const override { return 345; }
  // `placed` holds only the latest left, top, width and height.
  void PlaceSourceText(int l, int t, int w, int h) override { placed = {l, t, w, h}; }
  // Counts every attempt, including failed ones. With `failClose` set, it returns an invalid-call
  // failure.
  Status Close() override {
    ++closed;
    if (failClose) return MakeFailure(err::kInvalidCall, "cannot close", "Codigo_Fuente");
    return {};
  }
  FakeSearchBox search;
  std::string text;
  std::vector<std::pair<int, int>> selections;
  std::vector<int> placed;
  int closed = 0;
  bool failClose = false;
};

class FakeObjectTreeView : public ObjectTreeView {
 public:
  // The journal is optional; with none given, nothing is recorded.
  explicit FakeObjectTreeView(Journal* journal = nullptr) : journal_(journal) {}
  ComboBox& SearchBox() override { return search; }
  // Journal entries let a test check when the notice was shown or hidden relative to the items
  // being set.
  void ShowLoadingNotice(bool visible) override {
    notice = visible;
    if (journal_) journal_->Add(visible ? "notice shown" : "notice hidden");
  }
  // Copies the shared items, so `items` keeps what was passed even if the caller lets go of its
  // pointer. The journal entry gives the item count, such as "items 3".
  void SetItems(std::shared_ptr<const TreeItems> all) override {
    items = *all;
    if (journal_) journal_->Add("items " + std::to_string(all->size()));
  }
  void SelectItem(int index) override { selected.push_back(index); }
  void FocusTree() override {}
  int ButtonHeight() const override { return 345; }
  void PlaceTree(int l, int t, int w, int h) override { placed = {l, t, w, h}; }
  FakeSearchBox search;
  TreeItems items;
  std::vector<int> selected;
  std::vector<int> placed;
  bool notice = false;

 private:
  Journal* journal_;
};

}  // namespace kst::test
