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
  };
  const Case cases[] = {
      {.address = refused, .title = "El servidor ha rechazado la conexión"},
      {.address = "http://127.0.0.1:25/", .title = "Dirección no permitida"},  // a restricted port
      {.address = "http://no-existe.invalid/", .title = "No se encuentra el servidor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::size_t from = host.log.events.size();
    ASSERT_TRUE(host[0].Navigate(c.address).ok());
    ASSERT_TRUE(PageHost::WaitFor([&] { return host.log.Find(Ev::Complete, 0, c.address, from) >= 0; }));
    EXPECT_EQ(host[0].LocationURL(), c.address);  // the address stays the one that failed
    EXPECT_EQ(host.Js(0, "document.getElementById('titulo').textContent"), c.title);
    EXPECT_EQ(host.Js(0, "document.getElementById('direccion').textContent"), c.address);
    // The status box's last word is the failure, not "Listo".
    std::string last;
    for (std::size_t i = from; i < host.log.events.size(); ++i)
      if (host.log.events[i].kind == Ev::Status && host.log.events[i].index == 0) last = host.log.events[i].text;
    EXPECT_TRUE(last.starts_with("No se ha podido cargar " + c.address)) << last;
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

  // A page cannot press "Continuar" without the page's own secret.
  host.Js(0, "location.href = 'kestrun-action:continuar/0123'; 1");
  PageHost::Pump(500);
  EXPECT_EQ(secure.Hits("/plain.html"), 0);
  EXPECT_TRUE(logged.empty());

  std::size_t from = host.log.events.size();
  host.Js(0, "document.getElementById('continuar').click(); 1");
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
  ASSERT_TRUE(PageHost::WaitFor([&] { return JsIn(view, "document.getElementById('continuar') ? 1 : 0") == "1"; }));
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
