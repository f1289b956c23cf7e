// A page's document model in memory, for the unit tests of the tools: a window with its document,
// its frames (each with a name and a document of its own), and element trees. Any name or frame
// document can be made unreadable, as the engine refuses a cross-origin frame.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/Dom.h"
#include "contracts/ElementOutline.h"

namespace kst::test {

struct FakeElement {
  std::string tag;
  std::string id;
  std::string inner;  // innerHTML as the page would write it out
  std::vector<FakeElement> children;
};

struct FakeFrame {
  std::optional<std::string> name;  // nothing: reading the name fails
  std::optional<FakeElement> root;  // nothing: the frame's document is refused
};

struct FakePageSpec {
  std::string windowName;
  FakeElement root;
  std::vector<FakeFrame> frames;
};

class FakeDom final : public DomBackend {
 public:
  explicit FakeDom(const FakePageSpec& spec) {
    const int window = New(Kind::Window);
    nodes_[window].text = spec.windowName;
    const int doc = New(Kind::Document);
    nodes_[window].link = doc;
    nodes_[doc].link = window;
    nodes_[doc].root = AddTree(spec.root);
    rootDocument_ = doc;
    for (const FakeFrame& f : spec.frames) {
      const int fw = New(Kind::Window);
      nodes_[fw].text = f.name.value_or("");
      nodes_[fw].failName = !f.name;
      if (f.root) {
        const int fd = New(Kind::Document);
        nodes_[fd].link = fw;
        nodes_[fd].root = AddTree(*f.root);
        nodes_[fw].link = fd;
      }
      nodes_[window].children.push_back(fw);
    }
  }

  // A document of this backend's page, as a view hands it out.
  static HtmlDocument Document(const std::shared_ptr<FakeDom>& dom) {
    return HtmlDocument(dom, DomObjectId{1, static_cast<std::uint64_t>(dom->rootDocument_)});
  }

  Result<DomValue> RootDocument() override { return Ref(rootDocument_); }

  Result<DomValue> Get(const DomObjectId& obj, std::string_view member) override {
    ++reads;
    if (beforeRead) beforeRead();
    if (!Live(obj)) return Fail("stale");
    std::string m(member);
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
    const Node& n = nodes_[obj.id];
    switch (n.kind) {
      case Kind::Window:
        if (m == "name") return n.failName ? Result<DomValue>(Fail("security")) : DomValue(n.text);
        if (m == "document") return n.link < 0 ? Result<DomValue>(Fail("security")) : Ref(n.link);
        if (m == "length") return DomValue(static_cast<double>(n.children.size()));
        break;
      case Kind::Document:
        if (m == "frames" || m == "parentwindow") return Ref(n.link);
        if (m == "documentelement") return Ref(n.root);
        break;
      case Kind::Element:
        if (m == "tagname") return DomValue(n.tag);
        if (m == "id") return DomValue(n.id);
        if (m == "innerhtml") return DomValue(n.text);
        if (m == "children") {
          const int c = New(Kind::Collection);
          nodes_[c].children = nodes_[obj.id].children;
          return Ref(c);
        }
        break;
      case Kind::Collection:
        if (m == "length") return DomValue(static_cast<double>(n.children.size()));
        break;
    }
    return Fail("missing");
  }

  Result<DomValue> Item(const DomObjectId& obj, std::int32_t index) override {
    ++reads;
    if (beforeRead) beforeRead();
    if (!Live(obj)) return Fail("stale");
    const Node& n = nodes_[obj.id];
    if (index < 0 || index >= static_cast<std::int32_t>(n.children.size())) return Fail("index");
    return Ref(n.children[static_cast<std::size_t>(index)]);
  }

  Result<DomValue> Call(const DomObjectId&, std::string_view, const std::vector<DomValue>&) override {
    return Fail("missing");
  }
  Status Put(const DomObjectId&, std::string_view, const DomValue&) override { return Fail("missing"); }

  Result<ElementTree> ReadTree(const DomObjectId& obj) override { return ReadTreeKeeping(obj, nullptr); }
  // Keeps the elements as a collection of the page, as the engine does.
  Result<ElementTree> ReadTreeKeepingElements(const DomObjectId& obj, std::optional<DomObjectId>& kept) override {
    kept.reset();
    std::vector<int> elements;
    auto tree = ReadTreeKeeping(obj, &elements);
    if (!tree) return tree;
    const int c = New(Kind::Collection);
    nodes_[static_cast<std::size_t>(c)].children = std::move(elements);
    kept = DomObjectId{1, static_cast<std::uint64_t>(c)};
    return tree;
  }
  Result<ElementTree> ReadTreeKeeping(const DomObjectId& obj, std::vector<int>* kept) {
    ++treeReads;
    if (beforeRead) beforeRead();
    if (failTreeRead) return *failTreeRead;
    if (!Live(obj)) return Fail("stale");
    int start = static_cast<int>(obj.id);
    if (nodes_[start].kind == Kind::Document) start = nodes_[start].root;
    if (nodes_[start].kind != Kind::Element) return Fail("missing");
    ElementTree tree;
    std::vector<std::pair<int, std::int32_t>> stack{{start, -1}};
    while (!stack.empty()) {
      auto [node, parent] = stack.back();
      stack.pop_back();
      const Node& n = nodes_[static_cast<std::size_t>(node)];
      const auto self = static_cast<std::int32_t>(tree.size());
      tree.push_back({n.tag, n.id, static_cast<std::int32_t>(n.children.size()), parent,
                      n.children.empty() ? n.text : std::string()});
      if (kept) kept->push_back(node);
      for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) stack.emplace_back(*it, self);
    }
    return tree;
  }

  void Release(const DomObjectId&) noexcept override {}

  // Turns the page into another one: every object handed out so far goes stale.
  void Replace(const FakePageSpec& spec) {
    FakeDom fresh(spec);
    const std::uint64_t keep = ++generation_;
    nodes_ = std::move(fresh.nodes_);
    for (Node& n : nodes_) n.generation = keep;
    rootDocument_ = fresh.rootDocument_;
    generation_ = keep;
  }

  int reads = 0, treeReads = 0;
  std::function<void()> beforeRead;  // runs before every read (the page changing under it)
  std::optional<Failure> failTreeRead;

 private:
  enum class Kind { Window, Document, Element, Collection };
  struct Node {
    Kind kind = Kind::Element;
    std::string tag, id, text;
    std::vector<int> children;
    int link = -1;  // window <-> document
    int root = -1;  // a document's element
    bool failName = false;
    std::uint64_t generation = 0;
  };

  int New(Kind kind) {
    Node n;
    n.kind = kind;
    n.generation = generation_;
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size() - 1);
  }
  int AddTree(const FakeElement& root) {
    // Iterative: the fixtures include trees deeper than the stack would take.
    const int top = New(Kind::Element);
    std::vector<std::pair<const FakeElement*, int>> todo{{&root, top}};
    while (!todo.empty()) {
      auto [e, node] = todo.back();
      todo.pop_back();
      nodes_[static_cast<std::size_t>(node)].tag = e->tag;
      nodes_[static_cast<std::size_t>(node)].id = e->id;
      nodes_[static_cast<std::size_t>(node)].text = e->inner;
      for (const FakeElement& c : e->children) {
        const int child = New(Kind::Element);
        nodes_[static_cast<std::size_t>(node)].children.push_back(child);
        todo.emplace_back(&c, child);
      }
    }
    return top;
  }
  bool Live(const DomObjectId& obj) const {
    return obj.world == 1 && obj.id < nodes_.size() && nodes_[obj.id].generation == generation_;
  }
  Result<DomValue> Ref(int node) {
    if (node < 0) return Fail("security");
    return DomValue(DomObjectId{1, static_cast<std::uint64_t>(node)});
  }
  static Failure Fail(const std::string& kind) { return MakeFailure(err::kAutomation, "fake dom: " + kind, "Double"); }

  std::vector<Node> nodes_;
  int rootDocument_ = -1;
  std::uint64_t generation_ = 0;
};

// Records what a tool asked of the page's outline, each element named by its tag and id as the page
// has them ("P#a"; the tag is empty where the page double has none).
class RecordingOutline final : public ElementOutline {
 public:
  void Show(const HtmlElement& element) override {
    calls.push_back("show " + Describe(element));
    shown = element;
  }
  void Show(const ElementCollection& elements, std::int32_t index) override {
    auto element = elements.item(index);
    calls.push_back(element ? "show " + Describe(*element) : "show nothing");
    if (element) shown = *element;
  }
  void Clear() override {
    calls.push_back("clear");
    shown.reset();
  }
  std::vector<std::string> calls;
  std::optional<HtmlElement> shown;  // the element last outlined, while it is

 private:
  static std::string Describe(const HtmlElement& e) { return e.tagName().value_or("") + "#" + e.Id().value_or(""); }
};

// A view's document for a page spec: the backend is kept alive by the documents it hands out.
inline std::shared_ptr<FakeDom> MakePage(const FakePageSpec& spec) { return std::make_shared<FakeDom>(spec); }

}  // namespace kst::test
