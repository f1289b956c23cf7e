// A tiny document model that answers from the facts of a new-window request.
#include <algorithm>
#include <cctype>
#include <map>

#include "contracts/WebView.h"

namespace kst {

namespace {

enum Obj : std::uint64_t { kDocument = 1, kWindow, kEvent, kSource, kActive };

class FactsBackend final : public DomBackend {
 public:
  explicit FactsBackend(NewWindowFacts f) : f_(std::move(f)) {}

  Result<DomValue> RootDocument() override { return Ref(kDocument); }

  Result<DomValue> Get(const DomObjectId& obj, std::string_view member) override {
    std::string m(member);
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
    switch (obj.id) {
      case kDocument:
        if (m == "parentwindow" || m == "frames") return Ref(kWindow);
        if (m == "activeelement") return f_.hasActiveElement ? Ref(kActive) : DomValue();
        break;
      case kWindow:
        if (m == "event") return f_.eventType ? Ref(kEvent) : DomValue();
        if (m == "document") return Ref(kDocument);
        if (m == "length") return DomValue(0.0);
        if (m == "name") return DomValue(std::string());
        if (m == "popuplimitreached") return DomValue(f_.popupLimitReached);
        break;
      case kEvent:
        if (m == "type") return DomValue(*f_.eventType);
        if (m == "srcelement") return Ref(kSource);
        break;
      case kSource:
        if (m == "href") return DomValue(f_.eventSourceHref);
        if (m == "protocollong") return DomValue(ProtocolLongFor(f_.eventSourceHref));
        break;
      case kActive:
        if (m == "href") return DomValue(f_.activeHref);
        if (m == "protocollong") return DomValue(f_.activeProtocolLong);
        if (m == "tagname") return DomValue(std::string(f_.activeHref.empty() ? "BODY" : "A"));
        break;
      default:
        break;
    }
    return Missing(member);
  }
  Result<DomValue> Item(const DomObjectId&, std::int32_t) override { return Missing("item"); }
  Result<DomValue> Call(const DomObjectId&, std::string_view method, const std::vector<DomValue>&) override {
    return Missing(method);
  }
  Status Put(const DomObjectId&, std::string_view member, const DomValue&) override { return Missing(member); }
  Result<ElementTree> ReadTree(const DomObjectId&) override { return Missing("tree"); }
  void Release(const DomObjectId&) noexcept override {}

 private:
  static DomValue Ref(Obj o) { return DomObjectId{0, o}; }
  static Failure Missing(std::string_view member) {
    return MakeFailure(err::kMemberMissing, "El objeto no acepta esta propiedad o método (" + std::string(member) + ")",
                       "Documento");
  }
  NewWindowFacts f_;
};

}  // namespace

HtmlDocument NewWindowDocument(const NewWindowFacts& facts) {
  return HtmlDocument(std::make_shared<FactsBackend>(facts), DomObjectId{0, kDocument});
}

std::string ProtocolLongFor(const std::string& address) {
  auto colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return "Unknown Protocol";
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::map<std::string, std::string> kNames = {
      {"http", "HyperText Transfer Protocol"},
      {"https", "HyperText Transfer Protocol with Privacy"},
      {"file", "File Protocol"},
      {"about", "About Protocol"},
      {"data", "Data Protocol"},
      {"blob", "Blob Protocol"},
      {"javascript", "JavaScript Protocol"},
  };
  auto it = kNames.find(scheme);
  return it == kNames.end() ? "Unknown Protocol" : it->second;
}

}  // namespace kst
