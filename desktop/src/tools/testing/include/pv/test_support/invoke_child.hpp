#pragma once
// plovencade-invoke run as a child in a home folder of the test's own: the requests on its
// standard input, its answers by id, what it wrote on standard error and how it ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pv::test_support {

struct InvokeSession {
  int status = -1;
  std::map<std::string, nlohmann::json> answers;  // by id: {"ok": ...} or {"error": ...}
  std::string out;
  std::string err;

  bool exited_with(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  // The error text of an answer, or a note of what came instead.
  std::string error_of(const std::string& id) {
    auto& a = answers[id];
    return a.contains("error") && a["error"].is_string() ? a["error"].get<std::string>() : "(no error: " + a.dump() + ")";
  }
};

struct InvokeRun {
  std::string program;  // the built plovencade-invoke
  std::filesystem::path home;
  std::vector<nlohmann::json> requests;
  std::vector<std::string> program_args;  // after "--"
  // Run in the child before exec (a resource limit, a mount of its own); false ends it with 126.
  std::function<bool()> before_exec;
  // Only standard input, output and error stay open in the child.
  bool close_other_descriptors = false;
};

inline nlohmann::json invoke_call(const std::string& id, const std::string& command,
                                  nlohmann::json args = nlohmann::json::object()) {
  return nlohmann::json{{"id", id}, {"command", command}, {"args", std::move(args)}, {"window", "main"}};
}

inline InvokeSession run_invoke(const InvokeRun& run) {
  std::string input;
  for (const auto& r : run.requests) input += r.dump() + "\n";
  // Close-on-exec: no other program started meanwhile may inherit them.
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  std::vector<std::string> args = {run.program, "--"};
  args.insert(args.end(), run.program_args.begin(), run.program_args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto& home = run.home;
  std::vector<std::string> env_text = {
      "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
      "XDG_DATA_HOME=" + (home / ".local" / "share").string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
      "XDG_STATE_HOME=" + (home / ".local" / "state").string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (run.close_other_descriptors) ::close_range(3, ~0U, 0);
    if (run.before_exec && !run.before_exec()) ::_exit(126);
    ::execve(run.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  InvokeSession result;
  // A child that ended before it read everything must not end the test (set after the
  // fork: an ignored signal would be the child's too).
  struct sigaction ignore {}, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  // Input, output and error at once, so that neither side waits on a full pipe.
  ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  int to_child = in[1];
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  bool out_open = true, err_open = true;
  char buf[65536];
  while (out_open || err_open) {
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents != 0) {
      const auto n = ::write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      const auto n = ::read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (i == 0 ? out_open : err_open) = false;
        continue;
      }
      (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
    }
  }
  if (to_child >= 0) ::close(to_child);
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(out[0]);
  ::close(err[0]);
  while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
  }
  std::size_t start = 0;
  for (auto end = result.out.find('\n'); end != std::string::npos; start = end + 1, end = result.out.find('\n', start)) {
    auto line = nlohmann::json::parse(result.out.substr(start, end - start), nullptr, false);
    if (line.is_object() && line.contains("id") && line["id"].is_string()) result.answers[line["id"]] = line;
  }
  return result;
}

}  // namespace pv::test_support
