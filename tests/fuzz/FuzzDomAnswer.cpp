// The document model's reading of whatever a page's script world answers: any answer gives a value
// or a failure, never a fault; a tree read is a well-formed tree or a failure.
//
// The script channel is replaced at link time: its Evaluate hands back the fuzzer's bytes, so the
// real request building and answer parsing of WebKitDom run without an engine.
#include "fuzz/FuzzSupport.h"
#include "webkit/WebKitDom.h"

namespace {
std::string gAnswer;
}

namespace kst {
Result<std::string> ScriptChannel::Evaluate(const std::string&) { return gAnswer; }
}  // namespace kst

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  fuzz::Input in(data, size);
  const int op = in.Below(4);
  gAnswer = std::string(in.Rest());

  const int busy = 0;
  ScriptChannel channel(1000, busy);
  WebKitDom dom(channel, [] { return true; });
  const DomObjectId element{1, 2};
  switch (op) {
    case 0: {
      // The same answer read as a plain tree and as a tree whose elements the page keeps.
      std::optional<DomObjectId> kept;
      for (auto tree : {dom.ReadTree(element), dom.ReadTreeKeepingElements(element, kept)}) {
        if (!tree) continue;
        const ElementTree& t = *tree;
        std::vector<std::int64_t> children(t.size(), 0);
        for (std::size_t i = 0; i < t.size(); ++i) {
          FUZZ_CHECK((t[i].parent == -1) == (i == 0), "only the first element is without a parent");
          if (i == 0) continue;
          FUZZ_CHECK(t[i].parent >= 0 && static_cast<std::size_t>(t[i].parent) < i, "a parent after its child");
          ++children[static_cast<std::size_t>(t[i].parent)];
        }
        for (std::size_t i = 0; i < t.size(); ++i)
          FUZZ_CHECK(children[i] == t[i].childCount, "an element with another number of children than it says");
      }
      FUZZ_CHECK(!kept || gAnswer.starts_with("[\"k\""), "elements kept by an answer that does not keep them");
      break;
    }
    case 1: {
      // The typed reads over the same answer: a count, a text, an object.
      ElementCollection all(std::shared_ptr<DomBackend>(&dom, [](DomBackend*) {}), element);
      (void)all.length();
      (void)all.item(0);
      HtmlElement e(std::shared_ptr<DomBackend>(&dom, [](DomBackend*) {}), element);
      (void)e.tagName();
      (void)e.getattribute("href");
      break;
    }
    case 2:
      (void)dom.RootDocument();
      break;
    default: {
      auto v = dom.Get(element, "protocolLong");
      if (v) FUZZ_CHECK(std::holds_alternative<std::string>(*v), "protocolLong is not a text");
      break;
    }
  }
  return 0;
}
