/*
 * Builds the program's Spanish error pages as complete HTML strings. Head supplies the doctype,
 * the program-page content policy, the escaped title and the shared inline style. LoadFailedPage
 * and CertificateWarningPage then add a body in which every outside text passes through
 * EscapeHtml. The fixed texts from the switch helpers go in unescaped. Each helper falls back to a
 * generic text for Other and for any value the switch does not list.
 */
#include "contracts/ErrorPages.h"

#include <string_view>

#include "core/LowerCase.h"
#include "core/SourceDecoding.h"

namespace kst {

namespace {

// The style is shared by both pages, and ".aviso h1" turns the title red only on the certificate
// warning, whose body has the class "aviso". It must stay inline, because the policy allows inline
// style and nothing fetched.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:3em auto;max-width:40em;color:#222}"
    "h1{font-size:1.4em}code{word-break:break-all}.detalle{color:#666;font-size:.85em}"
    "dt{font-weight:bold;margin-top:.4em}dd{margin-left:1em;word-break:break-all}"
    "details{margin-top:2em;color:#555;font-size:.85em}summary{cursor:pointer}"
    "details p{word-break:break-all}"
    "a.boton{display:inline-block;margin:1em 1em 0 0;padding:.4em 1.2em;border:1px solid #888;"
    "border-radius:4px;background:#eee;color:#222;text-decoration:none}"
    ".aviso h1{color:#a00}";

// The policy travels in a meta element inside the page itself. The title is escaped here, so Head
// accepts any text.
std::string Head(const std::string& title) {
  return std::string("<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">") +
         "<meta http-equiv=\"Content-Security-Policy\" content=\"" + kProgramPagePolicy + "\"><title>" +
         EscapeHtml(title) + "</title><style>" + kStyle + "</style></head>";
}

// LoadFailedPage inserts these texts without escaping, so they must never contain '<' or '&'.
const char* Explanation(LoadFailure kind) {
  switch (kind) {
    case LoadFailure::NoSuchHost:
      return "No existe ningún servidor con ese nombre. Compruebe que la dirección está bien escrita.";
    case LoadFailure::ConnectionRefused:
      return "El servidor existe, pero no acepta conexiones en esa dirección. Puede que esté apagado o que el "
             "puerto no sea el correcto.";
    case LoadFailure::TimedOut:
      return "El servidor ha tardado demasiado en contestar. Puede que esté ocupado; inténtelo de nuevo más tarde.";
    case LoadFailure::RestrictedPort:
      return "Esa dirección usa un puerto reservado para otros servicios, y por seguridad no se abre en el "
             "navegador.";
    case LoadFailure::NoNetwork:
      return "El equipo no tiene conexión con la red. Compruebe el cable, la red inalámbrica o el proxy.";
    case LoadFailure::SecureConnection:
      return "No se ha podido establecer una conexión cifrada con el servidor. Puede que el servidor use un "
             "cifrado antiguo o que algo se interponga en la conexión.";
    case LoadFailure::NoSuchFile:
      return "No existe ningún archivo en esa dirección. Compruebe que la ruta está bien escrita.";
    case LoadFailure::UnknownScheme:
      return "El navegador no sabe abrir direcciones de ese tipo.";
    case LoadFailure::CannotShow:
      return "El navegador no puede mostrar lo que ha enviado el servidor.";
    case LoadFailure::Other:
      break;
  }
  // Other falls out of the switch, as does any value outside the enum, and both get the generic
  // sentence.
  return "La página no se ha podido cargar.";
}

// What failed, as the status box says it after the address.
const char* StatusReason(LoadFailure kind) {
  switch (kind) {
    case LoadFailure::NoSuchHost:
      return "no se encuentra el servidor";
    case LoadFailure::ConnectionRefused:
      return "el servidor ha rechazado la conexión";
    case LoadFailure::TimedOut:
      return "el servidor no contesta";
    case LoadFailure::RestrictedPort:
      return "la dirección usa un puerto no permitido";
    case LoadFailure::NoNetwork:
      return "no hay conexión a la red";
    case LoadFailure::SecureConnection:
      return "no se ha podido establecer una conexión segura";
    case LoadFailure::NoSuchFile:
      return "el archivo no existe";
    case LoadFailure::UnknownScheme:
      return "el navegador no sabe abrir ese tipo de dirección";
    case LoadFailure::CannotShow:
      return "el navegador no puede mostrar ese contenido";
    case LoadFailure::Other:
      break;
  }
  return "se ha producido un error";
}

// "Reintentar" loads the address again: only one the web or a file can answer is worth a link.
bool Retriable(const std::string& address) {
  const std::string lower = LowerAscii(std::string_view(address).substr(0, 8));
  for (std::string_view scheme : {"http://", "https://", "file://"})
    if (lower.starts_with(scheme) && address.size() > scheme.size()) return true;
  return false;
}

}  // namespace

std::string EscapeHtml(const std::string& text) {
  // Bytes that are not UTF-8 become U+FFFD first; only ASCII characters are then escaped.
  const std::string valid = ValidUtf8(text);
  std::string out;
  // The output is at least as long as the input and only grows when a reference replaces a
  // character.
  out.reserve(valid.size());
  for (const char c : valid) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // All other bytes are copied unchanged, including the bytes of multibyte characters.
      default:
        out += c;
    }
  }
  return out;
}

std::string LoadFailureTitle(LoadFailure kind) {
  switch (kind) {
    case LoadFailure::NoSuchHost:
      return "No se encuentra el servidor";
    case LoadFailure::ConnectionRefused:
      return "El servidor ha rechazado la conexión";
    case LoadFailure::TimedOut:
      return "El servidor no contesta";
    case LoadFailure::RestrictedPort:
      return "Dirección no permitida";
    case LoadFailure::NoNetwork:
      return "No hay conexión a la red";
    case LoadFailure::SecureConnection:
      return "No se ha podido establecer una conexión segura";
    case LoadFailure::NoSuchFile:
      return "No se encuentra el archivo";
    case LoadFailure::UnknownScheme:
      return "Tipo de dirección desconocido";
    case LoadFailure::CannotShow:
      return "No se puede mostrar el contenido";
    case LoadFailure::Other:
      break;
  }
  return "No se ha podido cargar la página";
}

// This is plain text for the status box, so the address is not escaped.
std::string LoadFailureStatus(const std::string& address) { return "No se ha podido cargar " + address; }

std::string LoadFailureStatus(const std::string& address, LoadFailure kind) {
  return LoadFailureStatus(address) + ": " + StatusReason(kind);
}

std::string LoadFailedPage(const std::string& address, LoadFailure kind, const TechnicalDetail& detail) {
  const std::string title = LoadFailureTitle(kind);
  // The address is escaped once and used both in the code element and in the double-quoted href.
  // Because '"' becomes &quot;, the address cannot end the attribute.
  const std::string shown = EscapeHtml(address);
  std::string page = Head(title) + "<body><h1 id=\"titulo\">" + EscapeHtml(title) + "</h1><p>" + Explanation(kind) +
                     "</p><p>Dirección: <code id=\"direccion\">" + shown + "</code></p>";
  // Retriable looks at the raw address, not the escaped one.
  if (Retriable(address)) page += "<p><a class=\"boton\" id=\"reintentar\" href=\"" + shown + "\">Reintentar</a></p>";
  // The folded details appear only when the engine gave a domain or a message. A default
  // TechnicalDetail, or a code without either, adds nothing.
  if (!detail.domain.empty() || !detail.message.empty()) {
    page += "<details id=\"detalles\"><summary>Detalles técnicos</summary><p><code id=\"codigo\">" +
            EscapeHtml(detail.domain) + " " + std::to_string(detail.code) + "</code></p><p id=\"mensaje\">" +
            EscapeHtml(detail.message) + "</p></details>";
  }
  page += "</body></html>";
  return page;
}

std::string CertificateProblemText(CertificateProblem problem) {
  switch (problem) {
    case CertificateProblem::UnknownIssuer:
      return "Lo ha emitido una autoridad que no es de confianza (o el propio servidor).";
    case CertificateProblem::Expired:
      return "Ha caducado.";
    case CertificateProblem::NotYetValid:
      return "Todavía no es válido.";
    case CertificateProblem::WrongHost:
      return "Pertenece a otro servidor, no al de esta dirección.";
    case CertificateProblem::Revoked:
      return "Ha sido revocado por quien lo emitió.";
    case CertificateProblem::InsecureAlgorithm:
      return "Está firmado con un algoritmo que ya no es seguro.";
    case CertificateProblem::Other:
      break;
  }
  return "No se ha podido comprobar.";
}

// Each byte becomes two upper-case hexadecimal digits, high half first, with a colon between
// bytes. For example, {0xAB, 0x0C} gives "AB:0C", and an empty digest gives an empty string.
std::string FingerprintText(const std::vector<unsigned char>& digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    if (i) out += ':';
    // The bytes are unsigned, so shifting right by four always gives an index from 0 to 15.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

std::string CertificateWarningPage(const std::string& address, const CertificateFacts& facts,
                                   const std::string& backLink, const std::string& continueLink) {
  const std::string title = "La conexión con este sitio no es segura";
  // The title is a fixed literal and goes into the h1 unescaped, while Head escapes its own copy
  // for the title element.
  std::string page = Head(title) + "<body class=\"aviso\"><h1 id=\"titulo\">" + title +
                     "</h1><p>El certificado que presenta <strong id=\"servidor\">" + EscapeHtml(facts.host) +
                     "</strong> no es de confianza. Alguien podría estar haciéndose pasar por este sitio para leer "
                     "o cambiar lo que envía y recibe.</p><ul id=\"problemas\">";
  for (CertificateProblem p : facts.problems) page += "<li>" + CertificateProblemText(p) + "</li>";
  // The list never ends up empty: with no problems given, it shows the generic "cannot be checked"
  // line.
  if (facts.problems.empty()) page += "<li>" + CertificateProblemText(CertificateProblem::Other) + "</li>";
  page += "</ul><p>Dirección: <code id=\"direccion\">" + EscapeHtml(address) + "</code></p><dl>";
  // The lambda appends to page by reference and escapes each value. The id and the label are
  // literals passed by the calls below.
  auto row = [&](const char* id, const char* label, const std::string& value) {
    page += std::string("<dt>") + label + "</dt><dd id=\"" + id + "\">" + EscapeHtml(value) + "</dd>";
  };
  row("sujeto", "Emitido para", facts.subject);
  row("emisor", "Emitido por", facts.issuer);
  row("desde", "Válido desde", facts.validFrom);
  row("hasta", "Válido hasta", facts.validUntil);
  row("huella", "Huella SHA-256", facts.fingerprint);
  // Both links are escaped as double-quoted attribute values. The host appears a second time in
  // the closing note and is escaped there as well.
  page += "</dl><p><a class=\"boton\" id=\"volver\" href=\"" + EscapeHtml(backLink) +
          "\">Volver</a><a class=\"boton\" id=\"continuar\" href=\"" + EscapeHtml(continueLink) +
          "\">Continuar de todos modos</a></p><p class=\"detalle\">Si continúa, este certificado se aceptará para " +
          EscapeHtml(facts.host) + " hasta que cierre el programa.</p></body></html>";
  return page;
}

}  // namespace kst
