#pragma once
// The webview's own context menu, without the browser's navigation.
#include <webkit2/webkit2.h>

namespace pv::shell::gtk {

// Removes the items that navigate the page or open it elsewhere (Back, Forward, Stop,
// Reload, the open-in-a-new-window items); the program's pages are not browsed, and a
// reload would throw away the open project. What stays is the editing and copying a
// field or a selection offers, and the inspector when developer extras are on.
// Answers whether anything but separators is left, that is whether to show the menu.
bool remove_navigation_items(WebKitContextMenu* menu);

}  // namespace pv::shell::gtk
