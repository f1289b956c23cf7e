/*
 * Checks the program's own HTML pages and the text they carry. EscapeHtml is what every page
 * relies on to show addresses, engine messages and certificate names as text only. LoadFailedPage,
 * LoadFailureTitle and LoadFailureStatus describe a failed load for each LoadFailure kind.
 * CertificateWarningPage lists certificate problems with back and continue links. Both page
 * builders carry a Content-Security-Policy meta tag whose policy is kProgramPagePolicy.
 */
#include "contracts/ErrorPages.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(ErrorPages, EscapingTurnsEveryMarkupCharacterIntoAReference) {
  struct Row {
    std::string in, out;
  };
  // Each of < > & " ' becomes a reference, with ' written as &#39;, and an ampersand is escaped
  // even when it already starts a reference. Each byte that is not valid UTF-8 becomes one U+FFFD,
  // so the cut-off prefix "\xE2\x82" gives two replacement characters while valid UTF-8 such as ñ
  // passes through unchanged.
  const Row rows[] = {
      {.in = "http://a/b", .out = "http://a/b"}, {.in = "<script>", .out = "&lt;script&gt;"},
      {.in = "a&b", .out = "a&amp;b"},           {.in = "\"x'", .out = "&quot;x&#39;"},
      {.in = "&amp;", .out = "&amp;amp;"},  // already escaped text stays text
      {.in = "ñandú", .out = "ñandú"},           {.in = "", .out = ""},
      {.in = "a\xFF<b", .out = "a\uFFFD&lt;b"},  // not UTF-8: the page stays valid
      {.in = "\xC3", .out = "\uFFFD"},           {.in = "\xE2\x82", .out = "\uFFFD\uFFFD"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(EscapeHtml(r.in), r.out);
  }
}

// Every LoadFailure kind, shared by the loops that must cover all of them.
constexpr LoadFailure kEveryFailure[] = {LoadFailure::NoSuchHost, LoadFailure::ConnectionRefused,
                                         LoadFailure::TimedOut,   LoadFailure::RestrictedPort,
                                         LoadFailure::NoNetwork,  LoadFailure::SecureConnection,
                                         LoadFailure::NoSuchFile, LoadFailure::UnknownScheme,
                                         LoadFailure::CannotShow, LoadFailure::Other};

TEST(ErrorPages, TheFailedPageNamesTheFailureAndTheAddressOnlyAsText) {
  // The address and the engine message both hold tags. After escaping, no raw <img or <b may reach
  // the page for any kind.
  const std::string address = "http://x/\"><img src=y onerror=alert(1)>";
  const TechnicalDetail detail{.domain = "g-io-error-quark", .code = 39, .message = "<b>Connection refused</b>"};
  for (LoadFailure kind : kEveryFailure) {
    const std::string page = LoadFailedPage(address, kind, detail);
    SCOPED_TRACE(LoadFailureTitle(kind));
    EXPECT_NE(page.find(LoadFailureTitle(kind)), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // The retry link's href is the escaped address, not the raw one.
    EXPECT_NE(page.find("href=\"" + EscapeHtml(address) + "\">Reintentar</a>"), std::string::npos);
    // The engine's English only folded away, beside its domain and code.
    const std::size_t folded = page.find("<details id=\"detalles\"><summary>Detalles técnicos</summary>");
    ASSERT_NE(folded, std::string::npos);
    // The domain, code and message sit after the opening of the details element, so they show only
    // when it is expanded.
    EXPECT_GT(page.find("g-io-error-quark 39"), folded);
    EXPECT_GT(page.find("Connection refused"), folded);
  }
  EXPECT_NE(LoadFailureTitle(LoadFailure::NoSuchHost), LoadFailureTitle(LoadFailure::ConnectionRefused));
  // Nothing to fold away when the engine said nothing.
  EXPECT_EQ(LoadFailedPage("http://x/", LoadFailure::Other).find("<details"), std::string::npos);
}

TEST(ErrorPages, TheStatusLineSaysWhatFailedInSpanishForEveryKind) {
  std::vector<std::string> seen;
  for (LoadFailure kind : kEveryFailure) {
    const std::string line = LoadFailureStatus("http://a/", kind);
    SCOPED_TRACE(line);
    // Each kind must add its own non-empty reason after the common prefix, and no two kinds may
    // share a line.
    EXPECT_TRUE(line.starts_with("No se ha podido cargar http://a/: ")) << line;
    EXPECT_GT(line.size(), std::string("No se ha podido cargar http://a/: ").size());
    for (const std::string& other : seen) EXPECT_NE(line, other);
    seen.push_back(line);
  }
}

TEST(ErrorPages, ReintentarIsOfferedOnlyForAddressesOfTheWebOrOfAFile) {
  struct Row {
    std::string address;
    bool retry;
  };
  const Row rows[] = {
      {.address = "http://a/", .retry = true},
      {.address = "HTTPS://a/", .retry = true},
      {.address = "file:///tmp/x.html", .retry = true},
      {.address = "javascript:alert(1)", .retry = false},
      {.address = "data:text/html,x", .retry = false},
      {.address = "http://", .retry = false},
      {.address = "", .retry = false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.address);
    EXPECT_EQ(LoadFailedPage(r.address, LoadFailure::Other).find("id=\"reintentar\"") != std::string::npos, r.retry);
  }
}

TEST(ErrorPages, TheProgramsPagesForbidScriptsFramesAndForms) {
  CertificateFacts facts;
  facts.host = "a";
  for (const std::string& page : {LoadFailedPage("http://a/", LoadFailure::Other),
                                  CertificateWarningPage("https://a/", facts, "x:volver", "x:continuar")}) {
    EXPECT_NE(page.find(std::string("http-equiv=\"Content-Security-Policy\" content=\"") + kProgramPagePolicy),
              std::string::npos);
  }
  // The policy blocks loading anything by default and any form submission.
  for (const char* rule : {"default-src 'none'", "form-action 'none'"})
    EXPECT_NE(std::string(kProgramPagePolicy).find(rule), std::string::npos) << rule;
}

TEST(ErrorPages, TheCertificateWarningListsEachProblemAndEscapesTheCertificatesNames) {
  CertificateFacts facts{.host = "a.example",
                         .problems = {CertificateProblem::Expired, CertificateProblem::WrongHost},
                         .subject = "CN=<evil>",
                         .issuer = "CN=Yo",
                         .validFrom = "01/01/2026",
                         .validUntil = "02/01/2026",
                         .fingerprint = FingerprintText({0x00, 0xAB, 0x0F})};
  // The fingerprint is each byte as two upper-case hex digits, joined by colons.
  EXPECT_EQ(facts.fingerprint, "00:AB:0F");
  const std::string page =
      CertificateWarningPage("https://a.example/", facts, "kestrun-action:volver/t", "kestrun-action:continuar/t");
  EXPECT_NE(page.find(CertificateProblemText(CertificateProblem::Expired)), std::string::npos);
  EXPECT_NE(page.find(CertificateProblemText(CertificateProblem::WrongHost)), std::string::npos);
  // Only the problems listed in facts appear, and Revoked was not listed.
  EXPECT_EQ(page.find(CertificateProblemText(CertificateProblem::Revoked)), std::string::npos);
  EXPECT_NE(page.find("CN=&lt;evil&gt;"), std::string::npos);
  EXPECT_NE(page.find("00:AB:0F"), std::string::npos);
  EXPECT_NE(page.find("href=\"kestrun-action:continuar/t\">Continuar de todos modos</a>"), std::string::npos);
  EXPECT_NE(page.find("href=\"kestrun-action:volver/t\">Volver</a>"), std::string::npos);
}

}  // namespace
}  // namespace kst
