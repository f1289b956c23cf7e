/*
 * Builds what a tab shows when its page's web process ends or stops answering. ProcessEndedPage
 * puts together a whole HTML document from a wording chosen by the reason, and
 * ShowProcessEndedPage loads that document into the view through LoadProgramPage under the lost
 * page's own address. The two notice builders return GtkInfoBar widgets with no-show-all set, so
 * showing their container leaves them hidden until the caller shows the bar itself.
 */
#include "webkit/ProcessNotices.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "contracts/ErrorPages.h"
#include "webkit/ProgramPages.h"

namespace kst {

namespace {

constexpr const char* kUnresponsiveText = "La página no responde";
constexpr const char* kWaitCaption = "Esperar";
constexpr const char* kFullScreenText = "Pulse Esc para salir de pantalla completa";
constexpr const char* kStopCaption = "Detener";

struct Wording {
  const char* title;
  const char* explanation;
};

// Crashed breaks out of the switch to the wording after it, so that wording also serves any value
// that is not one of the three named ones, and the function always returns.
Wording WordingFor(ProcessEnd reason) {
  switch (reason) {
    case ProcessEnd::MemoryLimit:
      return {"La página ha usado demasiada memoria",
              "El proceso que mostraba esta página se ha cerrado porque superó el límite de memoria."};
    case ProcessEnd::Stopped:
      return {"La página se ha detenido", "Ha detenido esta página porque no respondía."};
    case ProcessEnd::Crashed:
      break;
  }
  return {"La página ha dejado de funcionar", "El proceso que mostraba esta página ha terminado de forma inesperada."};
}

}  // namespace

std::string ProcessEndedPage(const std::string& address, ProcessEnd reason) {
  const Wording w = WordingFor(reason);
  // The escaped text goes both into the visible code element and into the link's href attribute,
  // so markup in an address is shown as text and cannot end the attribute early.
  const std::string shown = EscapeHtml(address);
  std::string page = "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">";
  // The program pages' shared Content-Security-Policy goes into a meta element at the top of the
  // head, before the title and style.
  page += std::string("<meta http-equiv=\"Content-Security-Policy\" content=\"") + kProgramPagePolicy + "\"><title>";
  page += w.title;
  page +=
      "</title><style>"
      "body{font-family:sans-serif;margin:3em auto;max-width:40em;color:#222}"
      "h1{font-size:1.4em}code{word-break:break-all}"
      "#recargar{display:inline-block;margin-top:1em;padding:.4em 1.2em;border:1px solid #888;"
      "border-radius:4px;background:#eee;color:#222;text-decoration:none}"
      "</style></head><body><h1>";
  // The title is repeated as the visible heading. Titles come only from WordingFor's fixed
  // strings, so they are put in without escaping.
  page += w.title;
  page += "</h1><p>";
  page += w.explanation;
  page += " Las demás pestañas no se han visto afectadas.</p>";
  // With an empty address, as with a view that had loaded nothing, there is nothing to name or
  // reload, so both the address paragraph and the "Recargar" link are left out.
  if (!address.empty()) {
    page += "<p>Dirección: <code id=\"direccion\">" + shown + "</code></p>";
    page += "<p><a id=\"recargar\" href=\"" + shown + "\">Recargar</a></p>";
  }
  page += "</body></html>";
  return page;
}

GtkWidget* NewUnresponsiveNotice() {
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_WARNING);
  GtkWidget* label = gtk_label_new(kUnresponsiveText);
  gtk_widget_show(label);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  // The button ids are what the bar's "response" signal carries, so the handler tells "Esperar"
  // from "Detener" by them.
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), kWaitCaption, kNoticeWait);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), kStopCaption, kNoticeStop);
  gtk_widget_set_no_show_all(bar, TRUE);  // shown only while the page does not answer
  return bar;
}

GtkWidget* NewFullScreenNotice() {
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_INFO);
  GtkWidget* label = gtk_label_new(kFullScreenText);
  gtk_widget_show(label);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  gtk_widget_set_no_show_all(bar, TRUE);
  return bar;
}

void ShowProcessEndedPage(WebKitWebView* view, ProcessEnd reason) {
  // The engine gives null for a view with no address. That becomes an empty string, which drops
  // the address and the reload link from the page and makes LoadProgramPage show it under
  // about:blank.
  const char* at = webkit_web_view_get_uri(view);
  const std::string uri = at ? at : "";
  const std::string page = ProcessEndedPage(uri, reason);
  LoadProgramPage(view, page, uri);
}

}  // namespace kst
