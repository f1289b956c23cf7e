// Downloads with the real engine: what a loopback server sends ends up whole in the download
// folder under a safe, unique name, or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "doubles/Doubles.h"
#include "downloads/Downloads.h"
#include "gtk/DownloadsWindowGtk.h"
#include "support/PageHost.h"
#include "unit/TempDir.h"
#include "webkit/DownloadGate.h"
#include "glib/GlibPtr.h"
#include "webkit/WebKitDownloads.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Bytes that differ from place to place, so that a shifted or repeated piece shows.
std::string Pattern(std::size_t size) {
  // The same size always yields the same bytes, so a saved file can be compared with the server's
  // body() or a fresh Pattern of the same size.
  std::string s(size, '\0');
  std::uint32_t x = 2463534242u;
  for (auto& c : s) {
    // Three shift-and-xor steps advance the 32-bit state once per byte; its low eight bits become
    // that byte.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return s;
}

// An HTTP server that answers every request with `length` bytes of Pattern, but sends only the
// first `sendBytes` before it closes the connection, and waits before the rest while `hold` is set.
// Each connection is served on a thread of its own, so the test's main loop is never held up.
class RawServer {
 public:
  // Listens on IPv4 loopback at port 0 so the system picks a free port, read back from the
  // effective address; the service runs up to 4 connection threads.
  RawServer(std::size_t length, std::size_t sendBytes) : body_(Pattern(length)), sendBytes_(sendBytes) {
    service_ = G_THREADED_SOCKET_SERVICE(g_threaded_socket_service_new(4));
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* effective = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                  nullptr, &effective, nullptr);
    port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(effective));
    g_object_unref(effective);
    g_object_unref(address);
    g_object_unref(loopback);
    // The run signal is emitted on a service thread for each accepted connection, with this object
    // as its data.
    g_signal_connect(service_, "run", G_CALLBACK(Run), this);
    g_socket_service_start(G_SOCKET_SERVICE(service_));
  }
  // Order matters: releasing hold and setting stopping_ lets sending threads leave their loops,
  // the service then stops accepting, and the wait for active_ to reach zero keeps this object
  // alive while any Run still reads it.
  ~RawServer() {
    hold = false;
    stopping_ = true;
    g_socket_service_stop(G_SOCKET_SERVICE(service_));
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    while (active_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    g_object_unref(service_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  const std::string& body() const { return body_; }

  // While set, a connection pauses after its first chunk until it is cleared or the server stops.
  std::atomic<bool> hold{false};
  // Bytes of the body written so far on the latest connection.
  std::atomic<std::size_t> sent{0};

 private:
  // Reads until the blank line that ends the request headers, or until the stream ends, and
  // ignores what the request asked for.
  static gboolean Run(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
    auto* s = static_cast<RawServer*>(self);
    ++s->active_;
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      gssize n = g_input_stream_read(in, buf, sizeof buf, nullptr, nullptr);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    // Content-Length always states the full body, so stopping at sendBytes_ leaves the response
    // short of its declared length, which the client sees as a cut connection.
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                       std::to_string(s->body_.size()) + "\r\nConnection: close\r\n\r\n";
    bool ok = g_output_stream_write_all(out, head.data(), head.size(), nullptr, nullptr, nullptr);
    std::size_t at = 0;
    const std::size_t end = std::min(s->sendBytes_, s->body_.size());
    while (ok && at < end && !s->stopping_) {
      // Hold is checked only after the first chunk, so a held download always has some bytes
      // received, which the tests wait for before acting.
      if (at > 0)
        while (s->hold && !s->stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Sends at most 16384 bytes per write, so hold and stopping_ are checked between chunks.
      const std::size_t n = std::min<std::size_t>(16384, end - at);
      ok = g_output_stream_write_all(out, s->body_.data() + at, n, nullptr, nullptr, nullptr);
      at += n;
      s->sent = at;
    }
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    --s->active_;
    // TRUE tells the service the connection was handled, so no other run handler is called for it.
    return TRUE;
  }

  std::string body_;
  std::size_t sendBytes_;
  GThreadedSocketService* service_ = nullptr;
  guint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> active_{0};
};

// Builds a response with the given type, body and extra headers; the status is left as
// HttpResponse sets it.
HttpResponse Answer(const std::string& type, std::string body,
                    std::vector<std::pair<std::string, std::string>> headers = {}) {
  HttpResponse r;
  r.contentType = type;
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

// The window's rows as the logic drew them, every time, besides the real window.
class RecordingView : public DownloadsView {
 public:
  // Forwards every call to the real window and also keeps a copy of each row as set, so a test can
  // see progress states the window has since overwritten.
  explicit RecordingView(DownloadsWindowGtk& w) : window(w) {}
  void SetEvents(DownloadsViewEvents* e) override { window.SetEvents(e); }
  void Present() override { window.Present(); }
  void SetRow(int position, const DownloadRowText& row) override {
    rows.push_back(row);
    window.SetRow(position, row);
  }
  int SelectedRow() const override { return window.SelectedRow(); }
  void SetActions(bool o, bool f, bool c, bool r) override { window.SetActions(o, f, c, r); }
  DownloadsWindowGtk& window;
  std::vector<DownloadRowText> rows;
};

// Members are built in declaration order, so the engine, view and fakes exist before Downloads
// takes them; the folder is read through a lambda on each call, so a test may change it before any
// download starts.
struct DownloadsHost {
  PageHost host{2};
  TempDir home;
  fs::path folder = home / "Descargas";
  WebKitDownloads engine{host.views.get()};
  DownloadsWindowGtk window;
  RecordingView view{window};
  FakeTextBox status;
  FakeMessageBox messages;
  FakeLauncher launcher;
  Downloads downloads{DownloadsParts{engine, view, status, messages, launcher}, [this] { return folder; }};

  // True once at least count downloads have left the Running state, whether completed, failed or
  // cancelled; waits up to 60 s by default.
  bool WaitEnded(std::size_t count, int timeoutMs = 60000) {
    return PageHost::WaitFor(
        [&] {
          std::size_t ended = 0;
          for (const auto& d : downloads.List()) ended += d.state != DownloadState::Running;
          return ended >= count;
        },
        timeoutMs);
  }
  std::vector<std::string> Files(const fs::path& dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that does not exist gives an empty list through the error code instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // What the window's list shows in a column of a row.
  std::string Shown(int row, int column) {
    // Reads the text of one model column in one row of the window's list.
    auto model = window.list().get_model();
    auto it = model->children()[static_cast<unsigned>(row)];
    Glib::ustring text;
    it->get_value(column, text);
    return text;
  }
};

TEST(Downloads, AFiftyMegabyteFileArrivesWholeWithItsProgressShown) {
  DownloadsHost d;
  // 50 MiB of patterned bytes, so a shifted or repeated piece in the saved file shows in the
  // comparison.
  const std::string body = Pattern(50u * 1024 * 1024);
  d.host.site.Route("/grande.zip", [&](const std::string&) { return Answer("application/zip", body); });
  ASSERT_TRUE(d.host[0].Navigate(d.host.site.Url("/grande.zip")).ok());
  ASSERT_TRUE(d.WaitEnded(1));
  ASSERT_EQ(d.downloads.List().size(), 1u);
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"grande.zip"}));
  EXPECT_TRUE(ReadAll(d.folder / "grande.zip") == body) << "the saved file differs from what was sent";
  // Progress on the way, then the whole.
  bool partway = false;
  // At least one recorded row must show a percentage strictly between 0 and 100 with a speed,
  // which only a state seen partway through can give.
  for (const auto& row : d.view.rows) partway |= row.percent > 0 && row.percent < 100 && !row.speed.empty();
  EXPECT_TRUE(partway);
  EXPECT_TRUE(d.window.get_visible()) << "the first download opens the window";
  EXPECT_EQ(d.Shown(0, 0), "grande.zip");
  // The size uses a decimal comma, as the Spanish texts do elsewhere.
  EXPECT_EQ(d.Shown(0, 2), "50,0 MB");
  EXPECT_EQ(d.Shown(0, 4), "completada");
  EXPECT_EQ(d.status.text, "Descarga completada: grande.zip");
  // The view opened for nothing but the download shows its address.
  EXPECT_EQ(d.host[0].LocationURL(), d.host.site.Url("/grande.zip"));
  EXPECT_GE(d.host.log.Find(Ev::Title, 0, d.host.site.Url("/grande.zip")), 0);
}

TEST(Downloads, AServerThatStopsHalfWayLeavesAFailedRowAndNoFile) {
  DownloadsHost d;
  // Promises 1,000,000 bytes but sends only 300,000 before closing.
  RawServer server(1000000, 300000);
  ASSERT_TRUE(d.host[0].Navigate(server.Url("/cortado.bin")).ok());
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Failed);
  // The state text starts with "fallida: " followed by the reason.
  EXPECT_TRUE(d.Shown(0, 4).starts_with("fallida: ")) << d.Shown(0, 4);
  EXPECT_EQ(d.status.text, "Descarga fallida: cortado.bin");
  // The engine may let its own intermediate file go a moment later.
  EXPECT_TRUE(PageHost::WaitFor([&] { return d.Files(d.folder).empty(); }, 5000))
      << testing::PrintToString(d.Files(d.folder));
}

TEST(Downloads, ServerNamesStayInsideTheFolderAndRepeatedNamesAreNumbered) {
  DownloadsHost d;
  // The folder is changed before the first download; the checks below show that both a and b then
  // exist under home.
  d.folder = d.home / "a" / "b";
  d.host.site.Route("/adjunto", [](const std::string&) {
    return Answer("text/plain", "adjunto", {{"Content-Disposition", "attachment; filename=\"../../x\""}});
  });
  d.host.site.Route("/mismo.zip", [](const std::string&) { return Answer("application/zip", "zip"); });
  // The server suggests "../../x"; only the last part of the name is kept, so the file lands
  // inside the folder as x.
  ASSERT_TRUE(d.host[0].Navigate(d.host.site.Url("/adjunto")).ok());
  ASSERT_TRUE(d.WaitEnded(1));
  ASSERT_TRUE(d.host[0].Navigate(d.host.site.Url("/mismo.zip")).ok());
  ASSERT_TRUE(d.WaitEnded(2));
  // The second request for the same name, from the other view, is saved as "mismo (1).zip" rather
  // than over the first file.
  ASSERT_TRUE(d.host[1].Navigate(d.host.site.Url("/mismo.zip")).ok());
  ASSERT_TRUE(d.WaitEnded(3));
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"mismo (1).zip", "mismo.zip", "x"}));
  EXPECT_EQ(ReadAll(d.folder / "x"), "adjunto");
  // Nothing is written above the download folder: home holds only a.
  EXPECT_EQ(d.Files(d.home.path()), (std::vector<std::string>{"a"})) << "nothing above the folder";
  EXPECT_EQ(d.Files(d.home / "a"), (std::vector<std::string>{"b"}));
}

// Where the element with this id is on the view, a few pixels into it.
std::pair<double, double> PointOf(PageHost& host, int view, const std::string& id) {
  // Asks the page for the element's box and returns a point 5 pixels in from its top left corner,
  // as "x,y".
  const std::string at = host.Js(
      view, "var r = document.getElementById('" + id + "').getBoundingClientRect(); (r.left + 5) + ',' + (r.top + 5)");
  // Splits the script's answer at the comma into two numbers.
  return {std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1))};
}

TEST(Downloads, APersonsClickOnALinkMarkedForDownloadSavesItAtOnceUnderItsName) {
  DownloadsHost d;
  d.host.site.Route("/enlace.html", [](const std::string&) {
    return Answer("text/html", "<a id=l href=\"/nota\" download=\"nota.txt\" style=\"font-size:40px\">nota</a>");
  });
  d.host.site.Route("/nota", [](const std::string&) { return Answer("text/plain", "texto"); });
  ASSERT_TRUE(d.host.Load(0, d.host.site.Url("/enlace.html")));
  auto [x, y] = PointOf(d.host, 0, "l");
  // The click goes through the engine as input, so the download counts as the person's gesture and
  // no question is raised.
  Click(d.host.Engine(0), x, y, 1);
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"nota.txt"}));
  EXPECT_EQ(ReadAll(d.folder / "nota.txt"), "texto");
  EXPECT_EQ(DownloadGate::QuestionBar(d.host.Engine(0)), nullptr) << "nothing to ask: the person clicked";
}

// A page that, as it loads and with no click, tries every way a page has to save a file: its own
// navigation from a script and from a timer, a link marked for download clicked by its script, and
// hidden frames; then tells the server it is done.
const char* kAutomaticDownloads = R"(<!DOCTYPE html><title>Regalo</title>
<a id=l href="/lanzador.desktop" download="lanzador.desktop"></a>
<iframe style="display:none" src="/marco.bin"></iframe>
<iframe style="display:none" src="/marco2.exe"></iframe>
<script>
location.href = '/guion.bin';
setTimeout(function () { document.getElementById('l').click(); }, 200);
setTimeout(function () { location.href = '/reloj.exe'; }, 400);
setTimeout(function () { document.getElementById('l').click(); }, 700);
setTimeout(function () { fetch('/hecho'); }, 1500);
</script>)";

TEST(Downloads, APageThatTriesToSaveFilesOnItsOwnWritesNothingAndAsksOnce) {
  DownloadsHost d;
  // Every route answers the same octet-stream bytes; marco3.bin and siguiente.bin are routed now
  // for the attempts made after "Permitir".
  for (const char* path : {"/guion.bin", "/reloj.exe", "/marco.bin", "/marco2.exe", "/marco3.bin", "/siguiente.bin"})
    d.host.site.Route(path, [](const std::string&) { return Answer("application/octet-stream", "MZ datos"); });
  d.host.site.Route("/lanzador.desktop", [](const std::string&) {
    return Answer("application/x-desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n");
  });
  d.host.site.Route("/regalo.html", [](const std::string&) { return Answer("text/html", kAutomaticDownloads); });
  d.host.site.Route("/hecho", [](const std::string&) { return Answer("text/plain", "ok"); });
  ASSERT_TRUE(d.host.Load(0, d.host.site.Url("/regalo.html")));
  // Every attempt has been made and answered by the time the page says it is done.
  ASSERT_TRUE(PageHost::WaitFor([&] {
    // Waiting on the server's hit counts ensures every attempt actually reached it before anything
    // is checked.
    return d.host.site.Hits("/hecho") > 0 && d.host.site.Hits("/guion.bin") > 0 && d.host.site.Hits("/reloj.exe") > 0 &&
           d.host.site.Hits("/marco.bin") > 0 && d.host.site.Hits("/marco2.exe") > 0;
  })) << d.host.site.Hits("/hecho")
      << d.host.site.Hits("/guion.bin") << d.host.site.Hits("/reloj.exe") << d.host.site.Hits("/marco.bin")
      << d.host.site.Hits("/marco2.exe");
  // A further pump lets any late handling of those responses run before the checks.
  PageHost::Pump(200);
  EXPECT_TRUE(d.downloads.List().empty()) << d.downloads.List().size() << " downloads began";
  EXPECT_TRUE(d.Files(d.folder).empty()) << testing::PrintToString(d.Files(d.folder));
  EXPECT_FALSE(d.window.get_visible()) << "the Descargas window has nothing to show";
  // One question over the page, however many attempts.
  GtkWidget* bar = DownloadGate::QuestionBar(d.host.Engine(0));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(gtk_widget_get_visible(bar));
  int bars = 0;
  // Counts the visible info bars among the view's siblings: however many attempts were made,
  // exactly one must be shown.
  GList* around = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(GTK_WIDGET(d.host.Engine(0)))));
  for (GList* c = around; c; c = c->next)
    bars += GTK_IS_INFO_BAR(c->data) && gtk_widget_get_visible(GTK_WIDGET(c->data));
  g_list_free(around);
  EXPECT_EQ(bars, 1);
  std::vector<std::string> texts;
  GtkWidget* allow = nullptr;
  // Walks the bar's widgets recursively, collecting label texts and finding the "Permitir" button;
  // gtk_container_foreach takes a C callback, so a captureless lambda receives the std::function
  // through its data pointer.
  std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
    if (GTK_IS_LABEL(w)) texts.push_back(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_BUTTON(w) && gl::Str(gtk_button_get_label(GTK_BUTTON(w))) == "Permitir") allow = w;
    if (GTK_IS_CONTAINER(w))
      gtk_container_foreach(
          GTK_CONTAINER(w), [](GtkWidget* c, gpointer f) { (*static_cast<decltype(walk)*>(f))(c); }, &walk);
  };
  walk(bar);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Este sitio intenta descargar archivos automáticamente"),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Bloquear"), texts.end());
  // With KST_SCREENSHOT_DIR set, a picture of the main window with the bar is saved there.
  if (const char* dir = std::getenv("KST_SCREENSHOT_DIR")) {
    PageHost::Pump(300);
    GtkWidget* w = d.host.window;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(w), 0, 0, gtk_widget_get_allocated_width(w),
                                                 gtk_widget_get_allocated_height(w));
    if (shot) {
      gdk_pixbuf_save(shot, (std::string(dir) + "/descargas-automaticas.png").c_str(), "png", nullptr, nullptr);
      g_object_unref(shot);
    }
  }

  // "Permitir": the page's next download of its own goes through, the bar goes.
  ASSERT_NE(allow, nullptr);
  // Choosing "Permitir" removes the bar at once.
  gtk_button_clicked(GTK_BUTTON(allow));
  EXPECT_EQ(DownloadGate::QuestionBar(d.host.Engine(0)), nullptr);
  // A hidden frame still gets nothing: a frame's response needs the person's click. Timers run past
  // the second in which the engine still counts them as the program's own gesture.
  d.host.Js(0,
            "setTimeout(function () { var f = document.createElement('iframe'); f.style.display = 'none';"
            " f.src = '/marco3.bin'; document.body.appendChild(f); }, 1100);"
            "setTimeout(function () { location.href = '/siguiente.bin'; }, 1600); 1");
  // Only the top-level navigation to siguiente.bin becomes a download; marco3.bin was requested
  // but the frame's response is still refused, so the list holds one entry.
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_GT(d.host.site.Hits("/marco3.bin"), 0);
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"siguiente.bin"}));
  EXPECT_EQ(d.downloads.List().size(), 1u);
}

TEST(Downloads, BloquearDropsThePagesLaterAttemptsWithoutAskingAgain) {
  DownloadsHost d;
  d.host.site.Route("/f.bin", [](const std::string&) { return Answer("application/octet-stream", "datos"); });
  d.host.site.Route("/pagina.html", [](const std::string&) {
    return Answer("text/html",
                  "<title>P</title><script>setTimeout(function () { location.href = '/f.bin?1'; }, 50)"
                  "</script>");
  });
  ASSERT_TRUE(d.host.Load(0, d.host.site.Url("/pagina.html")));
  // The page's own navigation to f.bin?1 raises the question bar.
  ASSERT_TRUE(PageHost::WaitFor([&] { return DownloadGate::QuestionBar(d.host.Engine(0)) != nullptr; }));
  gtk_info_bar_response(GTK_INFO_BAR(DownloadGate::QuestionBar(d.host.Engine(0))), 2);  // "Bloquear"
  EXPECT_EQ(DownloadGate::QuestionBar(d.host.Engine(0)), nullptr);
  // Blocked: the page's next attempt is dropped without a question.
  d.host.Js(0, "setTimeout(function () { location.href = '/f.bin?2'; }, 1200); 1");
  // Two hits show that the second attempt reached the server; the pump then gives time for any bar
  // to appear, and none must.
  ASSERT_TRUE(PageHost::WaitFor([&] { return d.host.site.Hits("/f.bin") >= 2; }));
  PageHost::Pump(300);
  EXPECT_EQ(DownloadGate::QuestionBar(d.host.Engine(0)), nullptr);
  // The person's own address still downloads, in another tab or this one.
  ASSERT_TRUE(d.host[0].Navigate(d.host.site.Url("/f.bin?3")).ok());
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List().size(), 1u);
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"f.bin"}));
}

TEST(Downloads, ATypedAddressThatRedirectsToAFileIsThePersonsDownload) {
  DownloadsHost d;
  d.host.site.Route("/ir", [](const std::string&) {
    HttpResponse r;
    r.status = 302;
    // A 302 with a relative Location; the saved file takes its name from the redirect's target
    // path.
    r.headers = {{"Location", "/destino.bin"}};
    return r;
  });
  d.host.site.Route("/destino.bin", [](const std::string&) { return Answer("application/octet-stream", "datos"); });
  ASSERT_TRUE(d.host[0].Navigate(d.host.site.Url("/ir")).ok());
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"destino.bin"}));
  EXPECT_EQ(DownloadGate::QuestionBar(d.host.Engine(0)), nullptr);
}

// The menu item with this caption in a menu the engine popped up over the view, or null.
GtkWidget* ShownMenuItem(WebKitWebView* view, const std::string& caption) {
  // Looks only at visible menus attached to the view and returns the first item whose label
  // matches exactly.
  for (GList* m = gtk_menu_get_for_attach_widget(GTK_WIDGET(view)); m; m = m->next) {
    if (!gtk_widget_get_visible(GTK_WIDGET(m->data))) continue;
    GList* items = gtk_container_get_children(GTK_CONTAINER(m->data));
    GtkWidget* found = nullptr;
    for (GList* i = items; i && !found; i = i->next)
      if (GTK_IS_MENU_ITEM(i->data) && gl::Str(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data))) == caption)
        found = GTK_WIDGET(i->data);
    // Only the list is freed; the widgets remain owned by their menu.
    g_list_free(items);
    if (found) return found;
  }
  return nullptr;
}

TEST(Downloads, ThePageMenusItemIsSpanishAndSavesTheLink) {
  DownloadsHost d;
  d.host.site.Route("/menu.html", [](const std::string&) {
    return Answer("text/html", "<a id=l href=\"/datos.bin\" style=\"font-size:40px\">datos</a>");
  });
  d.host.site.Route("/datos.bin", [](const std::string&) { return Answer("text/plain", "datos del enlace"); });
  ASSERT_TRUE(d.host.Load(0, d.host.site.Url("/menu.html")));
  auto at =
      d.host.Js(0, "var r = document.getElementById('l').getBoundingClientRect(); (r.left + 5) + ',' + (r.top + 5)");
  RightClick(d.host.Engine(0), std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)));
  GtkWidget* item = nullptr;
  // item is assigned inside the condition, so when the wait ends it holds the found menu item.
  ASSERT_TRUE(
      PageHost::WaitFor([&] { return (item = ShownMenuItem(d.host.Engine(0), "Descargar archivo vinculado")); }));
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  // The menu is closed after the item is activated so it does not stay over the view.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk_widget_get_parent(item)));
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"datos.bin"}));
  EXPECT_EQ(ReadAll(d.folder / "datos.bin"), "datos del enlace");
  EXPECT_EQ(d.Files(d.home.path()), (std::vector<std::string>{"Descargas"}));
}

TEST(Downloads, ADownloadGoesOnWhenItsTabClosesAndWhenExitIsRefused) {
  DownloadsHost d;
  // Sends the whole 2,000,000 bytes once released, but holds after the first chunk.
  RawServer server(2000000, 2000000);
  server.hold = true;
  ASSERT_TRUE(d.host[1].Navigate(server.Url("/lento.bin")).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return !d.downloads.List().empty() && d.downloads.List()[0].received > 0; }));
  // The tab's page is discarded while the download is held mid-way.
  ASSERT_TRUE(d.host[1].Discard().ok());  // the tab's page goes
  d.messages.answerYes = false;
  // The question is answered with no, so ConfirmExit reports that exit is refused.
  EXPECT_FALSE(d.downloads.ConfirmExit());
  ASSERT_EQ(d.messages.shown.size(), 1u);
  EXPECT_EQ(d.messages.shown[0].text, "¿Cancelar la descarga en curso y salir?");
  // Releasing hold lets the download finish; it must complete whole despite the closed tab and the
  // refused exit.
  server.hold = false;
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_TRUE(ReadAll(d.folder / "lento.bin") == server.body());
}

// What is downloaded is the person's alone (0600) while it arrives, the partial file and the engine's
// own intermediate file alike, and once it is saved under its name.
TEST(Downloads, TheFilesOfADownloadAreThePersonsAlone) {
  // lstat reads the file's own mode without following a link; only the permission bits are kept,
  // and a failed lstat gives 0xffff, which never equals 0600.
  auto modeOf = [](const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xffffu;
  };
  DownloadsHost d;
  RawServer server(500000, 500000);
  server.hold = true;
  ASSERT_TRUE(d.host[0].Navigate(server.Url("/privado.bin")).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return !d.downloads.List().empty() && d.downloads.List()[0].received > 0; }));
  // Read while the server is held, so it includes the partial file and any intermediate file of
  // the engine.
  const std::vector<std::string> arriving = d.Files(d.folder);
  EXPECT_FALSE(arriving.empty());
  for (const std::string& name : arriving) {
    SCOPED_TRACE(name);
    EXPECT_EQ(modeOf(d.folder / name), 0600u);
  }
  server.hold = false;
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"privado.bin"}));
  EXPECT_EQ(modeOf(d.folder / "privado.bin"), 0600u);
}

TEST(Downloads, CancelAndRetryFromTheWindow) {
  DownloadsHost d;
  RawServer server(500000, 500000);
  server.hold = true;
  ASSERT_TRUE(d.host[0].Navigate(server.Url("/otra.bin")).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return !d.downloads.List().empty() && d.downloads.List()[0].received > 0; }));
  // The running download's row is selected, so the window's buttons act on it.
  ASSERT_EQ(d.window.SelectedRow(), 0);
  ASSERT_TRUE(d.window.cancelButton().is_sensitive());
  d.window.cancelButton().clicked();
  // The row shows "cancelada" and its files are removed within 5 s.
  EXPECT_EQ(d.Shown(0, 4), "cancelada");
  EXPECT_TRUE(PageHost::WaitFor([&] { return d.Files(d.folder).empty(); }, 5000));
  server.hold = false;
  ASSERT_TRUE(d.window.retryButton().is_sensitive());
  // Retry starts a new connection after hold is cleared, so it arrives whole and matches the
  // server's body.
  d.window.retryButton().clicked();
  ASSERT_TRUE(d.WaitEnded(1));
  EXPECT_EQ(d.downloads.List()[0].state, DownloadState::Completed) << d.downloads.List()[0].reason;
  EXPECT_EQ(d.Files(d.folder), (std::vector<std::string>{"otra.bin"}));
  EXPECT_TRUE(ReadAll(d.folder / "otra.bin") == server.body());
}

// The window as a person sees it: every button whole and apart, each column's text in the list.
// KST_SCREENSHOT_DIR=folder keeps a picture of it there.
TEST(DownloadsWindow, ButtonsAndRowsFitTheWindow) {
  // A window with no engine, filled with four rows of fixed texts to check how they fit.
  DownloadsWindowGtk window;
  const std::vector<DownloadRowText> rows = {
      {.name = "grande.zip", .percent = 100, .progress = "50,0 MB", .speed = "", .state = "completada"},
      {.name = "informe anual de cuentas de la empresa 2026.pdf",
       .percent = 37,
       .progress = "12,5 MB de 33,8 MB",
       .speed = "3,2 MB/s",
       .state = "en curso"},
      {.name = "cortado.bin",
       .percent = 29,
       .progress = "292,9 kB de 976,6 kB",
       .speed = "",
       .state = "fallida: error de red o conexión cortada"},
      {.name = "otra.bin", .percent = 0, .progress = "0 bytes", .speed = "", .state = "cancelada"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) window.SetRow(static_cast<int>(i), rows[i]);
  window.SetActions(true, true, false, false);
  window.Present();
  // Waits until the window is mapped and has a real width before any allocation is measured.
  ASSERT_TRUE(PageHost::WaitFor([&] { return window.get_mapped() && window.get_allocated_width() > 1; }));
  PageHost::Pump(300);
  std::vector<Gtk::Button*> buttons = {&window.openButton(), &window.openFolderButton(), &window.cancelButton(),
                                       &window.retryButton()};
  // Each button must have at least its natural width, lie inside the window and start right of the
  // previous button's end, so the buttons are checked left to right in the order listed.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Gtk::Button& b = *buttons[i];
    SCOPED_TRACE(std::string(b.get_label()));
    int x = 0, y = 0;
    ASSERT_TRUE(b.translate_coordinates(window, 0, 0, x, y));
    int minimum = 0, natural = 0;
    b.get_preferred_width(minimum, natural);
    EXPECT_GE(b.get_allocated_width(), natural) << "the caption is cut";
    EXPECT_GE(x, 0);
    EXPECT_LE(x + b.get_allocated_width(), window.get_allocated_width());
    EXPECT_LE(y + b.get_allocated_height(), window.get_allocated_height());
    if (i > 0) {
      int px = 0, py = 0;
      ASSERT_TRUE(buttons[i - 1]->translate_coordinates(window, 0, 0, px, py));
      EXPECT_LE(px + buttons[i - 1]->get_allocated_width(), x) << "overlaps the button before it";
    }
  }
  int lx = 0, ly = 0;
  ASSERT_TRUE(window.list().translate_coordinates(window, 0, 0, lx, ly));
  int bx = 0, by = 0;
  ASSERT_TRUE(window.openButton().translate_coordinates(window, 0, 0, bx, by));
  // The list's top must be at or below the bottom of the open button.
  EXPECT_GE(ly, by + window.openButton().get_allocated_height()) << "the list starts under the buttons";
  // Every column fits beside the others: nothing needs scrolling sideways to be read.
  auto h = window.list().get_hadjustment();
  // One pixel of slack is allowed between the horizontal range and the visible width.
  EXPECT_LE(h->get_upper(), h->get_page_size() + 1) << "the list is wider than its window";
  std::vector<std::string> titles;
  for (auto* column : window.list().get_columns()) titles.push_back(column->get_title());
  EXPECT_EQ(titles, (std::vector<std::string>{"Nombre", "Progreso", "Velocidad", "Estado"}));
  EXPECT_EQ(window.get_title(), "Descargas");
  if (const char* dir = std::getenv("KST_SCREENSHOT_DIR")) {
    auto shot =
        Gdk::Pixbuf::create(window.get_window(), 0, 0, window.get_allocated_width(), window.get_allocated_height());
    shot->save(std::string(dir) + "/descargas.png", "png");
  }
}

}  // namespace
}  // namespace kst::test
