#include "webkit/ContextMenuLabels.h"

#include <vector>

#include "glib/GlibPtr.h"

namespace kst {

const char* SpanishContextMenuLabel(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
      return "Abrir vínculo";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return "Abrir vínculo en una ventana nueva";
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
      return "Descargar archivo vinculado";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return "Copiar dirección del vínculo";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      return "Abrir imagen en una ventana nueva";
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
      return "Descargar imagen";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
      return "Copiar imagen";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
      return "Copiar dirección de la imagen";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      return "Abrir marco en una ventana nueva";
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      return "Atrás";
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      return "Adelante";
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      return "Detener";
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      return "Recargar";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return "Copiar";
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return "Cortar";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return "Pegar";
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      return "Eliminar";
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return "Seleccionar todo";
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
      return "Método de entrada";
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
      return "Insertar carácter Unicode";
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      return "No hay sugerencias";
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      return "Ignorar ortografía";
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
      return "Aprender ortografía";
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
      return "Ignorar gramática";
    case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU:
      return "Tipo de letra";
    case WEBKIT_CONTEXT_MENU_ACTION_BOLD:
      return "Negrita";
    case WEBKIT_CONTEXT_MENU_ACTION_ITALIC:
      return "Cursiva";
    case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE:
      return "Subrayado";
    case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE:
      return "Contorno";
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return "Inspeccionar elemento";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      return "Abrir vídeo en una ventana nueva";
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return "Abrir audio en una ventana nueva";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
      return "Copiar dirección del vídeo";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
      return "Copiar dirección del audio";
    case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS:
      return "Mostrar controles";
    case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP:
      return "Repetir";
    case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN:
      return "Pantalla completa";
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY:
      return "Reproducir";
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE:
      return "Pausa";
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE:
      return "Silenciar";
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
      return "Descargar vídeo";
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return "Descargar audio";
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
      return "Insertar emoji";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
      return "Pegar como texto sin formato";
    case WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_CUSTOM:
      break;
  }
  return nullptr;
}

namespace {

// The program's own items carry actions named "kestrun-...", already under a Spanish caption.
bool IsProgramItem(WebKitContextMenuItem* item) {
  GAction* action = webkit_context_menu_item_get_gaction(item);
  return action && g_str_has_prefix(g_action_get_name(action), kProgramItemPrefix);
}

void Relabel(WebKitContextMenu* menu, bool inSubmenu) {
  // The items are collected first: replacing one changes the list being walked.
  std::vector<WebKitContextMenuItem*> items;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(l->data));
  for (WebKitContextMenuItem* item : items) {
    WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
    if (submenu) Relabel(submenu, true);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (action == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
      if (IsProgramItem(item)) continue;
      // An item of the engine's with no public action ("Copy Link with Highlight"): its caption cannot
      // be changed, and an English item has no place in the program's menu. The control characters
      // of "Insertar carácter Unicode" are such items too, but they are the submenu's whole content.
      if (!inSubmenu) webkit_context_menu_remove(menu, item);
      continue;
    }
    const char* label = SpanishContextMenuLabel(action);
    if (!label) continue;
    GAction* was = webkit_context_menu_item_get_gaction(item);
    // A new stock item is a plain one: a check item (media loop, bold...) would lose its mark.
    if (was && g_action_get_state_type(was)) continue;
    WebKitContextMenuItem* own = webkit_context_menu_item_new_from_stock_action_with_label(action, label);
    // "Pegar" with nothing to paste stays greyed as the engine proposed it.
    if (GAction* now = webkit_context_menu_item_get_gaction(own); was && now && G_IS_SIMPLE_ACTION(now))
      g_simple_action_set_enabled(G_SIMPLE_ACTION(now), g_action_get_enabled(was));
    if (submenu) {
      // A submenu belongs to one item at a time: it leaves the engine's before joining the new one.
      gl::Object<WebKitContextMenu> held(WEBKIT_CONTEXT_MENU(g_object_ref(submenu)));
      webkit_context_menu_item_set_submenu(item, nullptr);
      webkit_context_menu_item_set_submenu(own, held.get());
    }
    const gint at = g_list_index(webkit_context_menu_get_items(menu), item);
    webkit_context_menu_remove(menu, item);
    webkit_context_menu_insert(menu, own, at);
  }
}

}  // namespace

void RelabelContextMenu(WebKitContextMenu* menu) { Relabel(menu, false); }

}  // namespace kst
