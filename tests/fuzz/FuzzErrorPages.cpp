// The program's pages for a failed load and for a certificate not trusted, whatever the address,
// the engine's message and the certificate's names hold: valid UTF-8 out, and not one character
// of markup from outside: the page's tags and attributes are the same as for the same texts with
// every markup character taken out, and each "&" starts a character reference.
#include <cctype>
#include <string>
#include <vector>

#include "contracts/ErrorPages.h"
#include "core/Cp1252.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool ValidUtf8(const std::string& s) {
  for (std::size_t at = 0; at < s.size();)
    if (kst::cp1252::DecodeUtf8(s, at) < 0) return false;
  return true;
}

// The same text with nothing that could be markup.
std::string Plain(std::string s) {
  for (char& c : s)
    if (c == '<' || c == '>' || c == '"' || c == '\'' || c == '&') c = 'x';
  return s;
}

std::size_t Count(const std::string& page, char c) {
  std::size_t n = 0;
  for (char p : page) n += p == c;
  return n;
}

void CheckReferences(const std::string& page) {
  for (std::size_t at = page.find('&'); at != std::string::npos; at = page.find('&', at + 1)) {
    std::size_t end = at + 1;
    if (end < page.size() && page[end] == '#') ++end;
    const std::size_t start = end;
    while (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end]))) ++end;
    FUZZ_CHECK(end > start && end < page.size() && page[end] == ';', "a bare & at " + std::to_string(at));
  }
}

// `page` was built from outside texts, `plain` from the same texts without markup characters.
void CheckPage(const std::string& page, const std::string& plain) {
  FUZZ_CHECK(ValidUtf8(page), "the page is not valid UTF-8");
  for (char c : {'<', '>', '"', '\''})
    FUZZ_CHECK(Count(page, c) == Count(plain, c), std::string("a markup character from outside: ") + c);
  CheckReferences(page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kst;
  fuzz::Input in(data, size);
  const auto kind = static_cast<LoadFailure>(in.Below(static_cast<int>(LoadFailure::Other) + 1));
  const int code = in.Byte() - 128;
  const std::string address = in.Text();
  const std::string domain = in.Text();
  const std::string message = in.Text();

  const std::string failed = LoadFailedPage(address, kind, {.domain = domain, .code = code, .message = message});
  CheckPage(failed,
            LoadFailedPage(Plain(address), kind, {.domain = Plain(domain), .code = code, .message = Plain(message)}));
  FUZZ_CHECK(failed.find("<code id=\"direccion\">" + EscapeHtml(address) + "</code>") != std::string::npos,
             "the address is not shown as text");
  FUZZ_CHECK(LoadFailureStatus(address, kind).starts_with("No se ha podido cargar "), "the status line");

  CertificateFacts facts;
  facts.host = in.Text();
  facts.subject = in.Text();
  facts.issuer = in.Text();
  facts.validFrom = in.Text();
  facts.validUntil = in.Text();
  for (int n = in.Below(8); n > 0; --n)
    facts.problems.push_back(
        static_cast<CertificateProblem>(in.Below(static_cast<int>(CertificateProblem::Other) + 1)));
  const std::string rest(in.Rest());
  facts.fingerprint = FingerprintText(std::vector<unsigned char>(rest.begin(), rest.end()));
  CertificateFacts plainFacts = facts;
  for (std::string* s :
       {&plainFacts.host, &plainFacts.subject, &plainFacts.issuer, &plainFacts.validFrom, &plainFacts.validUntil})
    *s = Plain(*s);
  const std::string back = "kestrun://accion/volver/00ff", go = "kestrun://accion/continuar/00ff";
  CheckPage(CertificateWarningPage(address, facts, back, go),
            CertificateWarningPage(Plain(address), plainFacts, back, go));
  return 0;
}
