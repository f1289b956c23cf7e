/*
 * Swaps the do_action of GTK's menu-item accessible class for DoAction and keeps GTK's function in
 * gtkDoAction. DoAction runs an unshown, sensitive, visible item without a submenu itself, and
 * passes every other call on to GTK.
 */
#include "gtk/MenuItemAction.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace kst {

namespace {

gboolean (*gtkDoAction)(AtkAction*, gint) = nullptr;

gboolean DoAction(AtkAction* action, gint i) {
  GtkWidget* item = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
  if (item && i == 0 && GTK_IS_MENU_ITEM(item) && GTK_IS_MENU(gtk_widget_get_parent(item)) &&
      !gtk_widget_get_mapped(item) && !gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) {
    // A hidden or insensitive item of that kind is refused here, not handed to GTK.
    if (!gtk_widget_is_sensitive(item) || !gtk_widget_get_visible(item)) return FALSE;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    return TRUE;
  }
  return gtkDoAction ? gtkDoAction(action, i) : FALSE;
}

}  // namespace

void RunHiddenMenuItemsDirectly() {
  // A second swap would store DoAction as GTK's function, and it would then call itself.
  if (gtkDoAction) return;
  auto* klass = g_type_class_ref(GTK_TYPE_MENU_ITEM_ACCESSIBLE);
  auto* iface = static_cast<AtkActionIface*>(g_type_interface_peek(klass, ATK_TYPE_ACTION));
  if (iface && iface->do_action) {
    gtkDoAction = iface->do_action;
    iface->do_action = DoAction;
  }
  // The class stays: menu items are made for as long as the program runs.
}

}  // namespace kst
