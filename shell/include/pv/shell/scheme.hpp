#pragma once
// The program's own origin: every page and resource comes from the asset scheme.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv::shell {

inline constexpr std::string_view kAssetScheme = "plovencade";
inline constexpr std::string_view kAppOrigin = "plovencade://localhost";

struct SchemeRequest {
  std::string uri;     // full request URI, e.g. plovencade://localhost/index.html
  std::string method = "GET";
  std::string origin;  // the requesting page's origin
  std::string webview_label;
};

struct SchemeResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in order; Content-Type among them
  std::string body;
};

using SchemeHandler = std::function<SchemeResponse(const SchemeRequest&)>;

}  // namespace pv::shell
