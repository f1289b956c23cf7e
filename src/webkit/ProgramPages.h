// The program's own pages (a load that failed, a certificate not trusted, a page whose process
// ended) are shown under the address they are about, but their document belongs to a scheme of
// the program's own that no site can load, link to or reach. Their action links are never loaded:
// the view that shows the page weighs each in its navigation policy and acts itself.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace kst {

inline constexpr const char* kProgramScheme = "kestrun";

// Registers the scheme with the default web context; once, before the first page loads.
void RegisterProgramScheme();

// Shows `html` in the view, the address bar and history naming `shownAddress`.
void LoadProgramPage(WebKitWebView* view, const std::string& html, const std::string& shownAddress);

// The address of one of the program pages' action links: "kestrun://accion/NAME/TOKEN".
std::string ProgramActionUri(std::string_view name, std::string_view token);
// Whether `uri` is of the program's scheme; the NAME/TOKEN part of an action address (empty for
// any other).
bool IsProgramUri(std::string_view uri);
std::string_view ProgramActionOf(std::string_view uri);

// A navigation the person started by clicking a link: a script's click, a form and a frame's
// own navigation do not count.
bool PersonClickedLink(WebKitNavigationAction* action);

}  // namespace kst
