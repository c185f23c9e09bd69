#pragma once
#include <memory>
#include <optional>
#include <string>

#include "pv/value/result.hpp"

namespace pv::shell {

class Webview;

struct WindowConfig {
  std::string label;
  std::string url;  // path inside the program's own origin, or an absolute URL of it
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<int> min_width;
  std::optional<int> min_height;
  bool maximized = false;
  bool decorations = true;
  bool resizable = true;
  bool visible = true;
  bool create_at_start = true;
};

enum class WindowEvent { CloseRequested, Destroyed, Focused, Unfocused, Resized, Moved };

// Windows live on the main thread; every method but label() is main-thread only.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual std::shared_ptr<Webview> webview() const = 0;
  // A close request: the window-event hook sees it, then the window is destroyed.
  virtual void request_close() = 0;
  // Destroys at once, with no close request.
  virtual pv::value::Result<void> destroy() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual void start_dragging() = 0;
  virtual bool is_maximized() const = 0;
};

}  // namespace pv::shell
