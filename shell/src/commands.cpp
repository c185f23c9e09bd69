#include "pv/shell/commands.hpp"

#include "pv/shell/fatal.hpp"

namespace pv::shell {

void Responder::answer(CommandAnswer answer) {
  if (answered_.exchange(true)) fatal_stop("a command call was answered twice");
  auto sink = std::move(sink_);
  sink_ = nullptr;
  if (sink) sink(std::move(answer));
}

void Responder::reject(std::string_view message) {
  reject_json(nlohmann::json(std::string(message)).dump(-1, ' ', false,
                                                         nlohmann::json::error_handler_t::replace));
}

std::string command_not_found_text(std::string_view name) {
  std::string text = "Command ";
  text.append(name);
  text.append(" not found");
  return text;
}

}  // namespace pv::shell
