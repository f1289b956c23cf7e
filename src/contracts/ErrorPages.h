// The program's own pages for a page that could not be shown: a load that failed and a certificate
// the engine does not trust. Plain text in, a complete Spanish HTML page out; every outside text
// (addresses, certificate names) is escaped, never markup.
#pragma once

#include <string>
#include <vector>

namespace kst {

// The content policy of the program's own pages: no script, no frame, no form, nothing fetched;
// only their own inline style.
inline constexpr const char* kProgramPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; form-action 'none'; base-uri 'none'";

// "&", "<", ">", '"' and "'" as character references; a byte that is not UTF-8 becomes U+FFFD, so
// the page is valid UTF-8 whatever came in.
std::string EscapeHtml(const std::string& text);

enum class LoadFailure {
  NoSuchHost,
  ConnectionRefused,
  TimedOut,
  RestrictedPort,
  NoNetwork,
  SecureConnection,
  NoSuchFile,
  UnknownScheme,
  CannotShow,
  Other
};

// The engine's own account of a failure, in the engine's language: shown only folded away under
// "Detalles técnicos", never in the status box.
struct TechnicalDetail {
  std::string domain;  // the error domain ("g-io-error-quark")
  int code = 0;
  std::string message;
};

// What went wrong, in words a person understands ("No se encuentra el servidor").
std::string LoadFailureTitle(LoadFailure kind);
// The status-box line for a failed address, with what failed when it is known:
// "No se ha podido cargar http://x/: el servidor ha rechazado la conexión".
std::string LoadFailureStatus(const std::string& address);
std::string LoadFailureStatus(const std::string& address, LoadFailure kind);

// What failed, the address, "Reintentar" (a link with the id "reintentar" to the address, for
// addresses of the web or of a file only) and the engine's account folded under "Detalles técnicos".
std::string LoadFailedPage(const std::string& address, LoadFailure kind, const TechnicalDetail& detail = {});

enum class CertificateProblem { UnknownIssuer, Expired, NotYetValid, WrongHost, Revoked, InsecureAlgorithm, Other };

struct CertificateFacts {
  std::string host;
  std::vector<CertificateProblem> problems;
  std::string subject;
  std::string issuer;
  std::string validFrom;  // already formatted for reading
  std::string validUntil;
  std::string fingerprint;  // SHA-256 of the DER bytes, upper-case hexadecimal pairs joined by ":"
};

std::string CertificateProblemText(CertificateProblem problem);
// "AB:CD:..." of raw digest bytes.
std::string FingerprintText(const std::vector<unsigned char>& digest);

// The warning with the problems, the host and the certificate's facts, and two links: "Volver"
// (id "volver") and "Continuar de todos modos" (id "continuar"), to the given addresses.
std::string CertificateWarningPage(const std::string& address, const CertificateFacts& facts,
                                   const std::string& backLink, const std::string& continueLink);

}  // namespace kst
