// plovencade-invoke: runs named commands through the program's real dispatcher,
// state, permission check and hooks on the headless backend, one JSON line each.
#include <openssl/evp.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "pv/automation/intake.hpp"
#include "pv/automation/limits.hpp"
#include "pv/desktop/run.hpp"
#include "pv/files/path_text.hpp"
#include "pv/shell/headless/headless_backend.hpp"
#include "pv/shell/scheme.hpp"

namespace {

using nlohmann::json;

// Answers, channel messages and refusals come from different threads, so one lock covers text,
// newline and flush; without it two JSON lines could run into each other.
std::mutex output_mutex;

void print_line(const std::string& line) {
  std::lock_guard lock(output_mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Indent -1 keeps the value on one line, as the one-line-per-answer output needs. Invalid UTF-8 is
// replaced, where the library's default handler would throw.
std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends the decoded bytes to out, which may already hold some when false is returned. Each
// character adds 6 bits and a byte leaves once 8 are waiting: "TWE=" gives 19, 22 and 4, so 'M'
// comes out after the second character and 'a' after the third, and the 2 bits left over are
// dropped.
bool decode_base64(const std::string& text, pv::shell::Bytes& out) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::uint32_t buffer = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    // Padding may stand only at the end; a character after '=' refuses the text.
    if (padding) return false;
    auto index = kAlphabet.find(c);
    if (index == std::string_view::npos) return false;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  // Text without any '=' is accepted at whatever length; with padding, at most two '=' and a total
  // length divisible by 4 are required.
  return padding <= 2 && (text.size() % 4 == 0 || padding == 0);
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

// Answers one asset request without starting the app and returns the process's exit code. That
// code is 0 whatever the response status is, so a caller has to read "status" in the printed line.
int answer_asset(const pv::shell::ShellContext& context, const std::string& uri,
                 const std::string& origin) {
  if (!context.asset_handler) {
    std::fprintf(stderr, "plovencade-invoke: this build carries no asset table\n");
    return 2;
  }
  pv::shell::SchemeRequest request;
  request.uri = uri;
  request.origin = origin;
  request.webview_label = "main";
  const auto response = context.asset_handler(request);
  nlohmann::ordered_json out;
  out["status"] = response.status;
  nlohmann::ordered_json headers = nlohmann::ordered_json::array();
  std::string type;
  for (const auto& [name, value] : response.headers) {
    // Each header becomes a two-element array, so repeated names and their order survive.
    headers.push_back({name, value});
    std::string lower = name;
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "content-type") type = value;
  }
  out["headers"] = std::move(headers);
  const bool textual = type.rfind("text/", 0) == 0 || type.find("json") != std::string::npos;
  // The body is printed only when its type is textual and its bytes are valid UTF-8; the hash
  // below covers the raw bytes in either case.
  if (textual && pv::files::is_valid_utf8(response.body)) out["body"] = response.body;
  out["bodySha256"] = sha256_hex(response.body);
  print_line(out.dump(-1, ' ', false, json::error_handler_t::replace));
  return 0;
}

struct Session {
  pv::shell::App* app = nullptr;
  pv::shell::headless::HeadlessBackend* backend = nullptr;
  // Requests submitted and not yet answered. The reader thread raises it and a responder lowers
  // it, so it is atomic.
  std::atomic<std::size_t> pending{0};
  std::atomic<bool> input_ended{false};
  // Set when a line is refused or input cannot be read, and turns the exit code into 2. A command
  // that answers with an error does not set it.
  std::atomic<bool> malformed{false};

  // Both conditions are needed: pending can fall to 0 between two lines while more input is still
  // coming, and input can end while commands are still running. It is posted after each answer and
  // once at the end of input, so whichever comes last ends the app.
  void finish_if_done() {
    if (input_ended && pending == 0) app->exit(malformed ? 2 : 0);
  }
};

// Arrays and objects nest at most this deep in a request line. Copying and printing
// a JSON value recurses once per level, so a deeper line is refused before it is read.
constexpr std::size_t kMaxNesting = 512;
// Room for a request's id, command, window and member names around its text.
constexpr std::uint64_t kEnvelopeBytes = 1 << 20;

// The deepest nesting of the line's arrays and objects, counted outside strings.
std::size_t nesting_depth(const std::string& line) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : line) {
    if (in_string) {
      // The character after a backslash is passed over, so \" does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // A stray closing bracket is ignored below, since taking 1 from an unsigned 0 would wrap to
      // a huge depth.
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Runs on the reader thread: checks one line and posts the command to the backend. A refused line
// is answered here with a null id, even if it carried one, and never counts as pending.
void submit(Session& session, const std::string& line) {
  if (nesting_depth(line) > kMaxNesting) {
    session.malformed = true;
    print_line("{\"id\":null,\"error\":\"a request line may nest arrays and objects at most " +
               std::to_string(kMaxNesting) + " deep\"}");
    return;
  }
  json request;
  try {
    request = json::parse(line);
  } catch (const json::exception& e) {
    session.malformed = true;
    print_line("{\"id\":null,\"error\":" + dump(json(std::string("not JSON: ") + e.what())) + "}");
    return;
  }
  auto reject = [&](const std::string& reason) {
    session.malformed = true;
    print_line("{\"id\":null,\"error\":" + dump(json(reason)) + "}");
  };
  if (!request.is_object()) return reject("a request line must be a JSON object");
  if (!request.contains("command") || !request["command"].is_string())
    return reject("\"command\" must be a string");
  if (request.contains("window") && !request["window"].is_string())
    return reject("\"window\" must be a string");
  if (request.contains("args") && request.contains("bytes"))
    return reject("a request carries \"args\" or \"bytes\", not both");
  pv::shell::Payload payload = json::object();
  if (request.contains("bytes")) {
    pv::shell::Bytes bytes;
    // The type is tested first because converting a non-string JSON value to std::string throws.
    if (!request["bytes"].is_string() || !decode_base64(request["bytes"], bytes))
      return reject("\"bytes\" must be base64 text");
    payload = std::move(bytes);
  } else if (request.contains("args")) {
    payload = std::move(request["args"]);
  }
  // The id may be any JSON value and is echoed as it came; without one the answer carries null.
  const json id = request.contains("id") ? request["id"] : json(nullptr);
  const std::string command = request["command"];
  const std::string window = request.value("window", std::string("main"));

  // Counted before posting, so that a request still waiting in the queue keeps finish_if_done from
  // ending the app.
  ++session.pending;
  // The task runs after submit has returned, so it owns copies of the request's parts; only the
  // session, which lives in main, is held by reference.
  session.backend->post([&session, id, command, window, payload = std::move(payload)]() mutable {
    pv::shell::CommandCall call;
    call.name = command;
    call.webview = session.backend->webview_for(*session.app, window);
    call.payload = std::move(payload);
    const std::string id_text = dump(id);
    call.responder = std::make_shared<pv::shell::Responder>(
        [&session, id_text](pv::shell::CommandAnswer answer) {
          // answer.json goes in unquoted, so it has to be JSON text already. The line is written
          // before pending drops; the other way round the app could exit with this answer
          // unprinted.
          print_line("{\"id\":" + id_text + (answer.ok ? ",\"ok\":" : ",\"error\":") + answer.json +
                     "}");
          --session.pending;
          session.backend->post([&session] { session.finish_if_done(); });
        });
    if (!call.webview) {
      // Goes through the responder rather than printing directly, so pending is lowered here too.
      call.responder->reject("no webview could be made for window " + window);
      return;
    }
    session.app->dispatch(std::move(call), true);
  });
}

int usage() {
  std::fprintf(stderr,
               "usage: plovencade-invoke [--max-request-bytes N] [-- PROGRAM-ARGS...]\n"
               "       plovencade-invoke --asset URI [--origin ORIGIN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> program_args{"plovencade"};
  std::optional<std::string> asset_uri;
  std::string origin(pv::shell::kAppOrigin);
  // The longest request a caller can need is a whole project's text with every byte escaped
  // (\u00XX) and an envelope; a longer line is refused as it streams, never held. A caller
  // may only lower the bound.
  const std::uint64_t project_bytes = pv::automation::max_project_file_bytes();
  // The division test comes before the multiplication, which could otherwise wrap to a small
  // bound. A project limit of 10 bytes, for instance, would give 60 + 1048576 = 1048636.
  std::uint64_t max_line = pv::automation::saturating_add(
      project_bytes > UINT64_MAX / 6 ? UINT64_MAX : 6 * project_bytes, kEnvelopeBytes);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      // Everything after "--" belongs to the program, even words that look like this tool's own
      // options.
      program_args.insert(program_args.end(), argv + i + 1, argv + argc);
      break;
    } else if (arg == "--asset" && i + 1 < argc) {
      asset_uri = argv[++i];
    } else if (arg == "--origin" && i + 1 < argc) {
      origin = argv[++i];
    } else if (arg == "--max-request-bytes" && i + 1 < argc) {
      const std::string text = argv[++i];
      std::uint64_t bound = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bound);
      // The whole text must be a number: "12k" stops at the k and is refused, as are 0 and a value
      // too large for 64 bits.
      if (error != std::errc() || end != text.data() + text.size() || bound == 0) return usage();
      max_line = std::min(max_line, bound);
    } else {
      return usage();
    }
  }

  auto context = pv::desktop::build_context_on_thread(pv::desktop::embedded_assets());
  if (asset_uri) return answer_asset(pv::bundle::to_shell_context(*context), *asset_uri, origin);

  pv::desktop::AssemblyOptions options;
  options.launch_mode_flag = false;
  options.console = pv::shell::ConsoleStream::Stderr;  // standard output carries the answers
  options.argv = program_args;
  pv::shell::AppBuilder builder;
  pv::desktop::assemble(builder, options);

  auto backend = std::make_unique<pv::shell::headless::HeadlessBackend>();
  // Ownership moves into the app below; this pointer is kept for the channel sink and for posting
  // tasks.
  auto* backend_ptr = backend.get();
  backend_ptr->set_channel_sink([](const std::string& channel, const std::string& text) {
    // The message is inserted as it is and must therefore be JSON text; only the channel name is
    // quoted here.
    print_line("{\"channel\":" + dump(json(channel)) + ",\"message\":" + text + "}");
  });
  auto built = pv::shell::App::build(std::move(builder), pv::bundle::to_shell_context(*context),
                                     std::move(backend));
  if (!built) {
    std::fprintf(stderr, "plovencade-invoke: %s\n", built.error().c_str());
    return 101;
  }
  auto app = std::move(built).value();

  Session session;
  session.app = app.get();
  session.backend = backend_ptr;
  // Reading blocks, so it has a thread of its own while the app's loop runs on this one.
  std::thread reader([&session, max_line] {
    pv::automation::LineReader lines(STDIN_FILENO, max_line, 1 << 20);
    std::string line;
    for (bool more = true; more;) {
      using pv::automation::LineOutcome;
      const LineOutcome outcome = lines.next(line);
      // Only a complete or an overlong line can be followed by another; after an unterminated
      // tail, end of input or a failure, the continue statements below end the loop.
      more = outcome == LineOutcome::Line || outcome == LineOutcome::OverLong;
      if (outcome == LineOutcome::ReadFailure) {
        session.malformed = true;
        std::fprintf(stderr, "plovencade-invoke: standard input could not be read\n");
        continue;
      }
      // An unterminated tail with no text is reported as too long as well.
      if (outcome == LineOutcome::OverLong ||
          (outcome == LineOutcome::UnterminatedTail && line.empty())) {
        session.malformed = true;
        print_line("{\"id\":null,\"error\":\"a request line may be at most " + std::to_string(max_line) +
                   " bytes\"}");
        continue;
      }
      if (outcome == LineOutcome::EndOfInput) continue;
      if (outcome == LineOutcome::UnterminatedTail && line.back() == '\r') line.pop_back();
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      submit(session, line);
    }
    // Set after the last submit, so pending already includes every accepted request. The posted
    // check covers input without requests, where no answer would trigger one.
    session.input_ended = true;
    session.backend->post([&session] { session.finish_if_done(); });
  });
  const int code = app->run();
  reader.join();
  std::fflush(stdout);
  // Ends the process without running destructors or exit handlers. _exit does not flush stdio
  // either, hence the flush before it.
  _exit(code);
}
