// What a tab shows about its page's web process: the page of the program's own that replaces a
// page whose process ended, and the bar that says a page does not answer.
#pragma once

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace kst {

enum class ProcessEnd { Crashed, MemoryLimit, Stopped };

// A complete HTML page in Spanish: what happened, the address, and a "Recargar" button (a link
// with the id "recargar") that loads the address again. The address is escaped, never markup.
std::string ProcessEndedPage(const std::string& address, ProcessEnd reason);

// Shows that page in `view` in place of the page that was lost. Loading it starts a new web
// process; the address stays the lost page's, so "Recargar" and the address bar both name it.
void ShowProcessEndedPage(WebKitWebView* view, ProcessEnd reason);

// Response ids of the unresponsive notice's buttons.
inline constexpr int kNoticeWait = 1;
inline constexpr int kNoticeStop = 2;

// "La página no responde" with "Esperar" and "Detener", hidden until shown. A GtkInfoBar whose
// "response" signal carries kNoticeWait or kNoticeStop.
GtkWidget* NewUnresponsiveNotice();

// "Pulse Esc para salir de pantalla completa", hidden until shown.
GtkWidget* NewFullScreenNotice();

}  // namespace kst
