#include "context_menu.hpp"

namespace pv::shell::gtk {

namespace {

bool is_navigation_item(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool remove_navigation_items(WebKitContextMenu* menu) {
  bool anything_left = false;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr;) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    item = item->next;  // before the removal frees the link
    if (is_navigation_item(webkit_context_menu_item_get_stock_action(entry)))
      webkit_context_menu_remove(menu, entry);
    else if (!webkit_context_menu_item_is_separator(entry))
      anything_left = true;
  }
  return anything_left;
}

}  // namespace pv::shell::gtk
