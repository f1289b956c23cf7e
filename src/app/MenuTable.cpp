/*
 * Holds the main menu bar and the menu image icons as two function-local static tables, built on
 * the first call and returned by reference after that. Each menu row gives kind, control name,
 * caption with its access key, shortcut, image number and depth; image n names icon n - 1 of the
 * icon table, and 0 names none. Rows stand in the order the window shows them, so moving a row
 * moves its item.
 */
#include "app/MenuTable.h"

namespace kst {

const std::vector<MenuEntry>& MainMenuTable() {
  using K = MenuEntry::Kind;
  // Rows run depth first: each depth-0 menu is followed by its items at depth 1, and the only
  // submenu, Nueva..., by its four items at depth 2. Separator rows carry empty texts and image 0,
  // and the last menu, "&?", has no rows under it. Example: Página en blanco has image 3, which is
  // the icon at index 2, "document-new".
  static const std::vector<MenuEntry> kTable = {
      {K::Menu, "MnuArchivo", "&Archivo", "", 0, 0},
      {K::Submenu, "MnuNuevaVentana", "&Nueva...", "", 0, 1},
      {K::Item, "MnuBlanco", "&Página en blanco", "Ctrl+N", 3, 2},
      {K::Item, "MnuActualNew", "Página &Actual", "", 7, 2},
      {K::Item, "mnupegarpp", "Página desde portapapeles", "", 4, 2},
      {K::Item, "MnuInicial", "Página &Inicio", "", 2, 2},
      {K::Item, "MnuAbrir", "&Abrir...", "Ctrl+A", 6, 1},
      {K::Item, "MnuGuardar", "&Guardar como...", "Ctrl+G", 8, 1},
      {K::Item, "MnuCerrarActual", "&Cerrar", "Ctrl+F1", 10, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MnuConfpagimprimir", "&Configurar página...", "", 0, 1},
      {K::Item, "Mnupreliminar", "&Vista preliminar...", "", 16, 1},
      {K::Item, "MnuImprimir", "&Imprimir", "Ctrl+P", 1, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MNUOVB", "&Opciones Kestrun Browser", "", 0, 1},
      {K::Item, "MnuOpIE", "Opciones de &Internet", "", 0, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MnuSalir", "&Salir", "Ctrl+S", 9, 1},
      {K::Menu, "MnuEditar", "&Editar", "", 0, 0},
      {K::Item, "MnuCortar", "C&ortar", "Ctrl+X", 12, 1},
      {K::Item, "MnuCopiar", "&Copiar", "Ctrl+C", 11, 1},
      {K::Item, "mnupegar", "&Pegar", "Ctrl+V", 5, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MnuSelTodo", "&Seleccionar todo", "", 0, 1},
      {K::Item, "MNUBuscarTxt", "&Buscar Texto", "", 13, 1},
      {K::Menu, "MnuFavoritos", "&Favoritos", "", 0, 0},
      {K::Item, "MnuAnnadir", "&Agregar a Favoritos...", "", 18, 1},
      {K::Item, "MnuEliminar", "&Organizar Favoritos...", "", 17, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MnuPagInicio", "&Ver Favoritos", "", 14, 1},
      {K::Item, "MnuHistorial", "Ver &Historial", "", 15, 1},
      {K::Menu, "MnuHerramientas", "&Herramientas Avanzadas", "", 0, 0},
      {K::Item, "MnuCodigo", "&Código Fuente", "", 21, 1},
      {K::Item, "MnuEventos", "&Eventos", "", 0, 1},
      {K::Item, "MnuObjetos", "&Objetos", "", 22, 1},
      {K::Item, "MnuValores", "&Modificar Valores objetos", "", 0, 1},
      {K::Item, "MnuDisenno", "&Modo Diseño", "", 0, 1},
      {K::Menu, "Menupopup", "&Ventana", "", 0, 0},
      {K::Item, "Mnuduplicar", "&Duplicar", "", 20, 1},
      {K::Item, "MnuActualizar2", "&Actualizar", "", 19, 1},
      {K::Separator, "", "", "", 0, 1},
      {K::Item, "MnuCerrar1", "&Cerrar", "", 10, 1},
      {K::Menu, "MnuAyuda", "&?", "", 0, 0},
  };
  // Every call returns the same table object.
  return kTable;
}

const std::vector<std::string>& MenuImageIcons() {
  // Entry i holds image i + 1, as each comment gives the number and the item using it. Some icons
  // serve two numbers: 4 and 5 are both edit-paste, and 11 and 20 both edit-copy; the two Cerrar
  // items share number 10.
  static const std::vector<std::string> kIcons = {
      "document-print",         // 1 &Imprimir
      "go-home",                // 2 Página &Inicio
      "document-new",           // 3 &Página en blanco
      "edit-paste",             // 4 Página desde portapapeles
      "edit-paste",             // 5 &Pegar
      "document-open",          // 6 &Abrir...
      "tab-new",                // 7 Página &Actual
      "document-save-as",       // 8 &Guardar como...
      "application-exit",       // 9 &Salir
      "window-close",           // 10 &Cerrar
      "edit-copy",              // 11 &Copiar
      "edit-cut",               // 12 C&ortar
      "edit-find",              // 13 &Buscar Texto
      "starred",                // 14 &Ver Favoritos
      "document-open-recent",   // 15 Ver &Historial
      "document-print-preview", // 16 &Vista preliminar...
      "bookmark-new",           // 17 &Organizar Favoritos...
      "list-add",               // 18 &Agregar a Favoritos...
      "view-refresh",           // 19 &Actualizar
      "edit-copy",              // 20 &Duplicar
      "text-x-generic",         // 21 &Código Fuente
      "view-list",              // 22 &Objetos
  };
  return kIcons;
}

}  // namespace kst
