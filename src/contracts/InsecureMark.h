// The mark beside an address shown over a certificate that is not trusted: the main window's
// address box and the address row of a window outside the tab set say the same.
#pragma once

namespace kst {

// What the address's icon says while the page came over a certificate that is not trusted.
inline constexpr const char* kInsecureText = "No seguro: el certificado de este sitio no es de confianza";

}  // namespace kst
