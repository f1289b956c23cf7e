#include "tools/ObjectTree.h"

#include "tools/FrameChoice.h"
#include "tools/ToolSearch.h"

namespace kst {

namespace {

std::string Blanked(const std::string& content) {
  std::string out = content;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

std::int32_t AddTopItem(std::vector<TreeItem>& items, std::int32_t number, std::string label) {
  items.push_back({std::move(label), -1, number, 0});
  return static_cast<std::int32_t>(items.size() - 1);
}

}  // namespace

std::string KeyOf(const TreeItem& item) {
  if (item.counter == 0) return "Frame" + std::to_string(item.frame);
  const auto blank = item.label.find(' ');
  return item.label.substr(0, blank) + std::to_string(item.frame) + std::to_string(item.counter);
}

void AppendElementItems(const ElementTree& elements, int frame, std::int32_t parent, std::vector<TreeItem>& items) {
  // The walk of the elements, depth first, without recursion: the counter moves on by one for
  // each element's own item and by one more each time an element's walk returns to its parent.
  std::int32_t counter = 1;
  struct Open {
    std::int32_t item;
    std::int32_t childrenLeft;
  };
  std::vector<Open> open;
  for (const TreeElement& e : elements) {
    while (!open.empty() && open.back().childrenLeft == 0) {
      open.pop_back();
      ++counter;
    }
    std::string label = e.tagName + " " + e.id;
    if (e.childCount == 0) label += "=" + Blanked(e.content);
    const std::int32_t under = open.empty() ? parent : open.back().item;
    items.push_back({std::move(label), under, frame, counter});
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
  auto items = std::make_shared<std::vector<TreeItem>>();
  // The items selected so far go with the old tree; the new ones stand for elements once shown.
  reads_.clear();
  std::vector<ElementsRead> reads;
  if (p_.outline) p_.outline->Clear();
  // Read after the passes above: they may have switched tabs.
  WebView& page = p_.views[p_.tabs.ActiveIndex()];
  auto addDocument = [&](const Result<HtmlDocument>& doc, int frame, std::int32_t top) {
    if (!doc) return;
    auto root = doc->documentElement();
    if (!root) return;
    std::optional<ElementCollection> kept;
    auto elements = root->ReadTree(kept);
    if (!elements) return;
    const auto first = static_cast<std::int32_t>(items->size());
    AppendElementItems(*elements, frame, top, *items);
    if (kept) reads.push_back({first, static_cast<std::int32_t>(elements->size()), std::move(*kept)});
  };
  if (PageHasFrames(page)) {
    auto doc = page.Document();
    auto own = doc ? doc->frames() : Result<HtmlWindow>(doc.failure());
    const std::int32_t count = own ? own->length().value_or(0) : 0;
    for (std::int32_t n = 0; n < count; ++n) {
      auto frame = own->ItemFrame(n);
      if (!frame) continue;
      auto name = frame->Name();
      if (!name) continue;  // no item for the frame, so nothing of it can be shown
      const std::int32_t top = AddTopItem(*items, n, "Frame " + *name);
      addDocument(frame->Document(), n, top);
    }
  } else {
    auto doc = page.Document();
    auto own = doc ? doc->frames() : Result<HtmlWindow>(doc.failure());
    auto name = own ? own->Name() : Result<std::string>(own.failure());
    if (name) {
      const std::int32_t top = AddTopItem(*items, 1, "Frame " + *name);
      addDocument(doc, 0, top);
    }
  }
  items_ = items;
  reads_ = std::move(reads);
  view_.SetItems(items_);
  view_.ShowLoadingNotice(false);
}

void ObjectTree::OnSearchEnter() {
  RememberSearch(view_.SearchBox());
  OnSearch();
}

void ObjectTree::OnSearch() {
  for (;;) {
    RememberSearch(view_.SearchBox());
    const int count = static_cast<int>(items_->size());
    if (searchPosition_ >= count) searchPosition_ = 0;
    const int before = searchPosition_;
    const std::string wanted = LowerUtf8(view_.SearchBox().Text());
    std::string label;
    for (int i = searchPosition_ + 1; i <= count; ++i) {
      label = LowerUtf8((*items_)[static_cast<std::size_t>(i - 1)].label);
      if (label.find(wanted) == std::string::npos) continue;
      view_.SelectItem(i - 1);
      view_.FocusTree();
      view_.SearchBox().SetFocus();
      searchPosition_ = i;
      break;
    }
    if (searchPosition_ != before) return;
    if (searchPosition_ != 0) {
      searchPosition_ = 0;
      continue;
    }
    p_.messages.Show(kNothingFoundMessage, MessageBox::Icon::None);
    return;
  }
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
