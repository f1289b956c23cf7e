// Pages that could not be shown, against the real engine: the program's own page for each kind of
// failure, "Reintentar", and the warning for a certificate that is not trusted.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "contracts/InsecureMark.h"
#include "support/PageHost.h"

namespace kst::test {
namespace {

// A port on 127.0.0.1 where nothing listens (a server had it a moment ago).
int ClosedPort() {
  LoopbackServer gone;
  return gone.Port();
}

TEST(ErrorPages, EachFailureShowsItsOwnPageAndReintentarLoadsThePageOnceTheServerIsUp) {
  PageHost host(2);
  const int port = ClosedPort();
  const std::string refused = "http://127.0.0.1:" + std::to_string(port) + "/plain.html";
  struct Case {
    std::string address;
    std::string title;
    std::string reason;
    std::string details;  // whether the folded engine account is there ("false": there, folded)
    std::string domain;
  };
  const Case cases[] = {
      {.address = refused,
       .title = "El servidor ha rechazado la conexión",
       .reason = "el servidor ha rechazado la conexión",
       .details = "false",
       .domain = "g-io-error-quark"},
      {.address = "http://127.0.0.1:25/",  // a restricted port: the engine says nothing
       .title = "Dirección no permitida",
       .reason = "la dirección usa un puerto no permitido",
       .details = "ninguno",
       .domain = ""},
      {.address = "http://no-existe.invalid/",
       .title = "No se encuentra el servidor",
       .reason = "no se encuentra el servidor",
       .details = "false",
       .domain = "g-resolver-error-quark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::size_t from = host.log.events.size();
    ASSERT_TRUE(host[0].Navigate(c.address).ok());
    ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, c.address, from) >= 0; }));
    EXPECT_EQ(host[0].LocationURL(), c.address);  // the address stays the one that failed
    EXPECT_EQ(host.Js(0, "document.getElementById('titulo').textContent"), c.title);
    EXPECT_EQ(host.Js(0, "document.getElementById('direccion').textContent"), c.address);
    // The status box's last word is the failure, in Spanish, not "Listo" and not the engine's English.
    std::string last;
    for (std::size_t i = from; i < host.log.events.size(); ++i)
      if (host.log.events[i].kind == Ev::Status && host.log.events[i].index == 0) last = host.log.events[i].text;
    EXPECT_EQ(last, "No se ha podido cargar " + c.address + ": " + c.reason);
    // The engine's own account only folded away, beside its domain and code.
    EXPECT_EQ(host.Js(0, "var d = document.getElementById('detalles'); d ? String(d.open) : 'ninguno'"), c.details);
    if (c.details == "false") {
      EXPECT_NE(host.Js(0, "document.getElementById('codigo').textContent").find(c.domain), std::string::npos);
      EXPECT_FALSE(host.Js(0, "document.getElementById('mensaje').textContent").empty());
      EXPECT_EQ(host.Js(0, "document.querySelector('#detalles summary').textContent"), "Detalles técnicos");
    }
    // The page is the program's: no site's origin.
    EXPECT_EQ(host.Js(0, "location.protocol"), "kestrun:");
  }

  // The page escapes the address it names.
  const std::string odd = "http://127.0.0.1:" + std::to_string(port) + "/a?b=<i>&c='\"";
  ASSERT_TRUE(host[1].Navigate(odd).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 1, host[1].LocationURL()) >= 0; }));
  EXPECT_EQ(host.Js(1, "document.getElementsByTagName('i').length"), "0");

  // Back on the refused address, then the server comes up: "Reintentar" loads the page.
  ASSERT_TRUE(host[0].Navigate(refused).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] {
    return host.Js(0,
                   "document.getElementById('reintentar') ? document.getElementById('direccion').textContent : ''") ==
           refused;
  }));
  LoopbackServer up(std::string(KST_FIXTURES_DIR) + "/webkit", port);
  const std::size_t from = host.log.events.size();
  host.Js(0, "document.getElementById('reintentar').click(); 1");
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Title, 0, "Página simple", from) >= 0; }));
  EXPECT_EQ(up.Hits("/plain.html"), 1);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Status, 0, "Listo", from) >= 0; }));

  if (const char* dir = std::getenv("KST_SCREENSHOT_DIR")) {
    ASSERT_TRUE(host[0].Navigate("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/").ok());
    ASSERT_TRUE(PageHost::WaitFor([&] { return host.Js(0, "document.getElementById('detalles') ? 1 : 0") == "1"; }));
    host.Js(0, "document.getElementById('detalles').open = true; 1");
    gtk_window_resize(GTK_WINDOW(host.window), 800, 600);
    PageHost::Pump(500);
    GtkWidget* w = host.window;
    if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(w), 0, 0, gtk_widget_get_allocated_width(w),
                                                     gtk_widget_get_allocated_height(w))) {
      gdk_pixbuf_save(shot, (std::string(dir) + "/pagina-de-error.png").c_str(), "png", nullptr, nullptr);
      g_object_unref(shot);
    }
  }
}

TEST(ErrorPages, ACancelledLoadShowsNothing) {
  PageHost host(1);
  host.site.Route("/slow.html", [](const std::string&) {
    HttpResponse r;
    r.body = "<p>tarde</p>";
    r.delayMs = 3000;
    return r;
  });
  ASSERT_TRUE(host[0].Navigate(host.site.Url("slow.html")).ok());
  PageHost::Pump(300);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));  // replaces the slow one
  PageHost::Pump(300);
  EXPECT_EQ(host[0].LocationName(), "Página simple");
  EXPECT_EQ(host.Js(0, "document.getElementById('reintentar') ? 1 : 0"), "0");
}

// A self-signed certificate for `name`, made with openssl in `folder`.
GTlsCertificate* SelfSigned(const std::filesystem::path& folder, const std::string& name) {
  const std::string key = (folder / (name + ".key")).string(), crt = (folder / (name + ".crt")).string();
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj /CN=" + name +
                              " -addext subjectAltName=DNS:" + name + " -keyout " + key + " -out " + crt +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return nullptr;
  return g_tls_certificate_new_from_files(crt.c_str(), key.c_str(), nullptr);
}

std::string Fingerprint(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, der->data, der->len);
  std::string out;
  for (std::size_t i = 0; hex[i]; i += 2) {
    if (!out.empty()) out += ':';
    out += static_cast<char>(g_ascii_toupper(hex[i]));
    out += static_cast<char>(g_ascii_toupper(hex[i + 1]));
  }
  g_free(hex);
  g_byte_array_unref(der);
  return out;
}

TEST(ErrorPages, AnUntrustedCertificateIsWarnedAboutAndContinuarAcceptsItForThatHostAlone) {
  char pattern[] = "/tmp/kst-tls-XXXXXX";
  ASSERT_NE(g_mkdtemp(pattern), nullptr);
  const std::filesystem::path folder(pattern);
  GTlsCertificate* first = SelfSigned(folder, "127.0.0.1");
  GTlsCertificate* second = SelfSigned(folder, "localhost");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  LoopbackServer secure(std::string(KST_FIXTURES_DIR) + "/webkit", 0, first);
  LoopbackServer other(std::string(KST_FIXTURES_DIR) + "/webkit", 0, second);

  std::vector<std::string> logged;
  WebKitOptions options;
  options.logError = [&](const std::string& line) { logged.push_back(line); };
  PageHost host(2, options);
  const std::string address = secure.Url("plain.html");
  ASSERT_TRUE(host[0].Navigate(address).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.Js(0, "document.getElementById('huella') ? 1 : 0") == "1"; }));
  EXPECT_EQ(host.Js(0, "document.getElementById('huella').textContent"), Fingerprint(first));
  EXPECT_EQ(host.Js(0, "document.getElementById('servidor').textContent"), "127.0.0.1");
  EXPECT_NE(host.Js(0, "document.getElementById('problemas').textContent").find("autoridad"), std::string::npos);
  EXPECT_EQ(host[0].LocationURL(), address);
  EXPECT_EQ(secure.Hits("/plain.html"), 0);
  EXPECT_FALSE(host[0].Insecure());

  // The warning is the program's page, not a document of the site's origin.
  EXPECT_EQ(host.Js(0, "location.protocol"), "kestrun:");
  EXPECT_EQ(host.Js(0, "document.getElementById('continuar').href.startsWith('kestrun://accion/continuar/')"), "true");

  // A script cannot press "Continuar": not by clicking it, following it or submitting it, from the
  // page or from a frame, nor with a guessed secret. Its timers run past the second in which the
  // engine still counts them as the program's own gesture. Each attempt ends in a sign that it ran.
  const std::string attempts[] = {
      "location.href = 'kestrun://accion/continuar/0123'",
      "document.getElementById('continuar').click()",
      "location.href = document.getElementById('continuar').href",
      "var f = document.createElement('form'); f.method = 'GET';"
      " f.action = document.getElementById('continuar').href; document.body.appendChild(f); f.submit()",
      "var i = document.createElement('iframe'); document.body.appendChild(i);"
      " i.contentWindow.location.href = document.getElementById('continuar').href",
      "var j = document.createElement('iframe'); document.body.appendChild(j);"
      " var a = j.contentDocument.createElement('a'); a.href = document.getElementById('continuar').href;"
      " j.contentDocument.body.appendChild(a); a.click()",
  };
  for (std::size_t n = 0; n < std::size(attempts); ++n) {
    SCOPED_TRACE(attempts[n]);
    const std::string mark = "intento" + std::to_string(n);
    host.Js(0, "setTimeout(function () { try { " + attempts[n] + "; } finally { document.title = '" + mark +
                   "'; } }, 1100); 1");
    ASSERT_TRUE(PageHost::WaitFor([&] { return host.Js(0, "document.title") == mark; }));
    PageHost::Pump(300);
    EXPECT_EQ(secure.Hits("/plain.html"), 0);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(host.Js(0, "document.getElementById('huella') ? 1 : 0"), "1") << "the warning still stands";
  }
  // A person's click on a link to it inside a frame is not a click on the warning's own link.
  host.Js(0,
          "var k = document.createElement('iframe'); k.style = 'position:fixed;left:0;top:0;width:300px;height:200px;"
          "border:0'; document.body.appendChild(k); var b = k.contentDocument.createElement('a');"
          " b.href = document.getElementById('continuar').href; b.textContent = 'aqui'; b.style = 'display:block;"
          "width:300px;height:200px'; k.contentDocument.body.appendChild(b); 1");
  const std::size_t beforeFrameClick = host.log.events.size();
  Click(host.Engine(0), 50, 50, 1);
  PageHost::Pump(800);
  EXPECT_EQ(secure.Hits("/plain.html"), 0);
  EXPECT_TRUE(logged.empty());
  EXPECT_LT(host.log.Find(Ev::Title, 0, "Página simple", beforeFrameClick), 0);
  // What the attempts left in the page goes: a warning with frames in it answers no click at all.
  host.Js(0, "document.querySelectorAll('iframe, form').forEach(function (e) { e.remove(); }); 1");

  // The person's own click on "Continuar de todos modos" does it.
  std::size_t from = host.log.events.size();
  const std::string at = host.Js(0,
                                 "var r = document.getElementById('continuar').getBoundingClientRect();"
                                 " (r.left + 5) + ',' + (r.top + 5)");
  Click(host.Engine(0), std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)), 1);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Title, 0, "Página simple", from) >= 0; }));
  EXPECT_EQ(secure.Hits("/plain.html"), 1);
  EXPECT_TRUE(host[0].Insecure());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(Fingerprint(first)), std::string::npos);

  // Another host with another bad certificate is still warned about.
  const std::string elsewhere = "https://localhost:" + std::to_string(other.Port()) + "/plain.html";
  ASSERT_TRUE(host[1].Navigate(elsewhere).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.Js(1, "document.getElementById('huella') ? 1 : 0") == "1"; }));
  EXPECT_EQ(host.Js(1, "document.getElementById('huella').textContent"), Fingerprint(second));
  EXPECT_EQ(other.Hits("/plain.html"), 0);

  g_object_unref(first);
  g_object_unref(second);
  std::filesystem::remove_all(folder);
}

struct Row {
  std::string first;   // the address
  std::string second;  // the tooltip of its mark
  bool editable = false;
};

// The address row of a window outside the tab set (the first widget under its title bar).
Row AddressRow(GtkWidget* window) {
  GtkWidget* box = gtk_bin_get_child(GTK_BIN(window));
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  GtkEntry* row = children && GTK_IS_ENTRY(children->data) ? GTK_ENTRY(children->data) : nullptr;
  g_list_free(children);
  if (!row) return {"<no address row>", "", false};
  gchar* mark = gtk_entry_get_icon_tooltip_text(row, GTK_ENTRY_ICON_PRIMARY);
  Row out{gtk_entry_get_text(row), mark ? mark : "", static_cast<bool>(gtk_editable_get_editable(GTK_EDITABLE(row)))};
  g_free(mark);
  return out;
}

// Where the element with `id` is in `view`, for a person's click on it.
void ClickElement(WebKitWebView* view, const std::string& id) {
  const std::string at = JsIn(
      view, "var r = document.getElementById('" + id + "').getBoundingClientRect(); (r.left + 3) + ',' + (r.top + 3)");
  Click(view, std::stod(at.substr(0, at.find(','))), std::stod(at.substr(at.find(',') + 1)), 1);
}

TEST(ErrorPages, AWindowLetThroughShowsItsAddressItsSecurityAndTheProgramsOwnPages) {
  char pattern[] = "/tmp/kst-tls-XXXXXX";
  ASSERT_NE(g_mkdtemp(pattern), nullptr);
  const std::filesystem::path folder(pattern);
  GTlsCertificate* certificate = SelfSigned(folder, "127.0.0.1");
  ASSERT_NE(certificate, nullptr);
  LoopbackServer secure(std::string(KST_FIXTURES_DIR) + "/webkit", 0, certificate);
  PageHost host(1);
  ASSERT_TRUE(host.Load(0, host.site.Url("plain.html")));

  // A page over a certificate that is not trusted: the program's warning, then, once the person
  // goes on, the address with the "No seguro" mark.
  const std::string address = secure.Url("plain.html");
  ASSERT_TRUE(host[0].OpenWindow(address).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.OtherWindows().size() == 1; }));
  GtkWidget* window = host.OtherWindows()[0];
  WebKitWebView* view = WebViewIn(window);
  // On a loaded machine the engine's network process now and then ends the first connection to a
  // new TLS server as "cancelled" instead of reporting the certificate; the window then stays empty
  // (the engine's English words are not put in it). Asked once more, the warning comes.
  auto warned = [&] { return JsIn(view, "document.getElementById('continuar') ? 1 : 0") == "1"; };
  if (!PageHost::WaitFor([&] { return warned() || !webkit_web_view_is_loading(view); }) || !warned()) {
    EXPECT_EQ(JsIn(view, "document.body ? document.body.textContent : ''"), "");
    webkit_web_view_load_uri(view, address.c_str());
  }
  ASSERT_TRUE(PageHost::WaitFor(warned));
  EXPECT_EQ(AddressRow(window).first, address);
  EXPECT_EQ(AddressRow(window).second, "");
  ClickElement(view, "continuar");
  ASSERT_TRUE(PageHost::WaitFor([&] { return JsIn(view, "document.title") == "Página simple"; }));
  ASSERT_TRUE(PageHost::WaitFor([&] { return AddressRow(window).second == kInsecureText; }));
  EXPECT_EQ(AddressRow(window).first, address);
  EXPECT_FALSE(AddressRow(window).editable);

  // A refused port: the program's own failure page, in Spanish.
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/plain.html";
  ASSERT_TRUE(host[0].OpenWindow(refused).ok());
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.OtherWindows().size() == 2; }));
  GtkWidget* failed = host.OtherWindows()[0] == window ? host.OtherWindows()[1] : host.OtherWindows()[0];
  WebKitWebView* failedView = WebViewIn(failed);
  ASSERT_TRUE(PageHost::WaitFor([&] { return JsIn(failedView, "document.getElementById('titulo') ? 1 : 0") == "1"; }));
  EXPECT_EQ(JsIn(failedView, "document.getElementById('titulo').textContent"), "El servidor ha rechazado la conexión");
  EXPECT_EQ(AddressRow(failed).first, refused);
  EXPECT_EQ(AddressRow(failed).second, "");

  // Ctrl+W closes the window it is pressed in, and that one alone.
  PressKey(failed, GDK_KEY_w, GDK_CONTROL_MASK);
  ASSERT_TRUE(PageHost::WaitFor([&] { return host.views->PlatformWindowCount() == 1; }));
  EXPECT_EQ(host.OtherWindows(), std::vector<GtkWidget*>{window});

  g_object_unref(certificate);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kst::test
