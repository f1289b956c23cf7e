// Doubles for the attribute editor, design mode and the events viewer: a page whose elements have
// ids and attributes, whose frames can be unnamed, unreadable or refused, and whose documents can
// be switched to design mode; the editor's and the viewer's windows.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubles/Doubles.h"
#include "contracts/AttributeEditorView.h"
#include "contracts/Dom.h"
#include "contracts/EventsViewerView.h"
#include "tools/EventsViewer.h"

namespace kst::test {

// An element of the fake page. An attribute whose value is nothing reads as an empty DomValue
// through both nodeValue and getAttribute. idUnreadable makes reading "id" fail with permission
// denied.
struct PageElement {
  std::string id{};
  std::vector<std::pair<std::string, std::optional<std::string>>> attributes{};
  bool idUnreadable = false;
};

// designMode is the text that Get returns and that Put replaces.
struct PageDoc {
  std::vector<PageElement> elements{};
  std::string designMode = "Off";
};

struct PageFrame {
  std::optional<std::string> name{};  // nothing: reading the name fails
  PageDoc document{};
  bool refused = false;  // the frame's document is not handed out (another site)
};

// Object ids: kind in the top byte, document (0 = the page, n + 1 = frame n) and index below.
class FakePageDom final : public DomBackend {
 public:
  // The page's own document is document 0, and frames[n] holds document n + 1 (see Doc).
  PageDoc page;
  std::vector<PageFrame> frames;
  // When set, calls on elements fail with it (a page that stopped answering).
  std::optional<Failure> failCalls;
  // Counts every Call, including calls that failCalls makes fail and calls on objects that are not
  // elements.
  int calls = 0;

  // The starting handle for tests: the page's document, the same object RootDocument returns.
  static HtmlDocument Document(const std::shared_ptr<FakePageDom>& dom) {
    return HtmlDocument(dom, Id(Kind::Document, 0, 0));
  }
  // Index 0 is the page and n is frames[n - 1]; a bad index throws from at().
  PageDoc& Doc(int docIndex) {
    return docIndex == 0 ? page : frames.at(static_cast<std::size_t>(docIndex - 1)).document;
  }
  // Compares names without regard to case and returns the first match. An absent attribute and one
  // with no value both give nullopt.
  std::optional<std::string> Attribute(int docIndex, int element, const std::string& name) {
    for (auto& [n, v] : Doc(docIndex).elements.at(static_cast<std::size_t>(element)).attributes)
      if (Lower(n) == Lower(name)) return v;
    return std::nullopt;
  }

  Result<DomValue> RootDocument() override { return DomValue(Id(Kind::Document, 0, 0)); }

  // Member names are compared in lower case, so "designMode" and "DESIGNMODE" are the same member.
  // Any pair of object and member not handled below fails as missing.
  Result<DomValue> Get(const DomObjectId& obj, std::string_view member) override {
    const std::string m = Lower(member);
    const auto [kind, doc, index] = Split(obj);
    switch (kind) {
      case Kind::Document:
        // Both members give the window of the same document. For the page that is window 0, whose
        // length is the number of frames.
        if (m == "frames" || m == "parentwindow") return DomValue(Id(Kind::Window, doc, 0));
        if (m == "all") return DomValue(Id(Kind::All, doc, 0));
        if (m == "designmode") return DomValue(Doc(doc).designMode);
        break;
      case Kind::Window:
        if (doc == 0) {  // the page's own window
          if (m == "length") return DomValue(static_cast<double>(frames.size()));
          if (m == "name") return DomValue(std::string());
          if (m == "document") return DomValue(Id(Kind::Document, 0, 0));
        } else {
          const PageFrame& f = frames.at(static_cast<std::size_t>(doc - 1));
          // A frame without a name fails on "name" but can still hand out its document. A refused
          // frame fails on "document" but keeps its name.
          if (m == "name") return f.name ? Result<DomValue>(DomValue(*f.name)) : Refused(m);
          if (m == "document") return f.refused ? Refused(m) : Result<DomValue>(DomValue(Id(Kind::Document, doc, 0)));
          if (m == "length") return DomValue(0.0);
        }
        break;
      case Kind::All:
        if (m == "length") return DomValue(static_cast<double>(Doc(doc).elements.size()));
        break;
      case Kind::Element: {
        const PageElement& e = Doc(doc).elements.at(static_cast<std::size_t>(index));
        if (m == "id") return e.idUnreadable ? Refused(m) : Result<DomValue>(DomValue(e.id));
        if (m == "attributes") return DomValue(Id(Kind::Attributes, doc, index));
        break;
      }
      case Kind::Attributes:
        if (m == "length") return DomValue(static_cast<double>(Doc(doc).elements.at(Element(index)).attributes.size()));
        break;
      case Kind::Attribute: {
        // The attribute position sits above the low 20 bits that hold the element. Element 3,
        // attribute 2 packs as 3 | (2 << 20) = 2097155.
        const auto& a = Doc(doc).elements.at(Element(index)).attributes.at(Attr(index));
        if (m == "nodename") return DomValue(a.first);
        if (m == "nodevalue") return a.second ? DomValue(*a.second) : DomValue();
        break;
      }
    }
    return Missing(m);
  }

  // Window 0 lists the frames as windows 1..n. An index out of range, or a kind without items,
  // fails as an invalid call.
  Result<DomValue> Item(const DomObjectId& obj, std::int32_t n) override {
    const auto [kind, doc, index] = Split(obj);
    if (kind == Kind::Window && doc == 0 && n >= 0 && n < static_cast<std::int32_t>(frames.size()))
      return DomValue(Id(Kind::Window, n + 1, 0));
    if (kind == Kind::All && n >= 0 && n < static_cast<std::int32_t>(Doc(doc).elements.size()))
      return DomValue(Id(Kind::Element, doc, static_cast<std::uint64_t>(n)));
    if (kind == Kind::Attributes && n >= 0 &&
        n < static_cast<std::int32_t>(Doc(doc).elements.at(Element(index)).attributes.size()))
      return DomValue(Id(Kind::Attribute, doc, index | (static_cast<std::uint64_t>(n) << 20)));
    return MakeFailure(err::kInvalidCall, "index", "Double");
  }

  // Only getAttribute and setAttribute on elements are served. The first argument must hold a
  // string, or std::get throws.
  Result<DomValue> Call(const DomObjectId& obj, std::string_view method, const std::vector<DomValue>& args) override {
    ++calls;
    if (failCalls) return *failCalls;
    const auto [kind, doc, index] = Split(obj);
    if (kind != Kind::Element) return Missing(method);
    auto& attributes = Doc(doc).elements.at(static_cast<std::size_t>(index)).attributes;
    const std::string name = std::get<std::string>(args.at(0));
    auto it =
        std::find_if(attributes.begin(), attributes.end(), [&](auto& a) { return Lower(a.first) == Lower(name); });
    // A missing attribute and one without a value both give an empty DomValue.
    if (Lower(method) == "getattribute") {
      if (it == attributes.end() || !it->second) return DomValue();
      return DomValue(*it->second);
    }
    // An empty name fails with InvalidCharacterError. A new name is added in lower case, while an
    // existing attribute keeps its own spelling and gets the new value.
    if (Lower(method) == "setattribute") {
      if (name.empty()) return MakeFailure(err::kAutomation, "InvalidCharacterError", "Double");
      const std::string value = std::get<std::string>(args.at(1));
      if (it == attributes.end())
        attributes.emplace_back(Lower(name), value);
      else
        it->second = value;
      return DomValue();
    }
    return Missing(method);
  }

  // Only designMode on a document can be written. The value must hold a string, or std::get
  // throws.
  Status Put(const DomObjectId& obj, std::string_view member, const DomValue& value) override {
    const auto [kind, doc, index] = Split(obj);
    if (kind == Kind::Document && Lower(member) == "designmode") {
      Doc(doc).designMode = std::get<std::string>(value);
      return {};
    }
    return Missing(member);
  }
  // The tree is never available, and releasing an object does nothing.
  Result<ElementTree> ReadTree(const DomObjectId&) override { return Missing("tree"); }
  void Release(const DomObjectId&) noexcept override {}

 private:
  enum class Kind : std::uint64_t { Document = 1, Window, All, Element, Attributes, Attribute };
  // Kind goes from bit 56 up, the document in bits 44 to 55, and the index below them. The first
  // frame's document is (1 << 56) | (1 << 44).
  static DomObjectId Id(Kind kind, int doc, std::uint64_t index) {
    return DomObjectId{7, (static_cast<std::uint64_t>(kind) << 56) | (static_cast<std::uint64_t>(doc) << 44) | index};
  }
  struct Parts {
    Kind kind;
    int doc;
    std::uint64_t index;
  };
  // The inverse of Id. The document round-trips only from 0 to 4095, because Split keeps 12 bits
  // of it.
  static Parts Split(const DomObjectId& obj) {
    return {static_cast<Kind>(obj.id >> 56), static_cast<int>((obj.id >> 44) & 0xfff), obj.id & ((1ULL << 44) - 1)};
  }
  // The element number fits in 20 bits; Attr takes everything above them.
  static std::size_t Element(std::uint64_t index) { return static_cast<std::size_t>(index & 0xfffff); }
  static std::size_t Attr(std::uint64_t index) { return static_cast<std::size_t>(index >> 20); }
  // Each char is passed to tolower as unsigned char, so bytes above 127 are never handed over as
  // negative values.
  static std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
  }
  // The message names the member, as in "Permiso denegado (name)".
  static Failure Refused(const std::string& m) {
    return MakeFailure(err::kPermissionDenied, "Permiso denegado (" + m + ")", "Double");
  }
  static Failure Missing(std::string_view m) {
    return MakeFailure(err::kMemberMissing, "missing " + std::string(m), "Double");
  }
};

// Records what the attribute editor shows. Its text boxes are fakes that tests fill and read back.
class FakeAttributeEditorView : public AttributeEditorView {
 public:
  TextBox& IdBox() override { return id; }
  TextBox& AttributeBox() override { return attribute; }
  TextBox& CurrentValueBox() override { return current; }
  TextBox& NewValueBox() override { return newValue; }
  TextBox& ListIdBox() override { return listId; }
  // ShowWorking keeps the text and makes it visible; HideWorking only clears the flag and leaves
  // the text as it was.
  void ShowWorking(const std::string& text) override {
    working = text;
    workingVisible = true;
  }
  void HideWorking() override { workingVisible = false; }
  // Clearing the list also clears the selection to -1, as for an empty list.
  void ClearFrames() override {
    frameItems.clear();
    selectedFrame = -1;
  }
  int FrameCount() const override { return static_cast<int>(frameItems.size()); }
  // The entry goes before the given position, so position 0 puts it first.
  void InsertFrame(int position, const std::string& text) override {
    frameItems.insert(frameItems.begin() + position, text);
  }
  int SelectedFrame() const override { return selectedFrame; }
  void SelectFrame(int position) override { selectedFrame = position; }
  void ShowFrameBox(bool visible) override { frameBoxVisible = visible; }
  void ClearAttributes() override { attributes.clear(); }
  void AddAttributes(const std::vector<std::string>& labels) override {
    attributes.insert(attributes.end(), labels.begin(), labels.end());
  }
  void Close() override { closed = true; }

  FakeTextBox id, attribute, current, newValue, listId;
  // The window starts with its working message showing, before any call has been made.
  std::string working = "Buscando.....";
  bool workingVisible = true, frameBoxVisible = true, closed = false;
  std::vector<std::string> frameItems, attributes;
  int selectedFrame = -1;
};

class FakeEventsViewerView : public EventsViewerView {
 public:
  // The search box keeps its entries in the order added and notes its focus in the view's `focus`.
  class Search final : public ComboBox {
   public:
    // The box writes to the view's own focus log, so list and search focus land in one ordered
    // record, e.g. {"list", "search"}.
    explicit Search(std::vector<std::string>& focusLog) : focusLog_(focusLog) {}
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void AddItem(const std::string& item) override { list.push_back(item); }
    int ListCount() const override { return static_cast<int>(list.size()); }
    std::string List(int index) const override { return list.at(static_cast<std::size_t>(index)); }
    void SetFocus() override { focusLog_.push_back("search"); }
    // The prompt the box holds before any search is typed.
    std::string text = "INTRODUZCA AQUI EL TEXTO DE LA BUSQUEDA";
    std::vector<std::string> list;

   private:
    std::vector<std::string>& focusLog_;
  };

  void SetCaption(const std::string& c) override { caption = c; }
  void ClearItems() override { items.clear(); }
  // Each call is counted, so tests can tell one batch of labels from several.
  void AddItems(const std::vector<std::string>& labels) override {
    items.insert(items.end(), labels.begin(), labels.end());
    ++appends;
  }
  int ItemCount() const override { return static_cast<int>(items.size()); }
  std::string ItemLabel(int index) const override { return items.at(static_cast<std::size_t>(index)); }
  void SelectItem(int index) override { selected = index; }
  void FocusList() override { focus.push_back("list"); }
  void PlaceList(int left, int top, int width, int height) override { listPlace = {left, top, width, height}; }
  int ButtonHeight() const override { return kEventsButtonHeight; }
  ComboBox& SearchBox() override { return search; }
  void ScheduleUpdate() override { ++updatesAsked; }

  std::string caption = "Eventos";
  // focus is declared before search, so the reference that search takes binds to a vector already
  // constructed.
  std::vector<std::string> items, focus;
  Search search{focus};
  int selected = -1;
  int appends = 0;       // calls of AddItems
  int updatesAsked = 0;  // calls of ScheduleUpdate
  // Empty until PlaceList is called, then {left, top, width, height}.
  std::vector<int> listPlace;
};

}  // namespace kst::test
