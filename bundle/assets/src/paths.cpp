// Request URI -> request path -> decoded path -> table key.
#include <string>
#include <string_view>

#include "pv/assets/assets.hpp"
#include "pv/shell/scheme.hpp"
#include "text.hpp"

namespace pv::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string resolve_asset_path(std::string_view uri) {
  if (auto cut = uri.find_first_of("?#"); cut != std::string_view::npos) uri = uri.substr(0, cut);
  const std::string_view origin = shell::kAppOrigin;
  if (uri.substr(0, origin.size()) != origin) return {};
  return std::string(uri.substr(origin.size()));
}

std::string decode_asset_path(std::string_view request_path) {
  if (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  std::string bytes;
  bytes.reserve(request_path.size());
  for (std::size_t i = 0; i < request_path.size(); ++i) {
    if (request_path[i] == '%' && i + 2 < request_path.size()) {
      const int hi = hex_value(request_path[i + 1]);
      const int lo = hex_value(request_path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(request_path[i]);
  }
  std::string path = detail::utf8_lossy(bytes);
  if (path.empty()) return "index.html";
  if (path.front() == '/') path.erase(0, 1);
  return path;
}

std::string asset_key(std::string_view decoded_path) {
  std::string key = "/";
  key.reserve(decoded_path.size() + 2);
  std::size_t start = 0;
  while (start <= decoded_path.size()) {
    std::size_t end = decoded_path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = decoded_path.size();
    const std::string_view component = decoded_path.substr(start, end - start);
    if (!component.empty() && component != ".") {
      key += component;
      key += '/';
    }
    start = end + 1;
  }
  if (key.size() > 1) key.pop_back();
  return key;
}

}  // namespace pv::assets
