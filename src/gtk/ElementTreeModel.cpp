#include "gtk/ElementTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gtk/GtkWidgets.h"

namespace kst {

namespace {

class ElementRows final : public NumberedRows {
 public:
  explicit ElementRows(std::shared_ptr<const TreeItems> items)
      : items_(std::move(items)), count_(static_cast<int>(items_->size())) {
    // Each item's descendants end where the last of them does: one pass from the end.
    end_.resize(static_cast<std::size_t>(count_));
    for (int i = 0; i < count_; ++i) end_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i + 1);
    for (int i = count_ - 1; i >= 0; --i) {
      const int p = ParentNode(i);
      if (p != count_)
        end_[static_cast<std::size_t>(p)] =
            std::max(end_[static_cast<std::size_t>(p)], end_[static_cast<std::size_t>(i)]);
    }
  }

  int Count() const override { return count_; }
  GtkTreeModelFlags Flags() const override { return GTK_TREE_MODEL_ITERS_PERSIST; }
  int Columns() const override { return 1; }
  GType ColumnType(int) const override { return G_TYPE_STRING; }
  void Value(int row, int column, GValue* value) const override {
    if (column != 0) return;
    const std::string_view label = items_->label(static_cast<std::size_t>(row));
    if (g_utf8_validate(label.data(), static_cast<gssize>(label.size()), nullptr))
      g_value_take_string(value, g_strndup(label.data(), label.size()));
    else
      g_value_set_string(value, GtkTextBox::Sanitized(std::string(label)).c_str());
  }

  int Parent(int row) const override { return Outside(ParentNode(row)); }
  int FirstChild(int node) const override { return FirstChildOf(Inside(node)); }
  int NextSibling(int row) const override {
    const auto next = static_cast<int>(end_[static_cast<std::size_t>(row)]);
    return (next < count_ && ParentNode(next) == ParentNode(row)) ? next : kNone;
  }
  int PreviousSibling(int row) const override {
    const int at = Position(row);
    return at > 0 ? ChildOf(ParentNode(row), at - 1) : kNone;
  }
  int Child(int node, int n) const override { return ChildOf(Inside(node), n); }
  int ChildCount(int node) const override {
    int n = 0;
    for (int c = FirstChildOf(Inside(node)); c >= 0; c = NextSibling(c)) ++n;
    return n;
  }
  int Position(int row) const override {
    int n = 0;
    for (int c = FirstChildOf(ParentNode(row)); c >= 0 && c != row; c = NextSibling(c)) ++n;
    return n;
  }

 private:
  // Within, `count_` stands for the invisible root above the top-level items.
  int Inside(int node) const { return node == kNone ? count_ : node; }
  int Outside(int node) const { return node == count_ ? kNone : node; }
  // The node above item i.
  int ParentNode(int i) const {
    const std::int32_t p = (*items_)[static_cast<std::size_t>(i)].parent;
    return (p >= 0 && p < i) ? p : count_;  // a parent is always an earlier item
  }
  int FirstChildOf(int node) const {
    const int first = node == count_ ? 0 : node + 1;
    return (first < count_ && ParentNode(first) == node) ? first : kNone;
  }
  int ChildOf(int node, int n) const {
    if (n < 0) return kNone;
    int c = FirstChildOf(node), at = 0;
    if (node == lastNode_ && lastNumber_ >= 0 && lastNumber_ <= n) {
      c = lastChild_;
      at = lastNumber_;
    }
    for (; c >= 0 && at < n; ++at) c = NextSibling(c);
    if (c >= 0) {
      lastNode_ = node;
      lastNumber_ = n;
      lastChild_ = c;
    }
    return c;
  }

  std::shared_ptr<const TreeItems> items_;
  int count_;
  std::vector<std::uint32_t> end_;  // one past the last descendant of each item
  // The last child looked up by number: rows are drawn and walked in order, so the next one asked
  // for is usually one step further.
  mutable int lastNode_ = -1, lastNumber_ = -1, lastChild_ = -1;
};

}  // namespace

ElementTreeModel::ElementTreeModel(std::shared_ptr<const TreeItems> items)
    : NumberedTreeModel(std::make_unique<ElementRows>(std::move(items))) {}

}  // namespace kst
