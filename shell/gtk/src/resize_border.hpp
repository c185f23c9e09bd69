#pragma once
// The resize border of a window without a native frame: a band around the page
// where the pointer grabs an edge or a corner, as the window manager's frame would.
#include <gdk/gdk.h>

#include <optional>

namespace pv::shell::gtk {

// Wide enough to hit; the page is inset by it, so the band covers none of the page.
inline constexpr int kResizeBorder = 5;
// The band in the page's own border colour rather than the desktop theme's light grey.
inline constexpr const char* kResizeBorderStyle = "window { background-color: #2a3545; }";
// How far along an edge a corner reaches, so corners are not a 5-pixel target.
inline constexpr int kResizeCorner = 16;

// The edge or corner under (x, y) in a window of `width` x `height`; nullopt inside.
inline std::optional<GdkWindowEdge> resize_edge(int width, int height, double x, double y,
                                                int border = kResizeBorder, int corner = kResizeCorner) {
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  const bool west = x < border, east = x >= width - border;
  const bool north = y < border, south = y >= height - border;
  if (!west && !east && !north && !south) return std::nullopt;
  const bool near_west = x < corner, near_east = x >= width - corner;
  const bool near_north = y < corner, near_south = y >= height - corner;
  if ((north && near_west) || (west && near_north)) return GDK_WINDOW_EDGE_NORTH_WEST;
  if ((north && near_east) || (east && near_north)) return GDK_WINDOW_EDGE_NORTH_EAST;
  if ((south && near_west) || (west && near_south)) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if ((south && near_east) || (east && near_south)) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (north) return GDK_WINDOW_EDGE_NORTH;
  if (south) return GDK_WINDOW_EDGE_SOUTH;
  if (west) return GDK_WINDOW_EDGE_WEST;
  return GDK_WINDOW_EDGE_EAST;
}

// The cursor theme's name for the edge's resize cursor.
inline const char* resize_cursor_name(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST: return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH: return "n-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST: return "ne-resize";
    case GDK_WINDOW_EDGE_WEST: return "w-resize";
    case GDK_WINDOW_EDGE_EAST: return "e-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST: return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH: return "s-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST: return "se-resize";
  }
  return "default";
}

}  // namespace pv::shell::gtk
