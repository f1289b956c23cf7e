// "Borrar datos de navegación" on the real engine: a site finds nothing of what it kept.
#include <gtest/gtest.h>

#include "support/PageHost.h"
#include "webkit/WebKitBrowsingEngine.h"

namespace kst::test {
namespace {

// Keeps something in every store a page can reach, then reports which of them it finds.
constexpr const char* kKeepingPage = R"html(<!doctype html><title>Guarda</title><script>
async function keep() {
  localStorage.setItem('clave', 'valor');
  document.cookie = 'galleta=1; max-age=3600; path=/';
  await new Promise((done, fail) => {
    const open = indexedDB.open('almacen', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('cosas');
    open.onerror = fail;
    open.onsuccess = () => {
      const t = open.result.transaction('cosas', 'readwrite');
      t.objectStore('cosas').put('valor', 'clave');
      t.oncomplete = () => { open.result.close(); done(); };
      t.onerror = fail;
    };
  });
  const cache = await caches.open('cache1');
  await cache.put('/dato', new Response('valor'));
  await navigator.serviceWorker.register('/sw.js');
  await navigator.serviceWorker.ready;
}
async function found() {
  const out = [];
  if (localStorage.getItem('clave')) out.push('localStorage');
  if (document.cookie.includes('galleta')) out.push('cookie');
  if ((await indexedDB.databases()).some(d => d.name === 'almacen')) out.push('IndexedDB');
  if ((await caches.keys()).includes('cache1')) out.push('Cache');
  if ((await navigator.serviceWorker.getRegistrations()).length) out.push('ServiceWorker');
  return out.join(',');
}
function run(what) {
  window.result = undefined;
  what().then(r => { window.result = 'ok:' + (r || ''); }, e => { window.result = 'error:' + e; });
}
</script>)html";

// Runs one of the page's functions and waits for what it reports.
std::string RunAndWait(PageHost& host, const std::string& function) {
  // run only starts the async function and returns at once; the trailing 1 gives the script a
  // plain value. The function's outcome arrives later in window.result.
  host.Js(0, "run(" + function + "); 1");
  std::string result;
  // Polls until window.result is no longer undefined, meaning the promise settled as "ok:" plus
  // the list or "error:" plus the reason. A timeout fails the test, but the last string read is
  // still returned.
  EXPECT_TRUE(PageHost::WaitFor([&] {
    result = host.Js(0, "String(window.result)");
    return result != "undefined";
  })) << function;
  return result;
}

TEST(BrowsingData, ClearingLeavesASiteNothingOfWhatItKept) {
  PageHost host(1);
  host.site.Route("/guarda.html", [](const std::string&) {
    HttpResponse page;
    page.body = kKeepingPage;
    return page;
  });
  // register() accepts only a script from the page's own origin served with a JavaScript type; the
  // fetch listener does nothing but exist.
  host.site.Route("/sw.js", [](const std::string&) {
    HttpResponse worker;
    worker.contentType = "text/javascript";
    worker.body = "self.addEventListener('fetch', () => {});";
    return worker;
  });
  ASSERT_TRUE(host.Load(0, host.site.Url("guarda.html")));
  ASSERT_EQ(RunAndWait(host, "keep"), "ok:");
  // All five stores must be found before clearing, so that the empty answer afterwards shows that
  // clearing removed each of them.
  ASSERT_EQ(RunAndWait(host, "found"), "ok:localStorage,cookie,IndexedDB,Cache,ServiceWorker");

  WebKitBrowsingEngine engine(*host.views);
  // ClearCacheAndCookies has to reach more than its name says: local storage, IndexedDB, Cache and
  // the service worker as well.
  ASSERT_TRUE(engine.ClearCacheAndCookies().ok());

  // The same origin loaded afresh.
  ASSERT_TRUE(host.Load(0, host.site.Url("guarda.html?otra")));
  // The query string forces a fresh load of the same origin; "ok:" with nothing after it means no
  // store survived.
  EXPECT_EQ(RunAndWait(host, "found"), "ok:");
}

}  // namespace
}  // namespace kst::test
