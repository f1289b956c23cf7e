"""The events viewer left open while a page loads: a snapshot until "Seguir" is ticked, then the
resources the page asks for show in the list as they are requested."""
import kst


# The page asks for a batch of images each time the test opens a gate (/go1, then /go2): until then
# the gate answers 404 and the page asks again. The page asks at the second gate only once the first
# batch has loaded: when the status box names that gate, the program has seen the whole batch.
PAGE = """<script>
const wait = ms => new Promise(r => setTimeout(r, ms));
async function gate(path) {
  for (;;) {
    try { if ((await fetch(path + '?' + Date.now())).ok) return; } catch (e) {}
    await wait(250);
  }
}
function images(prefix, n) {
  const loads = [];
  for (let i = 0; i < n; i++) {
    const im = new Image();
    loads.push(new Promise(r => { im.onload = im.onerror = r; }));
    im.src = '/' + prefix + i + '.png';
    document.body.append(im);
  }
  return Promise.all(loads);
}
onload = async () => {
  await gate('/go1'); await images('a', 20);
  await gate('/go2'); images('b', 200);
};
</script>"""


def test_following_shows_resources_as_they_are_requested(kestrun, serve):
    png = ("image/png", kst.fixture_bytes("webkit", "pixel.png"))
    pages = {"/seguir.html": kst.html("Seguir", PAGE)}
    pages.update({f"/a{i}.png": png for i in range(20)})
    pages.update({f"/b{i}.png": png for i in range(200)})
    server = serve(pages)
    b = kestrun([server.url("/seguir.html")])
    app = kst.app_for(b.proc.pid)
    frame = kst.main_frame(app)
    b.wait_caption("Seguir")

    kst.run_menu(app, "Eventos")
    events = kst.wait_find(app, lambda n: kst.role(n) == "frame" and n.name == "Eventos de la página",
                           what="the events viewer", max_depth=1)
    rows = lambda: [kst.text_of(n) for n in kst.find_all(events, lambda n: kst.role(n) == "table cell")]
    follow = kst.wait_find(events, lambda n: kst.role(n) == "check box" and n.name == "Seguir",
                           what="the Seguir check box")
    assert not follow.getState().contains(kst.atspi().STATE_CHECKED), "Seguir starts ticked"

    # Off: a snapshot; what the page asks for meanwhile is not listed.
    before = rows()
    server.pages["/go1"] = ("text/plain", b"ok")
    assert server.wait_for("/a19.png"), "the first batch was never requested"
    kst.wait_until(lambda: kst.status_shows(frame, "Cargando " + server.url("/go2")), what="the first batch seen")
    after = rows()
    assert not any("/a19.png" in r for r in after), "a snapshot listed a later resource"
    assert after == before, (len(before), len(after))

    # On: one refresh first, so the batch that came while it was off is there.
    follow.queryAction().doAction(0)
    kst.wait_until(lambda: any("/a19.png" in r for r in rows()), what="the first batch after ticking Seguir")

    # Then each resource shows as it is requested, in order, with no refresh.
    server.pages["/go2"] = ("text/plain", b"ok")
    kst.wait_until(lambda: any("/b199.png" in r for r in rows()), timeout=30, what="the second batch, followed")
    listed = rows()
    first = next(i for i, r in enumerate(listed) if "/b0.png" in r)
    last = next(i for i, r in enumerate(listed) if "/b199.png" in r)
    assert first < last, (first, last)
    missing = [i for i in range(200) if not any(f"/b{i}.png" in r for r in listed)]
    assert not missing, missing

    kst.run_menu(app, "Salir")
    assert b.wait_exit(20) == 0

