// The document model read and written through the program's isolated script world.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "support/PageHost.h"

namespace kst::test {
namespace {

// Unwraps a Result for the tests: a failure is recorded as a non-fatal expectation carrying its
// number and description, and then the value is moved out, so each nested Ok in a chain both
// checks and unwraps one step.
template <class T>
T Ok(Result<T> r) {
  // failure() is read only in the branch where the result is not ok, so the message is empty on
  // success.
  EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : std::to_string(r.failure().number) + " " + r.failure().description);
  return std::move(r).value();
}

// The element with the given id, found the way the attribute editor finds it: through All.
HtmlElement ById(const HtmlDocument& doc, const std::string& id) {
  // Walks the whole collection in order and returns the first element whose Id matches, so with
  // repeated ids the earliest in the collection wins.
  auto all = Ok(doc.All());
  int n = Ok(all.length());
  for (int i = 0; i < n; ++i) {
    auto el = Ok(all.item(i));
    if (Ok(el.Id()) == id) return el;
  }
  // ADD_FAILURE marks the test failed but returns, so the throw is what leaves the test; gtest
  // reports the exception and ends that test.
  ADD_FAILURE() << "no element " << id;
  throw std::runtime_error("missing element");
}

// frames() with no index is the window's own frame collection (length 2, no name); with an index
// it gives one frame, and one past the last fails with kInvalidCall rather than yielding an empty
// frame.
TEST(DocumentModel, FramesetFramesHaveNamesDocumentsAndTheirOwnDesignMode) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("frameset.html")));
  auto doc = Ok(host[0].Document());
  auto own = Ok(doc.frames());
  EXPECT_EQ(Ok(own.length()), 2);
  EXPECT_EQ(Ok(own.Name()), "");
  EXPECT_EQ(Ok(own.Event()), std::nullopt);  // nothing is being dispatched
  EXPECT_EQ(Ok(Ok(doc.frames(0)).Name()), "izquierda");
  EXPECT_EQ(Ok(Ok(doc.frames(1)).Name()), "derecha");
  auto missing = doc.frames(2);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().number, err::kInvalidCall);

  auto left = Ok(Ok(doc.frames(0)).Document());
  // Reaching frame 0's document and finding its markup shows that the frame named izquierda is the
  // one holding "Marco A".
  EXPECT_EQ(Ok(Ok(left.documentElement()).innerHTML()).find("Marco <b>A</b>") != std::string::npos, true);

  // Design mode on one frame only.
  ASSERT_TRUE(left.designMode("On").ok());
  // Each read goes back through doc.frames(0) afresh, so the "On" is seen through a new object,
  // not only the one it was written on.
  EXPECT_EQ(Ok(Ok(Ok(doc.frames(0)).Document()).designMode()), "On");
  EXPECT_EQ(Ok(Ok(Ok(doc.frames(1)).Document()).designMode()), "Off");
  EXPECT_EQ(Ok(doc.designMode()), "Off");
  // The page's own script sees lowercase "on,off" while the model reports "On" and "Off", so the
  // model converts the case in both directions.
  EXPECT_EQ(host.Js(0, "frames[0].document.designMode + ',' + frames[1].document.designMode"), "on,off");
}

// Frame 0 is same-origin and readable; frame 1 can still be counted and fetched from the
// collection, but reading its name or its document fails with kPermissionDenied and a Spanish
// "Permiso denegado" description.
TEST(DocumentModel, CrossOriginFrameIsRefused) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("crossorigin.html")));
  auto doc = Ok(host[0].Document());
  EXPECT_EQ(Ok(Ok(doc.frames()).length()), 2);
  EXPECT_EQ(Ok(Ok(doc.frames(0)).Name()), "propio");
  auto foreign = Ok(doc.frames(1));
  for (const auto& [what, refused] :
       {std::pair<const char*, Status>{"name", foreign.Name().ok() ? Status() : foreign.Name().failure()},
        {"document", foreign.Document().ok() ? Status() : foreign.Document().failure()}}) {
    // SCOPED_TRACE labels any failing expectation in this pass with the member that was read.
    SCOPED_TRACE(what);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().number, err::kPermissionDenied);
    EXPECT_NE(refused.failure().description.find("Permiso denegado"), std::string::npos);
  }
}

TEST(DocumentModel, ElementsAttributesAndLinks) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("attributes.html")));
  auto doc = Ok(host[0].Document());
  EXPECT_EQ(Ok(Ok(Ok(doc.All()).item(0)).tagName()), "HTML");
  EXPECT_EQ(Ok(Ok(doc.documentElement()).tagName()), "HTML");
  EXPECT_EQ(Ok(Ok(doc.parentWindow()).Name()), "");
  // activeElement is optional; with nothing focused on this page it is the body.
  auto active = Ok(doc.activeElement());
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(Ok(active->tagName()), "BODY");

  auto box = ById(doc, "caja");
  EXPECT_EQ(Ok(box.tagName()), "DIV");
  EXPECT_EQ(Ok(box.innerHTML()), "texto <b>negrita</b><i>cursiva</i>");
  auto children = Ok(box.Children());
  EXPECT_EQ(Ok(children.length()), 2);
  EXPECT_EQ(Ok(Ok(children.item(1)).tagName()), "I");
  // An index past the last child fails rather than returning an element.
  EXPECT_FALSE(children.item(2).ok());
  // An element that is not a link gives an empty href, not a failure.
  EXPECT_EQ(Ok(box.href()), "");

  EXPECT_EQ(Ok(box.getattribute("title")), std::optional<std::string>("Título"));
  // An absent attribute is nullopt, which is kept apart from an attribute whose value is empty.
  EXPECT_EQ(Ok(box.getattribute("nada")), std::nullopt);
  ASSERT_TRUE(box.setattribute("title", "Nuevo").ok());
  // Written as "title" and read as "TITLE": attribute names are matched without regard to case,
  // and the write reaches the live page, as the script read below confirms.
  EXPECT_EQ(Ok(box.getattribute("TITLE")), std::optional<std::string>("Nuevo"));
  EXPECT_EQ(host.Js(0, "document.getElementById('caja').title"), "Nuevo");

  auto attributes = Ok(box.Attributes());
  std::map<std::string, std::string> seen;
  // n is read once, before the loop, so each pass costs only one item() call.
  for (int i = 0, n = Ok(attributes.length()); i < n; ++i) {
    auto a = Ok(attributes.item(i));
    // A null node value shows as "<null>" in the map, so it would fail the comparison below
    // instead of being lost.
    seen[Ok(a.nodename())] = Ok(a.nodevalue()).value_or("<null>");
  }
  // The map sorts by name, so the attributes' order in the collection is not asserted, only the
  // four names and values.
  EXPECT_EQ(seen, (std::map<std::string, std::string>{
                      {"id", "caja"}, {"class", "grande"}, {"data-x", "1"}, {"title", "Nuevo"}}));

  auto link = ById(doc, "enlace");
  // href comes back absolute, resolved against the page's address.
  EXPECT_EQ(Ok(link.href()), host.site.Url("plain.html"));
  // protocolLong names a known scheme in words; a scheme it does not know, such as foo, gives
  // "Unknown Protocol".
  EXPECT_EQ(Ok(link.protocolLong()), "HyperText Transfer Protocol");
  auto odd = ById(doc, "raro");
  EXPECT_EQ(Ok(odd.href()), "foo:bar");
  EXPECT_EQ(Ok(odd.protocolLong()), "Unknown Protocol");

  // Member names in any case; what the object lacks fails; other properties are reachable.
  DomBackend& backend = box.backend();
  // The backend reads any member by object id and name; the mixed-case name still reaches tagName.
  auto tag = backend.Get(box.object_id(), "TaGnAmE");
  ASSERT_TRUE(tag.ok());
  EXPECT_EQ(std::get<std::string>(*tag), "DIV");
  // A member the object lacks fails with kMemberMissing instead of giving an empty value.
  auto lacking = backend.Get(doc.object_id(), "noexiste");
  ASSERT_FALSE(lacking.ok());
  EXPECT_EQ(lacking.failure().number, err::kMemberMissing);
  // TITLE on the document object reaches the document's title, showing that members beyond the
  // typed wrappers can be read.
  auto title = backend.Get(doc.object_id(), "TITLE");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(std::get<std::string>(*title), "Atributos");
}

TEST(DocumentModel, ObjectsOfAnEarlierPageFailInsteadOfReachingTheNewOne) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("attributes.html")));
  auto doc = Ok(host[0].Document());
  auto box = ById(doc, "caja");
  // Loading the same address again replaces the document, so objects held from the first load must
  // not silently bind to the new one.
  ASSERT_TRUE(host.Load(0, host.site.Url("attributes.html")));  // same page, new document
  auto stale = box.tagName();
  ASSERT_FALSE(stale.ok());
  EXPECT_EQ(stale.failure().number, err::kNoObject);
  // The stale document object fails too, not only elements taken from it.
  EXPECT_FALSE(doc.documentElement().ok());
  // A fresh Document() call reaches the new page normally.
  EXPECT_EQ(Ok(Ok(Ok(host[0].Document()).documentElement()).tagName()), "HTML");
}

TEST(DocumentModel, BlankAndUnusedSlotsHaveNoDocument) {
  PageHost host;
  // Slot 1 has never loaded anything, so it has no document to give.
  EXPECT_FALSE(host[1].Document().ok());
  ASSERT_TRUE(host.Load(1, "about:blank"));
  // about:blank in an unused slot creates no engine view, which is why it still has no document.
  EXPECT_EQ(host.views->EngineView(1), nullptr);
  EXPECT_FALSE(host[1].Document().ok());
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  // about:blank over a page that was loaded leaves a view, but its document is reported as
  // kNoObject.
  ASSERT_TRUE(host.Load(0, "about:blank"));
  auto blank = host[0].Document();
  ASSERT_FALSE(blank.ok());
  EXPECT_EQ(blank.failure().number, err::kNoObject);
}

TEST(DocumentModel, ReadTreeOfAHundredThousandElements) {
  PageHost host;
  host.site.Route("/wide.html", [](const std::string&) {
    // The HttpResponse is built in order: status, content type, body, headers.
    return HttpResponse{200, "text/html", WidePage(100000), {}};
  });
  ASSERT_TRUE(host.Load(0, host.site.Url("wide.html")));
  auto root = Ok(Ok(host[0].Document()).documentElement());
  // ReadTree flattens the subtree into one vector in document order; each entry holds its tag, id,
  // parent index (-1 for the root), child element count and, for leaves only, content.
  auto tree = Ok(root.ReadTree());
  ASSERT_EQ(tree.size(), 100000u);
  EXPECT_EQ(tree[0].tagName, "HTML");
  EXPECT_EQ(tree[0].parent, -1);
  EXPECT_EQ(tree[0].childCount, 2);
  EXPECT_EQ(tree[1].tagName, "HEAD");
  EXPECT_EQ(tree[3].tagName, "TITLE");
  EXPECT_EQ(tree[3].content, "Página grande");
  EXPECT_EQ(tree[4].tagName, "BODY");
  EXPECT_EQ(tree[5].id, "g0");
  // The first group under the body holds 99 child elements, so its content stays empty.
  EXPECT_EQ(tree[5].childCount, 99);
  EXPECT_EQ(tree[5].content, "");  // has child elements
  EXPECT_EQ(tree[6].tagName, "SPAN");
  EXPECT_EQ(tree[6].content, "t0");
  EXPECT_EQ(tree[6].parent, 5);
  // Recounts every entry's children from the parent links; each count must equal the childCount
  // stored, so no child is lost or counted twice.
  std::vector<int> children(tree.size(), 0);
  for (std::size_t i = 1; i < tree.size(); ++i) {
    ASSERT_GE(tree[i].parent, 0);
    ASSERT_LT(static_cast<std::size_t>(tree[i].parent), i);  // parents come first
    ++children[static_cast<std::size_t>(tree[i].parent)];
  }
  for (std::size_t i = 0; i < tree.size(); ++i) ASSERT_EQ(children[i], tree[i].childCount) << i;
}

TEST(DocumentModel, ReadTreeContentOfEachLeafIsItsInnerHtml) {
  PageHost host(1);
  ASSERT_TRUE(host.Load(0, host.site.Url("leaves.html")));
  auto doc = Ok(host[0].Document());
  // Read from the element raiz: 15 entries, where an entry with child elements has empty content
  // and each leaf carries exactly its innerHTML as read separately through ById.
  auto tree = Ok(ById(doc, "raiz").ReadTree());
  ASSERT_EQ(tree.size(), 15u);
  int leaves = 0;
  for (const auto& el : tree) {
    if (el.childCount > 0) {
      EXPECT_EQ(el.content, "") << el.id;
      continue;
    }
    ++leaves;
    EXPECT_EQ(el.content, Ok(ById(doc, el.id).innerHTML())) << el.id;
  }
  // 13 leaves out of 15 entries, so only two entries have children.
  EXPECT_EQ(leaves, 13);
  EXPECT_EQ(tree[13].tagName, "svg");  // only HTML elements are named in capitals
}

TEST(DocumentModel, ReadTreeOfAFiftyThousandDeepScriptBuiltPage) {
  PageHost host;
  ASSERT_TRUE(host.Load(0, host.site.Url("deep.html")));
  // The document element's children are HEAD at 0 and BODY at 1.
  auto body = Ok(Ok(Ok(host[0].Document()).documentElement()).Children());
  auto tree = Ok(Ok(body.item(1)).ReadTree());
  ASSERT_EQ(tree.size(), 1u + 1 + 50000);  // body, its script, the chain of divs
  EXPECT_EQ(tree[0].tagName, "BODY");
  EXPECT_EQ(tree[1].tagName, "SCRIPT");
  // Index 2 is the top of the div chain under the body; from index 3 on each entry's parent is the
  // one just before, so the 50000-deep chain is stored in order without recursion limits cutting
  // it.
  for (std::size_t i = 3; i < tree.size(); ++i) ASSERT_EQ(tree[i].parent, static_cast<int>(i - 1));
  EXPECT_EQ(tree.back().content, "fondo");
  EXPECT_EQ(tree.back().childCount, 0);
}

TEST(DocumentModel, ReadTreeBeyondTheSizeLimitFailsClearly) {
  PageHost host;
  host.site.Route("/huge.html", [](const std::string&) {
    // The script fills a hidden div with 70 MiB of text, so the tree's content exceeds the size
    // limit that ReadTree reports.
    return HttpResponse{200,
                        "text/html",
                        "<title>Enorme</title><body><div id=d hidden></div><script>document.getElementById('d')"
                        ".textContent = 'x'.repeat(70 * 1024 * 1024);</script>",
                        {}};
  });
  ASSERT_TRUE(host.Load(0, host.site.Url("huge.html")));
  auto tree = Ok(Ok(host[0].Document()).documentElement()).ReadTree();
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.failure().number, err::kOverflow);
  // The description must name the 64 MB limit; the streamed description is printed if it does not.
  EXPECT_NE(tree.failure().description.find("64 MB"), std::string::npos) << tree.failure().description;
}

TEST(DocumentModel, PageStuckInAScriptLoopFailsWithinTheLimitAndTheLoopKeepsRunning) {
  WebKitOptions options;
  // Reads of this view give up after 1000 ms; the bounds below allow 900 to 3000 ms around that.
  options.scriptTimeoutMs = 1000;
  PageHost host(2, options);
  ASSERT_TRUE(host.Load(0, host.site.Url("busy.html")));
  auto doc = Ok(host[0].Document());
  // The trailing 'ok' gives the script a result, so Js returns at once; ocupar starts 50 ms later
  // from the page's timer.
  host.Js(0, "setTimeout(ocupar, 50); 'ok'");
  PageHost::Pump(300);

  int ticks = 0;
  // A captureless lambda converts to the C callback; it counts into ticks every 50 ms for as long
  // as the main loop runs.
  guint timer = g_timeout_add(
      50,
      [](gpointer n) -> gboolean {
        ++*static_cast<int*>(n);
        return G_SOURCE_CONTINUE;
      },
      &ticks);
  auto start = std::chrono::steady_clock::now();
  auto read = doc.documentElement();
  auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.failure().number, err::kTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  // Five ticks need at least 250 ms of the main loop running, proving the read waits without
  // blocking it.
  EXPECT_GE(ticks, 5);  // the main loop ran while the read waited

  // Until the stuck read comes back, reads of that view fail at once.
  start = std::chrono::steady_clock::now();
  // The stuck read is still outstanding, so a new read of the same view fails with kTimeout in
  // under 300 ms instead of waiting again.
  auto again = host[0].Document();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.failure().number, err::kTimeout);
  // The timer is removed here so its callback stops touching ticks.
  g_source_remove(timer);

  // Once the page is gone and replaced, the view reads again.
  webkit_web_view_terminate_web_process(host.Engine(0));
  // Ending the web process frees the stuck script; a new load then gives a view whose reads work
  // again.
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));
  EXPECT_EQ(Ok(Ok(Ok(host[0].Document()).documentElement()).tagName()), "HTML");
}

}  // namespace
}  // namespace kst::test
