// The program's own pages for a page that could not be shown: a load that failed and a certificate
// the engine does not trust. Plain text in, a complete Spanish HTML page out; every outside text
// (addresses, certificate names) is escaped, never markup.
#pragma once

#include <string>
#include <vector>

namespace kst {

// "&", "<", ">", '"' and "'" as character references.
std::string EscapeHtml(const std::string& text);

enum class LoadFailure { NoSuchHost, ConnectionRefused, TimedOut, RestrictedPort, NoNetwork, Other };

// What went wrong, in words a person understands ("No se encuentra el servidor").
std::string LoadFailureTitle(LoadFailure kind);
// The status-box line for a failed address.
std::string LoadFailureStatus(const std::string& address);

// What failed, the address, and "Reintentar" (a link with the id "reintentar" to the address).
// `detail` is the engine's own message, shown small under the explanation.
std::string LoadFailedPage(const std::string& address, LoadFailure kind, const std::string& detail);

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
