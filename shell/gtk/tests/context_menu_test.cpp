// The webview's context menu as WebKit builds it for a page, a link, a text field and
// a selection: the navigation items go, editing and copying stay, and a menu with
// nothing else left is not shown.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "context_menu.hpp"
#include "pv/shell/gtk/testing.hpp"

namespace {

using pv::shell::gtk::remove_navigation_items;

constexpr WebKitContextMenuAction kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

TEST(ContextMenu, NavigationItemsGoAndEditingStays) {
  if (!pv::shell::gtk::test::has_display() || !gtk_init_check(nullptr, nullptr))
    GTEST_SKIP() << "run through scripts/with-display";
  struct Case {
    const char* name;
    std::vector<WebKitContextMenuAction> items;
    std::vector<WebKitContextMenuAction> left;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"the page itself",
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_STOP,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
       {},
       false},
      {"a link",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
       {kSeparator, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD},
       true},
      {"a text field",
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE,
        WEBKIT_CONTEXT_MENU_ACTION_DELETE, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
       true},
      {"a selection on the page",
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
       {WEBKIT_CONTEXT_MENU_ACTION_COPY, kSeparator},
       true},
      {"separators alone",
       {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_STOP, kSeparator},
       {kSeparator, kSeparator},
       false},
      {"the page with developer extras",
       {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, kSeparator,
        WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
       {kSeparator, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
       true},
      {"an image",
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
       {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD},
       true},
  };
  for (const auto& c : cases) {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (auto action : c.items)
      webkit_context_menu_append(menu, action == kSeparator ? webkit_context_menu_item_new_separator()
                                                            : webkit_context_menu_item_new_from_stock_action(action));
    EXPECT_EQ(remove_navigation_items(menu), c.shown) << c.name;
    std::vector<WebKitContextMenuAction> left;
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
      auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
      left.push_back(webkit_context_menu_item_is_separator(entry) ? kSeparator
                                                                 : webkit_context_menu_item_get_stock_action(entry));
    }
    EXPECT_EQ(left, c.left) << c.name;
    g_object_unref(menu);
  }
}

}  // namespace
