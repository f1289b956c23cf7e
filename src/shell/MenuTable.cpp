/*
 * Holds the static tables the window builds its menus and toolbar from: the menu entries in
 * display order, the icon list those entries index by image number, and the toolbar buttons with
 * their twip positions. Each table is a function-local static built on the first call and returned
 * by reference. OpensMenu tells which ids open a menu instead of running.
 */
#include "shell/MenuTable.h"

namespace kst {

const std::vector<MenuEntry>& MainMenuTable() {
  using K = MenuEntry::Kind;
  using C = CommandId;
  // Fields in order are kind, id, name, caption, shortcut, image and depth, plus runsCommand when
  // given. Each depth-2 item follows the depth-1 submenu it belongs to, as with the four items
  // after "&Nueva...". Separators carry their menu's id. Image n means MenuImageIcons()[n - 1], so
  // "&Imprimir" with image 1 gets "document-print", and 0 means no image. KeyHelp shows these
  // shortcuts before the browser keys.
  static const std::vector<MenuEntry> kTable = {
      {K::Menu, C::FileMenu, "MnuArchivo", "&Archivo", "", 0, 0},
      {K::Submenu, C::NewPageMenu, "MnuNuevaVentana", "&Nueva...", "", 0, 1},
      {K::Item, C::NewBlankPage, "MnuBlanco", "&Página en blanco", "Ctrl+N", 3, 2},
      {K::Item, C::NewCurrentPage, "MnuActualNew", "Página &Actual", "", 7, 2},
      {K::Item, C::NewClipboardPage, "mnupegarpp", "Página desde portapapeles", "", 4, 2},
      {K::Item, C::NewStartPage, "MnuInicial", "Página &Inicio", "", 2, 2},
      {K::Item, C::OpenFile, "MnuAbrir", "&Abrir...", "Ctrl+A", 6, 1},
      {K::Item, C::SaveAs, "MnuGuardar", "&Guardar como...", "Ctrl+G", 8, 1},
      {K::Item, C::CloseTab, "MnuCerrarActual", "&Cerrar", "Ctrl+F1", 10, 1},
      {K::Separator, C::FileMenu, "", "", "", 0, 1},
      {K::Item, C::PageSetup, "MnuConfpagimprimir", "&Configurar página...", "", 0, 1},
      {K::Item, C::PrintPreview, "Mnupreliminar", "&Vista preliminar...", "", 16, 1},
      {K::Item, C::Print, "MnuImprimir", "&Imprimir", "Ctrl+P", 1, 1},
      {K::Separator, C::FileMenu, "", "", "", 0, 1},
      {K::Item, C::BrowserOptions, "MNUOVB", "&Opciones Kestrun Browser", "", 0, 1},
      {K::Item, C::InternetOptions, "MnuOpIE", "Opciones de &Internet", "", 0, 1},
      {K::Separator, C::FileMenu, "", "", "", 0, 1},
      {K::Item, C::Exit, "MnuSalir", "&Salir", "Ctrl+S", 9, 1},
      {K::Menu, C::EditMenu, "MnuEditar", "&Editar", "", 0, 0},
      {K::Item, C::Cut, "MnuCortar", "C&ortar", "Ctrl+X", 12, 1},
      {K::Item, C::Copy, "MnuCopiar", "&Copiar", "Ctrl+C", 11, 1},
      {K::Item, C::Paste, "mnupegar", "&Pegar", "Ctrl+V", 5, 1},
      {K::Separator, C::EditMenu, "", "", "", 0, 1},
      {K::Item, C::SelectAll, "MnuSelTodo", "&Seleccionar todo", "", 0, 1},
      {K::Item, C::FindText, "MNUBuscarTxt", "&Buscar Texto", "", 13, 1},
      {K::Menu, C::FavoritesMenu, "MnuFavoritos", "&Favoritos", "", 0, 0},
      {K::Item, C::AddFavorite, "MnuAnnadir", "&Agregar a Favoritos...", "", 18, 1},
      {K::Item, C::OrganizeFavorites, "MnuEliminar", "&Organizar Favoritos...", "", 17, 1},
      {K::Separator, C::FavoritesMenu, "", "", "", 0, 1},
      {K::Item, C::ShowFavorites, "MnuPagInicio", "&Ver Favoritos", "", 14, 1},
      {K::Item, C::ShowHistory, "MnuHistorial", "Ver &Historial", "", 15, 1},
      {K::Menu, C::ToolsMenu, "MnuHerramientas", "&Herramientas Avanzadas", "", 0, 0},
      {K::Item, C::SourceViewer, "MnuCodigo", "&Código Fuente", "", 21, 1},
      {K::Item, C::EventsViewer, "MnuEventos", "&Eventos", "", 0, 1},
      {K::Item, C::ObjectTree, "MnuObjetos", "&Objetos", "", 22, 1},
      {K::Item, C::AttributeEditor, "MnuValores", "&Modificar Valores objetos", "", 0, 1},
      {K::Item, C::DesignMode, "MnuDisenno", "&Modo Diseño", "", 0, 1},
      {K::Separator, C::ToolsMenu, "", "", "", 0, 1},
      {K::Item, C::WebInspector, "MnuInspector", "&Inspector web", "Ctrl+Shift+I", 0, 1},
      {K::Item, C::OriginalSource, "MnuCodigoOriginal", "Código fuente o&riginal", "Ctrl+U", 0, 1},
      {K::Menu, C::WindowMenu, "Menupopup", "&Ventana", "", 0, 0},
      {K::Item, C::DuplicateTab, "Mnuduplicar", "&Duplicar", "", 20, 1},
      {K::Item, C::RefreshFromWindowMenu, "MnuActualizar2", "&Actualizar", "", 19, 1},
      {K::Separator, C::WindowMenu, "", "", "", 0, 1},
      {K::Item, C::CloseTabFromWindowMenu, "MnuCerrar1", "&Cerrar", "", 10, 1},
      {K::Separator, C::WindowMenu, "", "", "", 0, 1},
      {K::Item, C::ShowDownloads, "MnuDescargas", "D&escargas", "", 0, 1},
      {K::Item, C::RestoreSession, "MnuRestaurarSesion", "&Restaurar sesión anterior", "", 0, 1},
      {K::Item, C::ShowBlockedPopups, "MnuVentanasBloqueadas", "Ventanas &bloqueadas", "", 0, 1},
      {K::Menu, C::About, "MnuAyuda", "&?", "", 0, 0, true},
  };
  return kTable;
}

// Position n - 1 holds image n. The trailing comments give the number and an entry that uses it.
// An icon name may repeat ("edit-paste" is both 4 and 5) because each number is its own image.
// Every nonzero image in the menu table must be at most the size of this list.
const std::vector<std::string>& MenuImageIcons() {
  static const std::vector<std::string> kIcons = {
      "document-print",          // 1 &Imprimir
      "go-home",                 // 2 Página &Inicio
      "document-new",            // 3 &Página en blanco
      "edit-paste",              // 4 Página desde portapapeles
      "edit-paste",              // 5 &Pegar
      "document-open",           // 6 &Abrir...
      "tab-new",                 // 7 Página &Actual
      "document-save-as",        // 8 &Guardar como...
      "application-exit",        // 9 &Salir
      "window-close",            // 10 &Cerrar
      "edit-copy",               // 11 &Copiar
      "edit-cut",                // 12 C&ortar
      "edit-find",               // 13 &Buscar Texto
      "starred",                 // 14 &Ver Favoritos
      "document-open-recent",    // 15 Ver &Historial
      "document-print-preview",  // 16 &Vista preliminar...
      "bookmark-new",            // 17 &Organizar Favoritos...
      "list-add",                // 18 &Agregar a Favoritos...
      "view-refresh",            // 19 &Actualizar
      "edit-copy",               // 20 &Duplicar
      "text-x-generic",          // 21 &Código Fuente
      "view-list",               // 22 &Objetos
  };
  return kIcons;
}

const std::vector<ToolbarButton>& ToolbarTable() {
  using C = CommandId;
  // Fields in order are id, name, caption, icon, tooltip, then left, top, width and height in
  // twips. Top 0 is the toolbar row and top 570 the address row. Example: Forward at 780 with
  // width 795 ends at 1575, and Stop starts at 1590. Go has neither caption nor icon, only its
  // tooltip.
  static const std::vector<ToolbarButton> kButtons = {
      {C::Back, "Command3", "&Atras", "go-previous", "", 0, 0, 795, 555},
      {C::Forward, "Command6", "A&delante", "go-next", "", 780, 0, 795, 555},
      {C::Stop, "Command5", "&Detener", "process-stop", "", 1590, 0, 795, 555},
      {C::Refresh, "Command8", "A&ctualizar", "view-refresh", "", 2370, 0, 916, 555},
      {C::ToggleFavoritesPane, "Command9", "&Favoritos", "starred", "", 3300, 0, 916, 555},
      {C::ToggleHistoryPane, "Command2", "&Historial", "document-open-recent", "", 4200, 0, 795, 555},
      {C::Search, "Command10", "", "system-search", "", 7680, 0, 675, 315},
      {C::ExitButton, "Command11", "&Salir", "application-exit", "", 11250, 0, 585, 555},
      {C::Go, "Command1", "", "", "Aceptar", 9570, 570, 270, 330},
      {C::CloseTabButton, "BtnCerrarWeb", "", "window-close", "Cerrar Ventana", 11490, 570, 345, 360},
  };
  return kButtons;
}

// True only for the six menu and submenu ids. About is a menu-bar entry but runs a command, so it
// and every other id, Count included, give false.
bool OpensMenu(CommandId id) {
  switch (id) {
    case CommandId::FileMenu:
    case CommandId::NewPageMenu:
    case CommandId::EditMenu:
    case CommandId::FavoritesMenu:
    case CommandId::ToolsMenu:
    case CommandId::WindowMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace kst
