#include "contracts/ErrorPages.h"

#include <gtest/gtest.h>

namespace kst {
namespace {

TEST(ErrorPages, EscapingTurnsEveryMarkupCharacterIntoAReference) {
  struct Row {
    std::string in, out;
  };
  const Row rows[] = {
      {.in = "http://a/b", .out = "http://a/b"}, {.in = "<script>", .out = "&lt;script&gt;"},
      {.in = "a&b", .out = "a&amp;b"},           {.in = "\"x'", .out = "&quot;x&#39;"},
      {.in = "&amp;", .out = "&amp;amp;"},  // already escaped text stays text
      {.in = "ñandú", .out = "ñandú"},           {.in = "", .out = ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(EscapeHtml(r.in), r.out);
  }
}

TEST(ErrorPages, TheFailedPageNamesTheFailureAndTheAddressOnlyAsText) {
  const std::string address = "http://x/\"><img src=y onerror=alert(1)>";
  for (LoadFailure kind : {LoadFailure::NoSuchHost, LoadFailure::ConnectionRefused, LoadFailure::TimedOut,
                           LoadFailure::RestrictedPort, LoadFailure::NoNetwork, LoadFailure::Other}) {
    const std::string page = LoadFailedPage(address, kind, "<b>detalle</b>");
    SCOPED_TRACE(LoadFailureTitle(kind));
    EXPECT_NE(page.find(LoadFailureTitle(kind)), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("href=\"" + EscapeHtml(address) + "\">Reintentar</a>"), std::string::npos);
  }
  EXPECT_NE(LoadFailureTitle(LoadFailure::NoSuchHost), LoadFailureTitle(LoadFailure::ConnectionRefused));
}

TEST(ErrorPages, TheCertificateWarningListsEachProblemAndEscapesTheCertificatesNames) {
  CertificateFacts facts{.host = "a.example",
                         .problems = {CertificateProblem::Expired, CertificateProblem::WrongHost},
                         .subject = "CN=<evil>",
                         .issuer = "CN=Yo",
                         .validFrom = "01/01/2026",
                         .validUntil = "02/01/2026",
                         .fingerprint = FingerprintText({0x00, 0xAB, 0x0F})};
  EXPECT_EQ(facts.fingerprint, "00:AB:0F");
  const std::string page =
      CertificateWarningPage("https://a.example/", facts, "kestrun-action:volver/t", "kestrun-action:continuar/t");
  EXPECT_NE(page.find(CertificateProblemText(CertificateProblem::Expired)), std::string::npos);
  EXPECT_NE(page.find(CertificateProblemText(CertificateProblem::WrongHost)), std::string::npos);
  EXPECT_EQ(page.find(CertificateProblemText(CertificateProblem::Revoked)), std::string::npos);
  EXPECT_NE(page.find("CN=&lt;evil&gt;"), std::string::npos);
  EXPECT_NE(page.find("00:AB:0F"), std::string::npos);
  EXPECT_NE(page.find("href=\"kestrun-action:continuar/t\">Continuar de todos modos</a>"), std::string::npos);
  EXPECT_NE(page.find("href=\"kestrun-action:volver/t\">Volver</a>"), std::string::npos);
}

}  // namespace
}  // namespace kst
