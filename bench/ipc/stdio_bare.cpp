// A bare WebKitGTK page driven over standard input and output, for the automation
// round-trip benchmark: the same driver, pipes and record shapes as the program, and
// nothing of the program's own.
//
//   pv_bench_stdio_bare [--threads]   (needs a display)
//
// Once the page has loaded it writes {"type":"ready",...}. Each line `x` is answered at
// once with {"type":"transport-error"} (no page); any other line is JSON text, handed to
// the page in one script; the page posts it back as a string and the answer is
//   {"type":"response","response":{"status":"completed"},"echo":<line>}
// End of input writes {"type":"detached"} and ends the program.
//
// Plain (default): the main loop reads standard input and writes standard output.
// --threads: the shape the automation host keeps: a reader thread posts each line to
// the main loop, and a writer thread writes every record.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view kReady = R"({"type":"ready","session":{"sessionId":"bare","contextId":"bare","revision":0}})";
constexpr std::string_view kRefused = R"({"type":"transport-error"})";
constexpr std::string_view kDetached = R"({"type":"detached"})";
constexpr std::string_view kAnswerHead = R"({"type":"response","response":{"status":"completed"},"echo":)";

constexpr const char* kPage =
    "<!doctype html><script>\n"
    "const handler = window.webkit.messageHandlers.pv;\n"
    "window.__line = (m) => handler.postMessage(JSON.stringify(m));\n"
    "</script>";

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Records leave through here: written at once (plain), or by the writer thread.
class Output {
 public:
  explicit Output(bool threaded) : threaded_(threaded) {
    if (threaded_) writer_ = std::thread([this] { run(); });
  }
  ~Output() {
    if (!threaded_) return;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_one();
    writer_.join();
  }
  void send(std::string line) {
    line.push_back('\n');
    if (!threaded_) {
      (void)write_all(STDOUT_FILENO, line);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
    }
    ready_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ready_.wait(lock, [&] { return closed_ || !lines_.empty(); });
      if (lines_.empty()) return;
      std::string line = std::move(lines_.front());
      lines_.pop_front();
      lock.unlock();
      (void)write_all(STDOUT_FILENO, line);
      lock.lock();
    }
  }

  bool threaded_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> lines_;
  bool closed_ = false;
  std::thread writer_;
};

struct Bare {
  WebKitWebView* view = nullptr;
  Output* out = nullptr;
  bool threaded = false;
  std::string pending;  // the plain form's partial line
};

void to_page(Bare& bare, std::string_view line) {
  std::string script = "__line(";
  script.append(line).append(")");
  webkit_web_view_evaluate_javascript(bare.view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

// One complete line, on the thread that read it.
void take_line(Bare& bare, std::string_view line) {
  if (line == "x") {
    bare.out->send(std::string(kRefused));
    return;
  }
  if (!bare.threaded) {
    to_page(bare, line);
    return;
  }
  struct Hop {
    Bare* bare;
    std::string line;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* hop = static_cast<Hop*>(data);
        to_page(*hop->bare, hop->line);
        return G_SOURCE_REMOVE;
      },
      new Hop{&bare, std::string(line)}, +[](gpointer data) { delete static_cast<Hop*>(data); });
}

// The complete lines of what was read, after the partial line kept in `pending`.
void take_lines(Bare& bare, std::string& pending, std::string_view read) {
  pending.append(read);
  std::size_t start = 0;
  for (std::size_t at; (at = pending.find('\n', start)) != std::string::npos; start = at + 1)
    take_line(bare, std::string_view(pending).substr(start, at - start));
  pending.erase(0, start);
}

void end_of_input(Bare& bare) {
  bare.out->send(std::string(kDetached));
  g_idle_add(+[](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);
}

gboolean on_stdin(gint fd, GIOCondition, gpointer data) {
  auto& bare = *static_cast<Bare*>(data);
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    if (n < 0 && errno == EINTR) return G_SOURCE_CONTINUE;
    end_of_input(bare);
    return G_SOURCE_REMOVE;
  }
  take_lines(bare, bare.pending, std::string_view(buffer, static_cast<std::size_t>(n)));
  return G_SOURCE_CONTINUE;
}

void reader(Bare& bare) {
  std::string pending;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    take_lines(bare, pending, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  end_of_input(bare);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Bare bare;
  bare.threaded = argc > 1 && std::strcmp(argv[1], "--threads") == 0;
  Output out(bare.threaded);
  bare.out = &out;

  auto* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(manager, "pv");
  bare.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(manager));
  g_signal_connect(manager, "script-message-received::pv",
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
                     auto& b = *static_cast<Bare*>(data);
                     char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
                     std::string record(kAnswerHead);
                     record.append(text).push_back('}');
                     g_free(text);
                     b.out->send(std::move(record));
                   }),
                   &bare);
  std::thread read_thread;
  g_signal_connect(bare.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     auto& b = *static_cast<Bare*>(data);
                     b.out->send(std::string(kReady));
                   }),
                   &bare);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bare.view));
  gtk_widget_show_all(window);
  webkit_web_view_load_html(bare.view, kPage, "http://localhost/");
  // Input is read only once the page can take it: the driver waits for ready first.
  if (bare.threaded) {
    read_thread = std::thread([&bare] { reader(bare); });
  } else {
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, &bare);
  }
  gtk_main();
  if (read_thread.joinable()) read_thread.join();
  gtk_widget_destroy(window);
  g_object_unref(manager);
  return 0;
}
