// Prints the embedded table's answer to one request as one JSON object:
//   pv_asset_answer [--policy TEXT] [--origin ORIGIN] URI
// Without --policy: the program's configured policy.
//   -> {"status":200,"headers":[["Access-Control-Allow-Origin","..."],...],"body_base64":"..."}
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pv/assets/assets.hpp"
#ifdef PV_HAVE_BUNDLE_CONFIG
#include "pv/bundle/config.hpp"
#endif

namespace {

std::string base64(std::string_view data) {
  static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const auto v = static_cast<unsigned>(static_cast<unsigned char>(data[i])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(data[i + 1])) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(data[i + 2]));
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == data.size()) {
    const auto v = static_cast<unsigned>(static_cast<unsigned char>(data[i])) << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == data.size()) {
    const auto v = static_cast<unsigned>(static_cast<unsigned char>(data[i])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(data[i + 1])) << 8;
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef PV_HAVE_BUNDLE_CONFIG
  std::string policy = pv::bundle::content_security_policy();
#else
  std::string policy;
#endif
  std::string origin(pv::shell::kAppOrigin);
  std::string uri;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if ((a == "--policy" || a == "--origin") && i + 1 < argc) {
      (a == "--policy" ? policy : origin) = argv[++i];
    } else if (uri.empty() && a.substr(0, 2) != "--") {
      uri = a;
    } else {
      std::cerr << "usage: pv_asset_answer [--policy TEXT] [--origin ORIGIN] URI\n";
      return 2;
    }
  }
  const auto r = pv::assets::answer_asset_request(pv::assets::embedded_asset_bundle(), policy, uri, origin);
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : r.headers) headers.push_back({name, value});
  std::cout << nlohmann::json{{"status", r.status}, {"headers", headers}, {"body_base64", base64(r.body)}}.dump()
            << "\n";
  return 0;
}
