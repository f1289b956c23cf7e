// Pages that could not be shown: a load that failed gets the program's own page saying why, and a
// certificate the engine does not trust gets a warning from which the person may go on anyway.
// Both are the program's own pages (ProgramPages): no site can reach them. The warning's buttons
// are links of the program's scheme carrying a one-time secret, and count only as the person's
// click on them.
#include <sys/random.h>

#include <ctime>

#include "contracts/ErrorPages.h"
#include "webkit/AddressMapping.h"
#include "webkit/EngineShared.h"
#include "webkit/PageHandling.h"
#include "webkit/ProgramPages.h"

namespace kst {

namespace {

constexpr std::string_view kContinueAction = "continuar/";
constexpr std::string_view kBackAction = "volver/";

LoadFailure Classify(const GError* error) {
  if (!error) return LoadFailure::Other;
  if (error->domain == G_RESOLVER_ERROR) return LoadFailure::NoSuchHost;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT))
    return LoadFailure::RestrictedPort;
  if (error->domain == G_TLS_ERROR) return LoadFailure::SecureConnection;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
    return LoadFailure::NoSuchFile;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI))
    return LoadFailure::UnknownScheme;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE))
    return LoadFailure::CannotShow;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return LoadFailure::ConnectionRefused;
      case G_IO_ERROR_TIMED_OUT:
        return LoadFailure::TimedOut;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return LoadFailure::NoNetwork;
      default:
        break;
    }
  }
  return LoadFailure::Other;
}

// Loads that end without anything to tell: replaced by another, or turned into a download or
// refused by the program's own policy.
bool NothingToTell(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

std::string NewToken() {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) continue;  // interrupted; the kernel's pool never runs dry once seeded
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 0xF];
  }
  return token;
}

std::string DateText(GDateTime* when) {
  if (!when) return "";
  gl::Chars text(g_date_time_format(when, "%d/%m/%Y %H:%M:%S UTC"));
  g_date_time_unref(when);
  return gl::Str(text.get());
}

CertificateFacts FactsOf(GTlsCertificate* certificate, GTlsCertificateFlags errors, const std::string& host) {
  CertificateFacts facts;
  facts.host = host;
  const std::pair<GTlsCertificateFlags, CertificateProblem> kProblems[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CertificateProblem::UnknownIssuer},
      {G_TLS_CERTIFICATE_EXPIRED, CertificateProblem::Expired},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CertificateProblem::NotYetValid},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CertificateProblem::WrongHost},
      {G_TLS_CERTIFICATE_REVOKED, CertificateProblem::Revoked},
      {G_TLS_CERTIFICATE_INSECURE, CertificateProblem::InsecureAlgorithm},
  };
  unsigned rest = errors;
  for (auto [flag, problem] : kProblems) {
    if (!(errors & flag)) continue;
    facts.problems.push_back(problem);
    rest &= ~static_cast<unsigned>(flag);
  }
  if (rest) facts.problems.push_back(CertificateProblem::Other);
  gl::Chars subject(g_tls_certificate_get_subject_name(certificate));
  gl::Chars issuer(g_tls_certificate_get_issuer_name(certificate));
  facts.subject = gl::Str(subject.get());
  facts.issuer = gl::Str(issuer.get());
  facts.validFrom = DateText(g_tls_certificate_get_not_valid_before(certificate));
  facts.validUntil = DateText(g_tls_certificate_get_not_valid_after(certificate));
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  if (der) {
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(sum, der->data, der->len);
    std::vector<unsigned char> digest(32);
    gsize length = digest.size();
    g_checksum_get_digest(sum, digest.data(), &length);
    digest.resize(length);
    g_checksum_free(sum);
    g_byte_array_unref(der);
    facts.fingerprint = FingerprintText(digest);
  }
  return facts;
}

}  // namespace

std::string PageHandling::ShownStatus(const std::string& text) const {
  return errorPage_.status.empty() ? text : errorPage_.status;
}

void PageHandling::ShowErrorPage(const std::string& html, const std::string& address, const std::string& status) {
  errorPage_.status = status;
  errorPage_.address = address;
  errorPage_.starting = true;
  // The address stays the failed one: the address bar, "Reintentar" and history all name it.
  LoadProgramPage(view_.get(), html, address);
}

gboolean PageHandling::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    // The load became a download. A view that had no page before (a tab opened for the link)
    // shows the address it was opened for rather than staying empty and untitled.
    if (s->view_ && !webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(s->view_.get()))) {
      s->downloadAddress_ = gl::Str(failingUri);
      s->lastTitle_ = s->downloadAddress_;
      s->Raise([&](WebViewEvents& e) { e.TitleChange(s->index_, s->downloadAddress_); });
      s->Raise([&](WebViewEvents& e) { e.DocumentComplete(s->index_, s->downloadAddress_); });
    }
    s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, "Listo"); });
    return TRUE;
  }
  // Handled: the engine would otherwise put its English words for a cancelled connection in the
  // page, and loading them would cancel the load that replaced this one.
  if (NothingToTell(error)) return TRUE;
  const std::string address = gl::Str(failingUri);
  const LoadFailure kind = Classify(error);
  // The engine's own words are English: only the page keeps them, folded away.
  const std::string text = LoadFailureStatus(address, kind);
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, text); });
  if (!s->view_ || address.empty()) return FALSE;
  TechnicalDetail detail;
  if (error)
    detail = {
        .domain = gl::Str(g_quark_to_string(error->domain)), .code = error->code, .message = gl::Str(error->message)};
  s->ShowErrorPage(LoadFailedPage(address, kind, detail), address, text);
  return TRUE;  // the engine's own error page is not shown
}

gboolean PageHandling::OnTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate* certificate,
                                   GTlsCertificateFlags errors, gpointer self) {
  auto* s = static_cast<PageHandling*>(self);
  const std::string address = gl::Str(failingUri);
  if (!s->view_ || !certificate) return FALSE;
  const std::string host = HostOf(address.c_str());
  const std::string token = NewToken();
  const CertificateFacts facts = FactsOf(certificate, errors, host);
  const std::string status = "No se ha podido cargar " + address + ": el certificado del sitio no es de confianza";
  s->Raise([&](WebViewEvents& e) { e.StatusTextChange(s->index_, status); });
  const std::string page =
      CertificateWarningPage(address, facts, ProgramActionUri("volver", token), ProgramActionUri("continuar", token));
  s->ShowErrorPage(page, address, status);
  s->errorPage_.token = token;
  s->errorPage_.host = host;
  s->errorPage_.certificate.reset(G_TLS_CERTIFICATE(g_object_ref(certificate)));
  return TRUE;
}

void PageHandling::DecideProgramAction(WebKitNavigationAction* action, const std::string& uri) {
  const std::string_view asked = ProgramActionOf(uri);
  ErrorPage& page = errorPage_;
  // Only the page that holds the secret can ask, and only once.
  auto carries = [&](std::string_view name) {
    return !page.token.empty() && asked.starts_with(name) && asked.substr(name.size()) == page.token;
  };
  if (!view_ || page.token.empty() || !(carries(kBackAction) || carries(kContinueAction))) return;
  // The person's click on a link, while this view shows that very warning...
  if (!PersonClickedLink(action) || page.starting || gl::Str(webkit_web_view_get_uri(view_.get())) != page.address)
    return;
  // ...in its main frame: the program's page has no frames, so one there is not the program's.
  auto frames = channel_.Evaluate("String(window.frames.length)");
  if (!frames || *frames != "0") return;
  if (carries(kBackAction)) {
    page.token.clear();
    if (webkit_web_view_can_go_back(view_.get()))
      webkit_web_view_go_back(view_.get());
    else
      webkit_web_view_load_uri(view_.get(), "about:blank");
  } else if (page.certificate && !page.host.empty()) {
    page.token.clear();
    const std::string address = page.address, host = page.host;
    // For this certificate and this host alone, until the program ends.
    webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view_.get()), page.certificate.get(),
                                                      host.c_str());
    const CertificateFacts facts = FactsOf(page.certificate.get(), GTlsCertificateFlags{}, host);
    shared_.LogError("Se acepta un certificado que no es de confianza para " + host + " (huella SHA-256 " +
                     facts.fingerprint + ") hasta que se cierre el programa");
    DownloadGate::LoadForPerson(view_.get(), address);
  }
}

}  // namespace kst
