// Nonces and hashes for one HTML response.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "pv/assets/assets.hpp"
#include "pv/assets/placeholders.hpp"

namespace pv::assets {
namespace {

std::string fresh_nonce() {
  std::uint64_t value = 0;
  unsigned char bytes[sizeof value];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("the system random source failed: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  std::memcpy(&value, bytes, sizeof value);
  return std::to_string(value);
}

// Views into the policy text, the stored hashes and the response's nonce sources.
struct Directive {
  std::string_view name;
  std::vector<std::string_view> sources;
};

// Configured order is kept so the header reads like the configuration; a
// repeated directive keeps its first occurrence, as a browser would.
std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view part = policy.substr(start, end - start);
    start = end + 1;
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t' || part.front() == '\n' ||
                             part.front() == '\r' || part.front() == '\f'))
      part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\n' ||
                             part.back() == '\r' || part.back() == '\f'))
      part.remove_suffix(1);
    if (part.empty()) continue;
    Directive d;
    std::size_t word = 0;
    bool first = true;
    while (word <= part.size()) {
      std::size_t blank = part.find(' ', word);
      if (blank == std::string_view::npos) blank = part.size();
      const std::string_view text = part.substr(word, blank - word);
      if (first) {
        d.name = text;
        first = false;
      } else {
        d.sources.push_back(text);
      }
      word = blank + 1;
    }
    bool seen = false;
    for (const Directive& existing : directives) seen = seen || existing.name == d.name;
    if (!seen) directives.push_back(std::move(d));
  }
  return directives;
}

Directive& directive(std::vector<Directive>& directives, std::string_view name) {
  for (Directive& d : directives)
    if (d.name == name) return d;
  directives.push_back({name, {}});
  return directives.back();
}

// Replaces every placeholder left to right by a fresh nonce.
std::vector<std::string> fill_nonces(std::string& text, std::string_view placeholder) {
  std::vector<std::string> nonces;
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, from)) {
    out.append(text, from, at - from);
    nonces.push_back(fresh_nonce());
    out += nonces.back();
    from = at + placeholder.size();
  }
  if (nonces.empty()) return nonces;
  out.append(text, from, std::string::npos);
  text = std::move(out);
  return nonces;
}

// `nonce_sources` holds "'nonce-N'" for each nonce and outlives the directives.
void extend(std::vector<Directive>& directives, std::string_view name, const std::vector<std::string>& nonce_sources,
            const std::vector<std::string_view>& hashes) {
  if (nonce_sources.empty() && hashes.empty()) return;
  Directive& d = directive(directives, name);
  bool has_self = false;
  for (std::string_view s : d.sources) has_self = has_self || s == "'self'";
  if (!has_self) d.sources.emplace_back("'self'");
  d.sources.insert(d.sources.end(), nonce_sources.begin(), nonce_sources.end());
  d.sources.insert(d.sources.end(), hashes.begin(), hashes.end());
}

std::vector<std::string> as_sources(std::vector<std::string> nonces) {
  for (std::string& n : nonces) n = "'nonce-" + n + "'";
  return nonces;
}

}  // namespace

PageCsp apply_page_csp(const AssetBundle& bundle, std::string_view page, std::string_view served_key,
                       std::string_view policy) {
  std::vector<Directive> directives = parse_policy(policy);

  std::vector<std::string_view> script_hashes, style_hashes;
  for (const CspHash& h : page_script_hashes(bundle, served_key))
    (h.kind == HashKind::Script ? script_hashes : style_hashes).push_back(h.text);

  PageCsp result{std::string(page), {}};
  const auto script_nonces = as_sources(fill_nonces(result.text, kScriptNoncePlaceholder));
  extend(directives, "script-src", script_nonces, script_hashes);
  const auto style_nonces = as_sources(fill_nonces(result.text, kStyleNoncePlaceholder));
  extend(directives, "style-src", style_nonces, style_hashes);

  std::size_t size = 0;
  for (const Directive& d : directives) {
    size += d.name.size() + 2;
    for (std::string_view s : d.sources) size += s.size() + 1;
  }
  result.header.reserve(size);
  for (const Directive& d : directives) {
    if (!result.header.empty()) result.header += "; ";
    result.header += d.name;
    for (std::string_view s : d.sources) {
      result.header += ' ';
      result.header += s;
    }
  }
  return result;
}

}  // namespace pv::assets
