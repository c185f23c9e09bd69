// Any request path: the key rules keep their shape and the handler answers
// with an asset of the table. A broken rule aborts, which the fuzzer reports.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pv/assets/assets.hpp"

namespace pv::assets::generated {
const AssetBundle& fixture();
}

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string decoded = pv::assets::decode_asset_path(input);
  const std::string key = pv::assets::asset_key(decoded);
  require(!key.empty() && key.front() == '/');
  require(key == "/" || key.back() != '/');
  require(key.find("//") == std::string::npos);
  require(key.find('\\') == std::string::npos);
  require(key.find("/./") == std::string::npos && !key.ends_with("/."));
  require(pv::assets::asset_key(key) == key);

  const auto& bundle = pv::assets::generated::fixture();
  const auto r = pv::assets::answer_asset_request(
      bundle, "default-src 'self'; script-src 'self'", "plovencade://localhost" + std::string(input),
      "plovencade://localhost");
  require(r.status == 200);
  require(r.headers.size() >= 2 && r.headers.size() <= 3);
  require(r.headers[0].first == "Access-Control-Allow-Origin");
  return 0;
}
