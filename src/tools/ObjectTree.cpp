#include "tools/ObjectTree.h"

#include <algorithm>

#include "tools/FrameChoice.h"
#include "contracts/ToolSearch.h"

namespace kst {

namespace {

std::int32_t AddTopItem(TreeItems& items, std::int32_t number, const std::string& label) {
  if (!items.Add(label, -1, number, 0)) return -1;
  return static_cast<std::int32_t>(items.size() - 1);
}

}  // namespace

std::string KeyOf(const TreeItems& items, std::size_t i) {
  const TreeItem& item = items[i];
  if (item.counter == 0) return "Frame" + std::to_string(items.frame(i));
  const std::string_view label = items.label(i);
  return std::string(label.substr(0, label.find(' '))) + std::to_string(items.frame(i)) + std::to_string(item.counter);
}

void AppendElementItems(const ElementTree& elements, int frame, std::int32_t parent, TreeItems& items) {
  // Room for exactly what is added, worked out first: grown by doubling, the tree would keep up
  // to half as much again unused.
  std::size_t labelBytes = 0;
  for (const TreeElement& e : elements)
    labelBytes += e.tagName.size() + 1 + e.id.size() + (e.childCount == 0 ? 1 + e.content.size() : 0);
  items.Reserve(items.size() + elements.size(), items.LabelBytes() + labelBytes);
  // The walk of the elements, depth first, without recursion: the counter moves on by one for
  // each element's own item and by one more each time an element's walk returns to its parent.
  std::int32_t counter = 1;
  struct Open {
    std::int32_t item;
    std::int32_t childrenLeft;
  };
  std::vector<Open> open;
  std::string label;
  for (const TreeElement& e : elements) {
    while (!open.empty() && open.back().childrenLeft == 0) {
      open.pop_back();
      ++counter;
    }
    label.assign(e.tagName).append(" ").append(e.id);
    if (e.childCount == 0) {
      const std::size_t content = label.size() + 1;
      label.append("=").append(e.content);
      for (std::size_t k = content; k < label.size(); ++k)
        if (static_cast<unsigned char>(label[k]) < 32) label[k] = ' ';
    }
    const std::int32_t under = open.empty() ? parent : open.back().item;
    if (!items.Add(label, under, frame, counter)) return;  // the labels fill what the tree can hold
    const auto item = static_cast<std::int32_t>(items.size() - 1);
    ++counter;
    if (!open.empty()) --open.back().childrenLeft;
    open.push_back({item, e.childCount});
  }
}

void ObjectTree::OnActivated() {
  p_.loop.RunPending();
  Build();
  p_.loop.RunPending();
}

void ObjectTree::OnRefresh() {
  searchPosition_ = 0;
  Build();
}

void ObjectTree::Build() {
  p_.loop.RunPending();
  view_.ShowLoadingNotice(true);
  p_.loop.RunPending();  // the notice is painted before the walk
  auto items = std::make_shared<TreeItems>();
  // The items selected so far go with the old tree; the new ones stand for elements once shown.
  reads_.clear();
  std::vector<ElementsRead> reads;
  if (p_.outline) p_.outline->Clear();
  // Read after the passes above: they may have switched tabs.
  WebView& page = p_.views[p_.tabs.ActiveIndex()];
  // Any other failed read leaves its part of the tree out without a word; a page that does not
  // answer is said, or the person would take an empty tree for the page's.
  bool timedOut = false;
  auto read = [&](const auto& result) {
    if (!result && result.failure().number == err::kTimeout) timedOut = true;
    return result.ok();
  };
  auto addDocument = [&](const Result<HtmlDocument>& doc, int frame, std::int32_t top) {
    if (!read(doc)) return;
    auto root = doc->documentElement();
    if (!read(root)) return;
    std::optional<ElementCollection> kept;
    auto elements = root->ReadTree(kept);
    if (!read(elements)) return;
    const auto first = static_cast<std::int32_t>(items->size());
    AppendElementItems(*elements, frame, top, *items);
    if (kept) reads.push_back({first, static_cast<std::int32_t>(elements->size()), std::move(*kept)});
  };
  if (PageHasFrames(page)) {
    auto doc = page.Document();
    auto own = read(doc) ? doc->frames() : Result<HtmlWindow>(doc.failure());
    const std::int32_t count = read(own) ? own->length().value_or(0) : 0;
    for (std::int32_t n = 0; n < count; ++n) {
      auto frame = own->ItemFrame(n);
      if (!read(frame)) continue;
      auto name = frame->Name();
      if (!read(name)) continue;  // no item for the frame, so nothing of it can be shown
      const std::int32_t top = AddTopItem(*items, n, "Frame " + *name);
      if (top >= 0) addDocument(frame->Document(), n, top);
    }
  } else {
    auto doc = page.Document();
    auto own = read(doc) ? doc->frames() : Result<HtmlWindow>(doc.failure());
    auto name = read(own) ? own->Name() : Result<std::string>(own.failure());
    if (read(name)) {
      const std::int32_t top = AddTopItem(*items, 1, "Frame " + *name);
      if (top >= 0) addDocument(doc, 0, top);
    }
  }
  items->ShrinkToFit();
  items_ = items;
  reads_ = std::move(reads);
  view_.SetItems(items_);
  view_.ShowLoadingNotice(false);
  if (timedOut) p_.messages.Show(kObjectTreeNotAnsweringMessage, MessageBox::Icon::Exclamation);
}

void ObjectTree::OnSearchEnter() {
  RememberSearch(view_.SearchBox());
  OnSearch();
}

void ObjectTree::OnSearch() {
  SearchAround(view_.SearchBox(), p_.messages, searchPosition_, [this](int after, const std::string& text) {
    const auto hit = NextItemWith(text, static_cast<int>(items_->size()), after,
                                  [this](int i) { return items_->label(static_cast<std::size_t>(i)); });
    if (hit) {
      view_.SelectItem(*hit - 1);
      view_.FocusTree();
      view_.SearchBox().SetFocus();
    }
    return hit;
  });
}

void ObjectTree::OnItemSelected(int item) {
  if (!p_.outline) return;
  for (const ElementsRead& read : reads_)
    if (item >= read.first && item - read.first < read.count) {
      p_.outline->Show(read.elements, item - read.first);
      return;
    }
  p_.outline->Clear();  // a frame's own item
}

void ObjectTree::OnClosed() {
  if (p_.outline) p_.outline->Clear();
}

void ObjectTree::OnResized(int innerWidth, int innerHeight, bool minimized) {
  if (auto place = PlaceBelowButtons(innerWidth, innerHeight, view_.ButtonHeight(), minimized))
    view_.PlaceTree(place->left, place->top, place->width, place->height);
}

}  // namespace kst
