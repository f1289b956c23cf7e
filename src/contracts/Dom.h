// The document model of a page as the program reads it: windows (the page and its frames),
// documents, elements, collections and attributes. Every read can fail (blank page, refused frame,
// a page that does not answer); callers treat a failure as the property being absent.
//
// The objects are thin references; the work is done by a DomBackend (the engine, or a double).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/Failure.h"

namespace kst {

// Identity of a live object inside a backend. Meaningless to anyone but that backend.
struct DomObjectId {
  std::uint64_t world = 0;  // which incarnation of the page's script world made it
  std::uint64_t id = 0;
  bool operator==(const DomObjectId&) const = default;
};

// What a read hands back: nothing (null / no object), a flag, a number, a text or an object.
using DomValue = std::variant<std::monostate, bool, double, std::string, DomObjectId>;

// One element of a whole-tree read, in document order (depth first, parents before children).
struct TreeElement {
  std::string tagName;
  std::string id;
  std::int32_t childCount = 0;  // number of child elements
  std::int32_t parent = -1;     // index of the parent element in the same vector, -1 for the root
  std::string content;          // innerHTML of an element without child elements, else empty
};
using ElementTree = std::vector<TreeElement>;

// The attributes of an element as one read hands them back: how many it has, and the name and
// value (nothing for a null value) of each one that could be read.
struct AttributeEntry {
  std::string name;
  std::optional<std::string> value;
  bool operator==(const AttributeEntry&) const = default;
};
struct AttributeList {
  std::int32_t count = 0;
  std::vector<AttributeEntry> entries;
};

// The engine side of the document model. Member names are the model's names; backends match them
// without regard to letter case.
class DomBackend {
 public:
  virtual ~DomBackend() = default;
  // The page's document (no argument form), or a failure when the view holds none.
  virtual Result<DomValue> RootDocument() = 0;
  // Reads a member of an object.
  virtual Result<DomValue> Get(const DomObjectId& obj, std::string_view member) = 0;
  // Item n (zero-based) of a collection, or frame n of a window.
  virtual Result<DomValue> Item(const DomObjectId& obj, std::int32_t index) = 0;
  // Calls a method of an object with text arguments.
  virtual Result<DomValue> Call(const DomObjectId& obj, std::string_view method, const std::vector<DomValue>& args) = 0;
  // Writes a member of an object.
  virtual Status Put(const DomObjectId& obj, std::string_view member, const DomValue& value) = 0;
  // The whole element tree under an element, in one round trip.
  virtual Result<ElementTree> ReadTree(const DomObjectId& element) = 0;
  // The same read, the backend also keeping the elements it lists as a collection (`kept`), item n
  // being the tree's element n, so that the program can come back to any of them. Nothing kept
  // when the backend cannot do that; this one never does.
  virtual Result<ElementTree> ReadTreeKeepingElements(const DomObjectId& element, std::optional<DomObjectId>& kept);
  // Tells the backend that the program no longer holds this object.
  virtual void Release(const DomObjectId& obj) noexcept = 0;

  // The elements of a document's All collection whose Id, in lower case, equals `id` in lower
  // case, in document order. An engine answers in one round trip; this walks the model.
  virtual Result<std::vector<DomObjectId>> ElementsById(const DomObjectId& document, std::string_view id);
  // The attributes of an element. An engine answers in one round trip; this walks the model.
  virtual Result<AttributeList> ReadAttributes(const DomObjectId& element);

  // Of the elements ElementsById finds, the first on which calling `method` succeeds (and, with
  // `nullFails`, answers something other than null), with its answer; nothing when none does.
  // One round trip for an engine, however many elements share the id.
  struct CallAnswer {
    DomObjectId element;
    DomValue answer;
  };
  virtual Result<std::optional<CallAnswer>> CallFirstById(const DomObjectId& document, std::string_view id,
                                                          std::string_view method, const std::vector<DomValue>& args,
                                                          bool nullFails);
  // Of the elements ElementsById finds, the first with at least one attribute, with its attributes.
  struct ElementAttributes {
    DomObjectId element;
    AttributeList attributes;
  };
  virtual Result<std::optional<ElementAttributes>> FirstAttributesById(const DomObjectId& document,
                                                                       std::string_view id);
};

// Shared ownership of a backend object; released when the last reference goes.
class DomRef {
 public:
  DomRef() = default;
  DomRef(std::shared_ptr<DomBackend> backend, DomObjectId id);

  bool valid() const noexcept { return static_cast<bool>(handle_); }
  const DomObjectId& object_id() const;
  DomBackend& backend() const { return *backend_; }
  const std::shared_ptr<DomBackend>& shared_backend() const { return backend_; }

 protected:
  Result<DomValue> GetValue(std::string_view member) const;
  Result<std::string> GetText(std::string_view member) const;
  Result<std::optional<std::string>> GetNullableText(std::string_view member) const;
  Result<std::int32_t> GetInt(std::string_view member) const;
  Result<bool> GetFlag(std::string_view member) const;  // null reads as false
  template <class T>
  Result<T> GetObject(std::string_view member) const;
  template <class T>
  Result<std::optional<T>> GetNullableObject(std::string_view member) const;
  template <class T>
  Result<T> ItemObject(std::int32_t index) const;

 private:
  struct Handle;
  std::shared_ptr<DomBackend> backend_;
  std::shared_ptr<Handle> handle_;
};

class HtmlDocument;
class HtmlElement;

class HtmlAttribute : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::string> nodename() const;
  Result<std::optional<std::string>> nodevalue() const;
};

class AttributeCollection : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::int32_t> length() const;
  Result<HtmlAttribute> item(std::int32_t index) const;
};

class ElementCollection : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::int32_t> length() const;
  Result<HtmlElement> item(std::int32_t index) const;
};

class HtmlElement : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::string> tagName() const;
  Result<std::string> Id() const;
  Result<std::string> innerHTML() const;
  Result<ElementCollection> Children() const;
  Result<std::string> href() const;  // empty when the element has no link address
  Result<std::string> protocolLong() const;
  Result<std::optional<std::string>> getattribute(const std::string& name) const;
  Status setattribute(const std::string& name, const std::string& value, int flags = 0) const;
  Result<AttributeCollection> Attributes() const;
  // This element and everything under it, in one round trip.
  Result<ElementTree> ReadTree() const;
  // The same, with the elements read as a collection in the same order (when the backend can
  // keep them): item n is the element of the tree's element n.
  Result<ElementTree> ReadTree(std::optional<ElementCollection>& elements) const;
  // Every attribute's name and value, in one round trip.
  Result<AttributeList> ReadAttributes() const;
};

class HtmlEvent : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::string> Type() const;
  Result<std::optional<HtmlElement>> srcElement() const;
};

// A window: the page's own (frames without argument) or one of its frames.
class HtmlWindow : public DomRef {
 public:
  using DomRef::DomRef;
  Result<std::string> Name() const;
  Result<HtmlDocument> Document() const;
  Result<std::int32_t> length() const;  // number of frames of this window
  // The current event, or nothing when no event is being handled.
  Result<std::optional<HtmlEvent>> Event() const;
  Result<HtmlWindow> ItemFrame(std::int32_t index) const;  // frame n of this window
};

class HtmlDocument : public DomRef {
 public:
  using DomRef::DomRef;
  Result<HtmlWindow> frames() const;                    // the document's own window
  Result<HtmlWindow> frames(std::int32_t index) const;  // frame n, failing when there is none
  Result<HtmlElement> documentElement() const;
  Result<ElementCollection> All() const;
  Result<HtmlWindow> parentWindow() const;
  Result<std::optional<HtmlElement>> activeElement() const;
  Result<std::string> designMode() const;
  Status designMode(const std::string& value) const;
  // The elements whose Id matches `id` without regard to letter case, in document order; the
  // text is compared as it stands, blanks included.
  Result<std::vector<HtmlElement>> ElementsById(const std::string& id) const;
  // The first of those elements on which `method` succeeds (null answers failing with
  // `nullFails`), and its answer.
  Result<std::optional<std::pair<HtmlElement, DomValue>>> CallFirstById(const std::string& id,
                                                                        const std::string& method,
                                                                        const std::vector<DomValue>& args,
                                                                        bool nullFails) const;
  // The first of those elements with at least one attribute, and its attributes.
  Result<std::optional<std::pair<HtmlElement, AttributeList>>> FirstAttributesById(const std::string& id) const;
};

}  // namespace kst
