/*
 * Turns the thin document references into calls on a DomBackend and the backend's answers into
 * typed results. A DomRef shares one Handle per backend object, and the handle releases the object
 * when the last reference goes. The typed readers map each DomValue alternative to text, numbers,
 * flags or new references, failing on the rest. The backend's default walks (ElementsById,
 * ReadAttributes, CallFirstById, FirstAttributesById) build on Get, Item and Call, and release
 * every object id they obtain except those they hand back.
 */
#include "contracts/Dom.h"

#include <cmath>
#include <limits>

#include "core/LowerCase.h"

namespace kst {

namespace {

// Used for an empty reference, and for a member that answers with something other than an object
// where one is expected.
Failure NotAnObject(std::string_view member) {
  return MakeFailure(err::kNoObject, "Variable de objeto no establecida (" + std::string(member) + ")", "Documento");
}

Failure WrongType(std::string_view member) {
  return MakeFailure(err::kTypeMismatch, "No coinciden los tipos (" + std::string(member) + ")", "Documento");
}

}  // namespace

// Built in place and never copied: a copy's destructor would release the object while the
// program still holds it.
struct DomRef::Handle {
  Handle(std::shared_ptr<DomBackend> b, DomObjectId i) : backend(std::move(b)), id(i) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Each backend object is released once, when the last DomRef sharing this handle goes.
  ~Handle() {
    if (backend) backend->Release(id);
  }
  std::shared_ptr<DomBackend> backend;
  DomObjectId id;
};

// backend_ is declared before handle_, so it copies the pointer before the handle takes the moved
// one.
DomRef::DomRef(std::shared_ptr<DomBackend> backend, DomObjectId id)
    : backend_(backend), handle_(std::make_shared<Handle>(std::move(backend), id)) {}

// Needs a valid reference; the members below check valid() before calling it.
const DomObjectId& DomRef::object_id() const { return handle_->id; }

Result<DomValue> DomRef::GetValue(std::string_view member) const {
  if (!handle_) return NotAnObject(member);
  return backend_->Get(handle_->id, member);
}

// Strings come back as they stand and null as empty text. A whole number under 1e15 in magnitude
// reads without decimals (3.0 gives "3"), any other number through std::to_string (2.5 gives
// "2.500000"), a flag as "True" or "False", and an object fails as a type mismatch.
Result<std::string> DomRef::GetText(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  if (auto* s = std::get_if<std::string>(&*v)) return *s;
  if (std::holds_alternative<std::monostate>(*v)) return std::string();
  if (auto* d = std::get_if<double>(&*v)) {
    double i;
    if (std::modf(*d, &i) == 0.0 && std::fabs(*d) < 1e15) return std::to_string(static_cast<long long>(*d));
    return std::to_string(*d);
  }
  if (auto* b = std::get_if<bool>(&*v)) return std::string(*b ? "True" : "False");
  return WrongType(member);
}

// Null gives nothing rather than empty text; any other value is read a second time through GetText
// for the conversion.
Result<std::optional<std::string>> DomRef::GetNullableText(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  if (std::holds_alternative<std::monostate>(*v)) return std::optional<std::string>();
  auto t = GetText(member);
  if (!t) return t.failure();
  return std::optional<std::string>(*t);
}

// Only numbers are accepted; the cast truncates toward zero (-2.7 gives -2), and 2147483648 fails
// with an overflow.
Result<std::int32_t> DomRef::GetInt(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  auto* d = std::get_if<double>(&*v);
  if (!d) return WrongType(member);
  // Written so that NaN fails the test too.
  if (!(*d >= std::numeric_limits<std::int32_t>::min() && *d <= std::numeric_limits<std::int32_t>::max()))
    return StandardFailure(err::kOverflow, "Documento");
  return static_cast<std::int32_t>(*d);
}

// Numbers and text fail rather than being taken as true or false.
Result<bool> DomRef::GetFlag(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  if (std::holds_alternative<std::monostate>(*v)) return false;
  if (auto* b = std::get_if<bool>(&*v)) return *b;
  return WrongType(member);
}

// The new reference owns the id the backend handed back. Null fails as not an object, not as a
// type mismatch.
template <class T>
Result<T> DomRef::GetObject(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  if (auto* id = std::get_if<DomObjectId>(&*v)) return T(backend_, *id);
  return NotAnObject(member);
}

// Unlike GetObject, a value that is neither null nor an object fails as a type mismatch.
template <class T>
Result<std::optional<T>> DomRef::GetNullableObject(std::string_view member) const {
  auto v = GetValue(member);
  if (!v) return v.failure();
  if (auto* id = std::get_if<DomObjectId>(&*v)) return std::optional<T>(T(backend_, *id));
  if (std::holds_alternative<std::monostate>(*v)) return std::optional<T>();
  return WrongType(member);
}

// Any answer other than an object, null included, is reported as an index out of range.
template <class T>
Result<T> DomRef::ItemObject(std::int32_t index) const {
  if (!handle_) return NotAnObject("item");
  auto v = backend_->Item(handle_->id, index);
  if (!v) return v.failure();
  if (auto* id = std::get_if<DomObjectId>(&*v)) return T(backend_, *id);
  return MakeFailure(err::kInvalidCall, "El índice está fuera del intervalo", "Documento");
}

Result<std::string> HtmlAttribute::nodename() const { return GetText("nodename"); }
Result<std::optional<std::string>> HtmlAttribute::nodevalue() const { return GetNullableText("nodevalue"); }

Result<std::int32_t> AttributeCollection::length() const { return GetInt("length"); }
Result<HtmlAttribute> AttributeCollection::item(std::int32_t index) const { return ItemObject<HtmlAttribute>(index); }

Result<std::int32_t> ElementCollection::length() const { return GetInt("length"); }
Result<HtmlElement> ElementCollection::item(std::int32_t index) const { return ItemObject<HtmlElement>(index); }

Result<std::string> HtmlElement::tagName() const { return GetText("tagname"); }
Result<std::string> HtmlElement::Id() const { return GetText("id"); }
Result<std::string> HtmlElement::innerHTML() const { return GetText("innerhtml"); }
Result<ElementCollection> HtmlElement::Children() const { return GetObject<ElementCollection>("children"); }
Result<std::string> HtmlElement::href() const { return GetText("href"); }
Result<std::string> HtmlElement::protocolLong() const { return GetText("protocollong"); }
Result<AttributeCollection> HtmlElement::Attributes() const { return GetObject<AttributeCollection>("attributes"); }

// Only a text answer is accepted; a number or a flag fails as a type mismatch.
Result<std::optional<std::string>> HtmlElement::getattribute(const std::string& name) const {
  if (!valid()) return NotAnObject("getattribute");
  auto v = backend().Call(object_id(), "getattribute", {DomValue(name)});
  if (!v) return v.failure();
  if (std::holds_alternative<std::monostate>(*v)) return std::optional<std::string>();
  if (auto* s = std::get_if<std::string>(&*v)) return std::optional<std::string>(*s);
  return WrongType("getattribute");
}

// The flags go as a number, since DomValue has no integer alternative; whatever the call answers
// is discarded.
Status HtmlElement::setattribute(const std::string& name, const std::string& value, int flags) const {
  if (!valid()) return NotAnObject("setattribute");
  auto v = backend().Call(object_id(), "setattribute",
                          {DomValue(name), DomValue(value), DomValue(static_cast<double>(flags))});
  if (!v) return v.failure();
  return {};
}

Result<ElementTree> HtmlElement::ReadTree() const {
  if (!valid()) return NotAnObject("tree");
  return backend().ReadTree(object_id());
}

Result<ElementTree> HtmlElement::ReadTree(std::optional<ElementCollection>& elements) const {
  // Cleared first, so that a failure leaves no collection from an earlier call.
  elements.reset();
  if (!valid()) return NotAnObject("tree");
  std::optional<DomObjectId> kept;
  auto tree = backend().ReadTreeKeepingElements(object_id(), kept);
  // Held from here on, even when the tree itself failed, so that the backend releases it.
  if (kept) elements.emplace(shared_backend(), *kept);
  // On a failed tree the collection is dropped; this was its only reference, so the backend
  // releases it.
  if (!tree) elements.reset();
  return tree;
}

// Clears `kept` so callers see that nothing is kept, then does the plain read.
Result<ElementTree> DomBackend::ReadTreeKeepingElements(const DomObjectId& element, std::optional<DomObjectId>& kept) {
  kept.reset();
  return ReadTree(element);
}

Result<std::string> HtmlEvent::Type() const { return GetText("type"); }
Result<std::optional<HtmlElement>> HtmlEvent::srcElement() const {
  return GetNullableObject<HtmlElement>("srcelement");
}

Result<std::string> HtmlWindow::Name() const { return GetText("name"); }
Result<HtmlDocument> HtmlWindow::Document() const { return GetObject<HtmlDocument>("document"); }
Result<std::int32_t> HtmlWindow::length() const { return GetInt("length"); }
Result<std::optional<HtmlEvent>> HtmlWindow::Event() const { return GetNullableObject<HtmlEvent>("event"); }

Result<HtmlWindow> HtmlDocument::frames() const { return GetObject<HtmlWindow>("frames"); }
// The document's window is held only for the lookup and released when `own` goes.
Result<HtmlWindow> HtmlDocument::frames(std::int32_t index) const {
  auto own = frames();
  if (!own) return own.failure();
  return own->ItemFrame(index);
}
Result<HtmlElement> HtmlDocument::documentElement() const { return GetObject<HtmlElement>("documentelement"); }
Result<ElementCollection> HtmlDocument::All() const { return GetObject<ElementCollection>("all"); }
Result<HtmlWindow> HtmlDocument::parentWindow() const { return GetObject<HtmlWindow>("parentwindow"); }
Result<std::optional<HtmlElement>> HtmlDocument::activeElement() const {
  return GetNullableObject<HtmlElement>("activeelement");
}
Result<std::string> HtmlDocument::designMode() const { return GetText("designmode"); }
Status HtmlDocument::designMode(const std::string& value) const {
  if (!valid()) return NotAnObject("designmode");
  return backend().Put(object_id(), "designmode", DomValue(value));
}

// The backend hands back ids it still holds, and wrapping each one makes its release follow the
// last reference.
Result<std::vector<HtmlElement>> HtmlDocument::ElementsById(const std::string& id) const {
  if (!valid()) return NotAnObject("all");
  auto found = backend().ElementsById(object_id(), id);
  if (!found) return found.failure();
  std::vector<HtmlElement> out;
  out.reserve(found->size());
  // Every id handed back is held from here on, so that the backend releases each one once.
  for (const DomObjectId& element : *found) out.emplace_back(shared_backend(), element);
  return out;
}

Result<std::optional<std::pair<HtmlElement, DomValue>>> HtmlDocument::CallFirstById(const std::string& id,
                                                                                    const std::string& method,
                                                                                    const std::vector<DomValue>& args,
                                                                                    bool nullFails) const {
  if (!valid()) return NotAnObject("all");
  auto found = backend().CallFirstById(object_id(), id, method, args, nullFails);
  if (!found) return found.failure();
  if (!*found) return std::optional<std::pair<HtmlElement, DomValue>>();
  // The found element's id is wrapped here, so it is released with the last copy of the returned
  // element.
  return std::optional(std::pair(HtmlElement(shared_backend(), (*found)->element), (*found)->answer));
}

Result<std::optional<std::pair<HtmlElement, AttributeList>>> HtmlDocument::FirstAttributesById(
    const std::string& id) const {
  if (!valid()) return NotAnObject("all");
  auto found = backend().FirstAttributesById(object_id(), id);
  if (!found) return found.failure();
  if (!*found) return std::optional<std::pair<HtmlElement, AttributeList>>();
  return std::optional(std::pair(HtmlElement(shared_backend(), (*found)->element), (*found)->attributes));
}

// The loop runs to the end even after a hit, because every id ElementsById returns is held and
// must be released. An element whose call fails for a reason other than a timeout, or answers null
// with `nullFails`, is released and the next one is tried. With three matches, the first failing
// and the second answering "x", the second is returned and the third released.
Result<std::optional<DomBackend::CallAnswer>> DomBackend::CallFirstById(const DomObjectId& document,
                                                                        std::string_view id, std::string_view method,
                                                                        const std::vector<DomValue>& args,
                                                                        bool nullFails) {
  auto elements = ElementsById(document, id);
  if (!elements) return elements.failure();
  std::optional<CallAnswer> answer;
  std::optional<Failure> stop;
  for (const DomObjectId& element : *elements) {
    if (answer || stop) {
      Release(element);
      continue;
    }
    auto v = Call(element, method, args);
    if (v && !(nullFails && std::holds_alternative<std::monostate>(*v))) {
      answer = CallAnswer{element, *v};
      continue;
    }
    // A page that stopped answering is not asked again for the next element.
    if (!v && v.failure().number == err::kTimeout) stop = v.failure();
    Release(element);
  }
  // A timeout is only recorded while no answer exists, so the two never occur together.
  if (stop) return *stop;
  return answer;
}

// count comes from the collection's length, so an element whose entries could not be read still
// wins when it reports at least one attribute.
Result<std::optional<DomBackend::ElementAttributes>> DomBackend::FirstAttributesById(const DomObjectId& document,
                                                                                     std::string_view id) {
  auto elements = ElementsById(document, id);
  if (!elements) return elements.failure();
  std::optional<ElementAttributes> first;
  std::optional<Failure> stop;
  for (const DomObjectId& element : *elements) {
    if (first || stop) {
      Release(element);
      continue;
    }
    auto list = ReadAttributes(element);
    // An element without attributes does not end the search.
    if (list && list->count >= 1) {
      first = ElementAttributes{element, std::move(list).value()};
      continue;
    }
    if (!list && list.failure().number == err::kTimeout) stop = list.failure();
    Release(element);
  }
  if (stop) return *stop;
  return first;
}

Result<AttributeList> HtmlElement::ReadAttributes() const {
  if (!valid()) return NotAnObject("attributes");
  return backend().ReadAttributes(object_id());
}

// The lambda lets a failed length read return early while the All collection and every unmatched
// element are still released below. Items that are not objects are skipped, since there is nothing
// to release. Matches stay held for the caller, and a length of 3 visits items 0, 1 and 2.
Result<std::vector<DomObjectId>> DomBackend::ElementsById(const DomObjectId& document, std::string_view id) {
  auto all = Get(document, "all");
  if (!all) return all.failure();
  auto* allId = std::get_if<DomObjectId>(&*all);
  if (!allId) return NotAnObject("all");
  std::vector<DomObjectId> held{*allId};  // released when the walk is over
  std::vector<DomObjectId> found;
  Failure failure{};
  bool failed = false;
  [&] {
    auto length = Get(*allId, "length");
    auto* n = length ? std::get_if<double>(&*length) : nullptr;
    if (!n) {
      failure = length ? WrongType("length") : length.failure();
      failed = true;
      return;
    }
    // The wanted id is lowered once rather than for each element.
    const std::string wanted = LowerUtf8(id);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(*n); ++i) {
      auto item = Item(*allId, i);
      auto* element = item ? std::get_if<DomObjectId>(&*item) : nullptr;
      if (!element) continue;
      auto elementId = Get(*element, "id");
      auto* text = elementId ? std::get_if<std::string>(&*elementId) : nullptr;
      // An element whose id cannot be read does not match.
      if (text && LowerUtf8(*text) == wanted)
        found.push_back(*element);
      else
        held.push_back(*element);
    }
  }();
  for (const DomObjectId& obj : held) Release(obj);
  // On failure the matches are released too, since none are handed back.
  if (failed) {
    for (const DomObjectId& obj : found) Release(obj);
    return failure;
  }
  return found;
}

// The collection and every attribute read are held and released together at the end. count is the
// collection's length whatever the number of entries. A value that is neither text nor null, a
// number for instance, leaves its attribute out.
Result<AttributeList> DomBackend::ReadAttributes(const DomObjectId& element) {
  auto attributes = Get(element, "attributes");
  if (!attributes) return attributes.failure();
  auto* collection = std::get_if<DomObjectId>(&*attributes);
  if (!collection) return NotAnObject("attributes");
  std::vector<DomObjectId> held{*collection};
  AttributeList list;
  auto length = Get(*collection, "length");
  auto* n = length ? std::get_if<double>(&*length) : nullptr;
  if (n) {
    list.count = static_cast<std::int32_t>(*n);
    for (std::int32_t j = 0; j < list.count; ++j) {
      auto item = Item(*collection, j);
      auto* attribute = item ? std::get_if<DomObjectId>(&*item) : nullptr;
      if (!attribute) continue;
      held.push_back(*attribute);
      // An attribute whose name or value cannot be read is left out.
      auto name = Get(*attribute, "nodename");
      auto* nameText = name ? std::get_if<std::string>(&*name) : nullptr;
      auto value = Get(*attribute, "nodevalue");
      if (!nameText || !value) continue;
      if (auto* v = std::get_if<std::string>(&*value))
        list.entries.push_back({*nameText, *v});
      else if (std::holds_alternative<std::monostate>(*value))
        list.entries.push_back({*nameText, std::nullopt});
    }
  }
  for (const DomObjectId& obj : held) Release(obj);
  // The failure is returned only after the release above, so nothing stays held.
  if (!n) return length ? WrongType("length") : length.failure();
  return list;
}

Result<HtmlWindow> HtmlWindow::ItemFrame(std::int32_t index) const { return ItemObject<HtmlWindow>(index); }

}  // namespace kst
