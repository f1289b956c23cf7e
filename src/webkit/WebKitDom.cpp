/*
 * Carries a view's document-object operations to the page as JSON over a ScriptChannel. Each
 * operation starts an object with Request, adds its own keys, and Send wraps it in a script that
 * runs the page-side registry, sending the registry itself when the page answers "boot", with the
 * ids of released objects attached. Answers are JSON arrays whose first element is a tag:
 * ParseValue reads the value, object and error forms, while ExchangeTagged and ReadWholeTree read
 * the longer tagged forms field by field. world_ holds the world number of the latest object
 * answer, and Release uses it to ignore ids of earlier documents.
 */
#include "webkit/WebKitDom.h"

#include <algorithm>
#include <climits>

#include "contracts/WebView.h"
#include "core/JsonWriter.h"
#include "core/LowerCase.h"
#include "webkit/DomScript.h"

namespace kst {

namespace {

constexpr const char* kSource = "Documento";
// The shortest an element can be written in a tree answer: 0,"",0,""
constexpr std::size_t kLeastElementBytes = 9;
// Beyond this many elements the tree grows as it is read: the count alone never decides the memory.
constexpr std::uint64_t kMostReservedElements = 1 << 20;

// The alternatives are tried in turn; whatever is none of bool, double or string is written as
// null.
void WriteValue(JsonWriter& out, const DomValue& value) {
  if (auto* b = std::get_if<bool>(&value)) {
    out.Bool(*b);
  } else if (auto* d = std::get_if<double>(&value)) {
    out.Number(*d);
  } else if (auto* s = std::get_if<std::string>(&value)) {
    out.String(*s);
  } else {
    out.Null();  // nothing, or an object: the page cannot take the program's references
  }
}

void WriteValues(JsonWriter& out, const std::vector<DomValue>& values) {
  out.BeginArray();
  for (const auto& v : values) WriteValue(out, v);
  out.EndArray();
}

// Turns the kind string of a page's "e" answer into a failure naming `member`; a kind not listed
// here keeps the page's own text in a general automation failure.
Failure PageFailure(std::string_view kind, std::string_view text, std::string_view member) {
  std::string m(member);
  if (kind == "missing")
    return MakeFailure(err::kMemberMissing, "El objeto no acepta esta propiedad o método (" + m + ")", kSource);
  if (kind == "stale")
    return MakeFailure(err::kNoObject, "El objeto ya no pertenece a la página que muestra la vista (" + m + ")",
                       kSource);
  if (kind == "security")
    return MakeFailure(err::kPermissionDenied,
                       "Permiso denegado: el marco pertenece a otro sitio y no puede leerse (" + m + ")", kSource);
  if (kind == "index") return MakeFailure(err::kInvalidCall, "El índice está fuera del intervalo (" + m + ")", kSource);
  // The limit is shown in whole megabytes, rounded down by the integer division.
  if (kind == "toobig")
    return MakeFailure(err::kOverflow,
                       "El árbol de elementos es demasiado grande para leerlo de una vez (más de " +
                           std::to_string(kTreeContentLimit / (1024 * 1024)) + " MB)",
                       kSource);
  return MakeFailure(err::kAutomation, "La página falló al leer " + m + ": " + std::string(text), kSource);
}

Failure BadAnswer() {
  return MakeFailure(err::kAutomation, "La página devolvió una respuesta que no se entiende", kSource);
}

// Name and value (a text or null) of each attribute, in pairs.
bool ParseAttributePairs(simdjson::ondemand::array& pairs, AttributeList& list) {
  // One entry is filled across two elements and reset after each push; `name` says whether the
  // next element is a name or a value.
  AttributeEntry entry;
  bool name = true;
  for (auto v : pairs) {
    if (name) {
      std::string_view s;
      if (v.get_string().get(s)) return false;
      entry.name.assign(s);
    } else {
      bool isNull = false;
      if (v.is_null().get(isNull)) return false;
      if (isNull) {
        entry.value.reset();
      } else {
        std::string_view s;
        if (v.get_string().get(s)) return false;
        entry.value = std::string(s);
      }
      list.entries.push_back(std::move(entry));
      entry = AttributeEntry{};
    }
    name = !name;
  }
  // True only after an even number of elements: ["id","a","hidden",null] gives two entries, the
  // second with no value, while ["id"] alone fails.
  return name;
}

// Lets the parser go once a large answer has been read: it keeps buffers the size of the largest
// answer so far (several bytes for each byte of it), which a page's markup or element tree would
// otherwise hold for as long as the tab lives.
struct ParserRelease {
  simdjson::ondemand::parser& parser;
  ~ParserRelease() {
    // Only past 1 MiB of capacity is the parser replaced by a fresh one, so small answers keep
    // reusing the same buffers.
    if (parser.capacity() > (std::size_t{1} << 20)) parser = simdjson::ondemand::parser{};
  }
};

}  // namespace

// The object is left open: the caller adds its keys, and Send or OutlineScript closes it.
JsonWriter WebKitDom::Request(std::string_view op, const DomObjectId* obj) const {
  JsonWriter r;
  r.BeginObject().Key("op").String(op);
  if (obj) r.Key("w").Unsigned(obj->world).Key("id").Unsigned(obj->id);
  return r;
}

Result<std::string> WebKitDom::Send(JsonWriter json) {
  // Without a channel, the released ids stay queued.
  if (!channel_) return MakeFailure(err::kNoObject, "La vista ya no existe", kSource);
  // Objects the program let go of ride along with the next call.
  if (!released_.empty()) {
    json.Key("rel").BeginArray();
    for (std::uint64_t n : released_) json.Unsigned(n);
    json.EndArray();
  }
  // Closes the object Request opened, after any "rel" key.
  const std::string request = json.EndObject().Take();
  // The registry is sent only when the page's world does not hold it yet: once per document.
  std::string script = "globalThis.__kestrunDom ? globalThis.__kestrunDom.run(" + request + ") : '[\"boot\"]'";
  auto answer = channel_->Evaluate(script);
  // A "boot" answer means the page's world has no registry yet, so nothing ran; the second
  // evaluation installs it and runs the same request, and the request runs only once.
  if (answer && *answer == "[\"boot\"]") {
    script = DomRegistryExpression() + ".run(" + request + ")";
    answer = channel_->Evaluate(script);
  }
  // The queue is cleared only after an answer came back, so ids sent with a failed call go again
  // with the next one.
  if (answer) released_.clear();
  return answer;
}

Result<DomValue> WebKitDom::ParseValue(const std::string& answer, std::string_view member) {
  // Declared before the document and its buffer, so it is destroyed after them and replaces the
  // parser only once nothing reads from it.
  const ParserRelease release{parser_};
  simdjson::padded_string padded(answer);
  simdjson::ondemand::document doc;
  simdjson::ondemand::array arr;
  if (parser_.iterate(padded).get(doc) || doc.get_array().get(arr)) return BadAnswer();
  auto it = arr.begin();
  if (it == arr.end()) return BadAnswer();
  std::string_view tag;
  if ((*it).get_string().get(tag)) return BadAnswer();
  std::string kind(tag);
  ++it;
  if (it == arr.end()) return BadAnswer();
  // ["v", value]: only null, a boolean, a number or a string is accepted.
  if (kind == "v") {
    simdjson::ondemand::value v;
    if ((*it).get(v)) return BadAnswer();
    simdjson::ondemand::json_type type;
    if (v.type().get(type)) return BadAnswer();
    switch (type) {
      case simdjson::ondemand::json_type::null:
        return DomValue();
      case simdjson::ondemand::json_type::boolean: {
        bool b;
        if (v.get_bool().get(b)) return BadAnswer();
        return DomValue(b);
      }
      case simdjson::ondemand::json_type::number: {
        double d;
        if (v.get_double().get(d)) return BadAnswer();
        return DomValue(d);
      }
      case simdjson::ondemand::json_type::string: {
        std::string_view s;
        if (v.get_string().get(s)) return BadAnswer();
        return DomValue(std::string(s));
      }
      // An array or object where a plain value belongs is an answer the program does not
      // understand.
      default:
        return BadAnswer();
    }
  }
  // ["o", world, id]. world_ takes the world of this answer, so Release passes on this object's id
  // and drops ids of earlier worlds.
  if (kind == "o") {
    DomObjectId id;
    if ((*it).get_uint64().get(id.world)) return BadAnswer();
    ++it;
    if (it == arr.end() || (*it).get_uint64().get(id.id)) return BadAnswer();
    world_ = id.world;
    return DomValue(id);
  }
  // ["e", kind, text], where the text may be absent.
  if (kind == "e") {
    std::string_view k, text;
    if ((*it).get_string().get(k)) return BadAnswer();
    std::string errorKind(k);
    ++it;
    // A missing or non-string text gives the same failure with empty text.
    if (it != arr.end() && !(*it).get_string().get(text)) return PageFailure(errorKind, text, member);
    return PageFailure(errorKind, "", member);
  }
  return BadAnswer();
}

Result<DomValue> WebKitDom::Exchange(JsonWriter request, std::string_view member) {
  auto answer = Send(std::move(request));
  if (!answer) return answer.failure();
  return ParseValue(*answer, member);
}

// The fields of an answer array, read one after another.
class WebKitDom::AnswerFields {
 public:
  // Next moves forward before every read except the first, so the first Next reads the tag and
  // each later one the field after the last read.
  explicit AnswerFields(simdjson::ondemand::array& arr) : it_(arr.begin()), end_(arr.end()) {}
  bool Next(simdjson::ondemand::value& v) {
    if (started_) ++it_;
    started_ = true;
    // False at the end of the array or when the element cannot be read.
    return it_ != end_ && !(*it_).get(v);
  }
  bool Unsigned(std::uint64_t& n) {
    simdjson::ondemand::value v;
    return Next(v) && !v.get_uint64().get(n);
  }
  bool Signed(std::int64_t& n) {
    simdjson::ondemand::value v;
    return Next(v) && !v.get_int64().get(n);
  }
  bool Array(simdjson::ondemand::array& a) {
    simdjson::ondemand::value v;
    return Next(v) && !v.get_array().get(a);
  }

 private:
  decltype(std::declval<simdjson::ondemand::array&>().begin()) it_;
  decltype(std::declval<simdjson::ondemand::array&>().end()) end_;
  bool started_ = false;
};

// True when the answer had the tag and `read` accepted its fields; false when `nullIsNone` is set
// and the page answered a plain null; a failure otherwise.
Result<bool> WebKitDom::ExchangeTagged(JsonWriter request, std::string_view tag, std::string_view member,
                                       bool nullIsNone, const std::function<bool(AnswerFields&)>& read) {
  auto sent = Send(std::move(request));
  if (!sent) return sent.failure();
  // Matched on the raw text: for tag "l" the answer must begin with ["l". Anything else goes
  // through ParseValue, so a page error reaches the caller with its own kind.
  if (!std::string_view(*sent).starts_with("[\"" + std::string(tag) + "\"")) {
    auto v = ParseValue(*sent, member);
    if (!v) return v.failure();
    if (nullIsNone && std::holds_alternative<std::monostate>(*v)) return false;
    // A plain value other than the accepted null is not the form this request expects.
    return BadAnswer();
  }
  simdjson::padded_string padded(*sent);
  simdjson::ondemand::document doc;
  simdjson::ondemand::array arr;
  if (parser_.iterate(padded).get(doc) || doc.get_array().get(arr)) return BadAnswer();
  AnswerFields fields(arr);
  simdjson::ondemand::value skipped;
  // The field skipped is the tag; `read` starts at the field after it.
  if (!fields.Next(skipped) || !read(fields)) return BadAnswer();  // past the tag
  return true;
}

Result<DomValue> WebKitDom::RootDocument() {
  if (!channel_ || !hasDocument_())
    return MakeFailure(err::kNoObject, "La vista no contiene ningún documento", kSource);
  return Exchange(Request("root", nullptr), "Document");
}

Result<DomValue> WebKitDom::Get(const DomObjectId& obj, std::string_view member) {
  std::string m = LowerAscii(member);
  // The member is lowercased first, so "ProtocolLong" matches too. The nested Get asks for "href",
  // so this branch recurses one level only.
  if (m == "protocollong") {
    // The description belongs to the program, not to the page: worked out from the address.
    auto href = Get(obj, "href");
    if (!href) return href.failure();
    auto* s = std::get_if<std::string>(&*href);
    // An href that is not text, such as null, is described as an empty address.
    return DomValue(ProtocolLongFor(s ? *s : std::string()));
  }
  JsonWriter r = Request("get", &obj);
  r.Key("m").String(m);
  // The page gets the lowercased name; the failure text keeps the caller's spelling.
  return Exchange(std::move(r), member);
}

Result<DomValue> WebKitDom::Item(const DomObjectId& obj, std::int32_t index) {
  JsonWriter r = Request("item", &obj);
  r.Key("n").Integer(index);
  return Exchange(std::move(r), "item");
}

Result<DomValue> WebKitDom::Call(const DomObjectId& obj, std::string_view method, const std::vector<DomValue>& args) {
  JsonWriter r = Request("call", &obj);
  r.Key("m").String(LowerAscii(method)).Key("a");
  WriteValues(r, args);
  return Exchange(std::move(r), method);
}

Status WebKitDom::Put(const DomObjectId& obj, std::string_view member, const DomValue& value) {
  JsonWriter r = Request("put", &obj);
  r.Key("m").String(LowerAscii(member)).Key("v");
  WriteValue(r, value);
  // Only a failure matters; the value the page answers is dropped.
  auto v = Exchange(std::move(r), member);
  if (!v) return v.failure();
  return {};
}

Result<ElementTree> WebKitDom::ReadTree(const DomObjectId& element) { return ReadWholeTree(element, nullptr); }

Result<ElementTree> WebKitDom::ReadTreeKeepingElements(const DomObjectId& element, std::optional<DomObjectId>& kept) {
  // Reset first, so a caller whose read fails before the id is read finds nothing to release.
  kept.reset();
  return ReadWholeTree(element, &kept);
}

Result<ElementTree> WebKitDom::ReadWholeTree(const DomObjectId& element, std::optional<DomObjectId>* kept) {
  JsonWriter request = Request("tree", &element);
  // "k" asks the page to also keep the elements as one object, whose id comes back ahead of the
  // tree.
  if (kept) request.Key("k").Bool(true);
  auto sent = Send(std::move(request));
  if (!sent) return sent.failure();
  std::string& answer = sent.value();
  // A kept read answers with tag "k" and a plain one with "t".
  const char* tag = kept ? "[\"k\"" : "[\"t\"";
  if (!std::string_view(answer).starts_with(tag)) {
    // A value or page error where a tree was expected: its failure is passed on, and a value that
    // parses is still a bad answer.
    auto failure = ParseValue(answer, "tree");
    if (!failure) return failure.failure();
    return BadAnswer();
  }
  simdjson::padded_string padded(answer);
  // Swapping with an empty string frees the answer's memory, unlike clear, so only the padded copy
  // is held while parsing.
  std::string().swap(answer);
  const ParserRelease release{parser_};
  simdjson::ondemand::document doc;
  simdjson::ondemand::array arr;
  if (parser_.iterate(padded).get(doc) || doc.get_array().get(arr)) return BadAnswer();
  auto it = arr.begin();
  if (it == arr.end() || ++it == arr.end()) return BadAnswer();  // past the tag
  if (kept) {
    // Handed to the caller first, so that it is released whatever the rest of the answer holds.
    DomObjectId list;
    // The kept id comes before the count: world, then id.
    if ((*it).get_uint64().get(list.world) || ++it == arr.end()) return BadAnswer();
    if ((*it).get_uint64().get(list.id) || ++it == arr.end()) return BadAnswer();
    world_ = list.world;
    *kept = list;
  }
  std::uint64_t count = 0;
  if ((*it).get_uint64().get(count) || ++it == arr.end()) return BadAnswer();
  // Parent indices are 32-bit, and every element takes at least a few bytes of the answer.
  if (count > static_cast<std::uint64_t>(INT32_MAX) || count > padded.size() / kLeastElementBytes) return BadAnswer();
  // Tag names come once in a table, and each element refers to its tag by index into it.
  std::vector<std::string> tags;
  simdjson::ondemand::array tagArray;
  if ((*it).get_array().get(tagArray)) return BadAnswer();
  for (auto t : tagArray) {
    std::string_view name;
    if (t.get_string().get(name)) return BadAnswer();
    tags.emplace_back(name);
  }
  ++it;

  ElementTree tree;
  // Capped at 1 << 20 (1048576) elements; a larger tree grows past the reservation as it is read.
  tree.reserve(static_cast<std::size_t>(std::min(count, kMostReservedElements)));
  // Elements still waiting for children, with how many are left: the parent of the next element
  // is the innermost one that still has some.
  std::vector<std::pair<std::int32_t, std::int32_t>> open;
  TreeElement current;
  // Each element takes four fields in turn: tag index, id, child count, content. The element is
  // finished at the content field.
  std::size_t field = 0;
  for (; it != arr.end(); ++it) {
    auto item = *it;
    std::string_view s;
    std::uint64_t n;
    switch (field) {
      case 0:
        if (item.get_uint64().get(n) || n >= tags.size()) return BadAnswer();
        current.tagName = tags[n];
        break;
      case 1:
        if (item.get_string().get(s)) return BadAnswer();
        current.id.assign(s);
        break;
      case 2:
        if (item.get_uint64().get(n) || n > static_cast<std::uint64_t>(INT32_MAX)) return BadAnswer();
        current.childCount = static_cast<std::int32_t>(n);
        break;
      case 3: {
        if (item.get_string().get(s)) return BadAnswer();
        current.content.assign(s);
        while (!open.empty() && open.back().second == 0) open.pop_back();
        if (open.empty() != tree.empty()) return BadAnswer();  // only the first element has no parent
        current.parent = open.empty() ? -1 : open.back().first;
        if (!open.empty()) --open.back().second;
        if (current.childCount > 0) open.emplace_back(static_cast<std::int32_t>(tree.size()), current.childCount);
        tree.push_back(std::move(current));
        current = TreeElement{};
        break;
      }
    }
    field = (field + 1) % 4;
  }
  // A field count other than zero means the array ended partway through an element.
  if (field != 0 || tree.size() != count) return BadAnswer();
  // Every element got as many children as it said it has.
  if (std::any_of(open.begin(), open.end(), [](const auto& o) { return o.second != 0; })) return BadAnswer();
  return tree;
}

// Answered as ["l", world, [id, ...]]: one object id for each element with that id, all in the one
// world.
Result<std::vector<DomObjectId>> WebKitDom::ElementsById(const DomObjectId& document, std::string_view id) {
  JsonWriter r = Request("byid", &document);
  r.Key("m").String(id);
  std::vector<DomObjectId> found;
  auto read = ExchangeTagged(std::move(r), "l", "all", false, [&](AnswerFields& fields) {
    std::uint64_t world = 0;
    simdjson::ondemand::array ids;
    if (!fields.Unsigned(world) || !fields.Array(ids)) return false;
    world_ = world;
    for (auto v : ids) {
      std::uint64_t n = 0;
      if (v.get_uint64().get(n)) {
        // The ids already taken are queued for release, so the page can let them go, before the
        // bad answer is reported.
        for (const DomObjectId& obj : found) Release(obj);
        found.clear();
        return false;
      }
      found.push_back(DomObjectId{world, n});
    }
    return true;
  });
  if (!read) return read.failure();
  return found;
}

// Answered as ["a", count, [name, value, ...]]; the page's count is kept as given, apart from the
// pairs it sends.
Result<AttributeList> WebKitDom::ReadAttributes(const DomObjectId& element) {
  AttributeList list;
  auto read = ExchangeTagged(Request("attrs", &element), "a", "attributes", false, [&](AnswerFields& fields) {
    std::int64_t count = 0;
    simdjson::ondemand::array pairs;
    if (!fields.Signed(count) || !fields.Array(pairs)) return false;
    list.count = static_cast<std::int32_t>(count);
    return ParseAttributePairs(pairs, list);
  });
  if (!read) return read.failure();
  return list;
}

// Answered as ["f", world, id, result], or a plain null when no element has the id. The "nf" key
// passes nullFails to the page.
Result<std::optional<DomBackend::CallAnswer>> WebKitDom::CallFirstById(const DomObjectId& document, std::string_view id,
                                                                       std::string_view method,
                                                                       const std::vector<DomValue>& args,
                                                                       bool nullFails) {
  JsonWriter r = Request("callbyid", &document);
  r.Key("m").String(id).Key("c").String(LowerAscii(method)).Key("nf").Bool(nullFails).Key("a");
  WriteValues(r, args);
  CallAnswer answer;
  auto read = ExchangeTagged(std::move(r), "f", method, true, [&](AnswerFields& fields) {
    simdjson::ondemand::value v;
    simdjson::ondemand::json_type type;
    if (!fields.Unsigned(answer.element.world) || !fields.Unsigned(answer.element.id)) return false;
    world_ = answer.element.world;
    if (!fields.Next(v) || v.type().get(type)) return false;
    if (type == simdjson::ondemand::json_type::string) {
      std::string_view text;
      if (v.get_string().get(text)) return false;
      answer.answer = std::string(text);
    } else if (type == simdjson::ondemand::json_type::number) {
      double d = 0;
      if (v.get_double().get(d)) return false;
      answer.answer = d;
    } else if (type == simdjson::ondemand::json_type::boolean) {
      bool b = false;
      if (v.get_bool().get(b)) return false;
      answer.answer = b;
    }
    return true;
  });
  if (!read) return read.failure();
  // False here means the page answered null: no element was found.
  if (!*read) return std::optional<CallAnswer>();
  return std::optional<CallAnswer>(std::move(answer));
}

// Answered as ["g", world, id, count, [name, value, ...]], or a plain null when no element has the
// id.
Result<std::optional<DomBackend::ElementAttributes>> WebKitDom::FirstAttributesById(const DomObjectId& document,
                                                                                    std::string_view id) {
  JsonWriter r = Request("attrsbyid", &document);
  r.Key("m").String(id);
  ElementAttributes found;
  auto read = ExchangeTagged(std::move(r), "g", "attributes", true, [&](AnswerFields& fields) {
    std::int64_t count = 0;
    simdjson::ondemand::array pairs;
    if (!fields.Unsigned(found.element.world) || !fields.Unsigned(found.element.id)) return false;
    world_ = found.element.world;
    if (!fields.Signed(count) || !fields.Array(pairs)) return false;
    found.attributes.count = static_cast<std::int32_t>(count);
    return ParseAttributePairs(pairs, found.attributes);
  });
  if (!read) return read.failure();
  if (!*read) return std::optional<ElementAttributes>();
  return std::optional<ElementAttributes>(std::move(found));
}

// Only builds the script, for the caller to run: no released ids ride along, and there is no
// "boot" step, so a page without the registry yields null.
std::string WebKitDom::OutlineScript(const DomObjectId* target, std::int32_t index) const {
  JsonWriter json = target ? Request("outline", target) : Request("unoutline", nullptr);
  if (target && index >= 0) json.Key("n").Integer(index);
  const std::string request = json.EndObject().Take();
  // Only a page whose world already holds the registry can have an outline or an element of it.
  return "globalThis.__kestrunDom ? globalThis.__kestrunDom.run(" + request + ") : null";
}

void WebKitDom::Release(const DomObjectId& obj) noexcept {
  // An object of an earlier document died with it; nothing to tell the page.
  if (obj.world == 0 || obj.world != world_) return;
  // The queue holds world and id in turn, and Send writes them as one flat "rel" array. A failed
  // allocation is swallowed, so this function keeps its noexcept promise and the id stays
  // unreleased in the page.
  try {
    released_.push_back(obj.world);
    released_.push_back(obj.id);
  } catch (...) {
  }
}

}  // namespace kst
