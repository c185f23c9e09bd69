// Content-Type: the program's own signature table first, then the suffix.
#include <array>

#include "pv/assets/assets.hpp"
#include "text.hpp"

namespace pv::assets {
namespace {

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view type;
};

using namespace std::string_view_literals;

// Kinds the bundle holds (WebAssembly, fonts, PNG) and a few common ones whose
// magic is long enough not to catch text by accident.
constexpr std::array kSignatures = {
    Signature{0, "\0asm"sv, "application/wasm"},
    Signature{0, "wOFF"sv, "application/font-woff"},
    Signature{0, "wOF2"sv, "application/font-woff"},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"},
    Signature{0, "OTTO"sv, "application/font-sfnt"},
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{8, "WEBP"sv, "image/webp"},
    Signature{4, "ftypavif"sv, "image/avif"},
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "PK\x03\x04"sv, "application/zip"},
    Signature{0, "\x1F\x8B\x08"sv, "application/gzip"},
    Signature{0, "\x7F" "ELF"sv, "application/x-executable"},
    Signature{0, "OggS"sv, "audio/ogg"},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{8, "WAVE"sv, "audio/x-wav"},
    Signature{4, "ftypisom"sv, "video/mp4"},
    Signature{4, "ftypmp4"sv, "video/mp4"},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"},
    Signature{0, "<?xml"sv, "text/xml"},
    Signature{0, "#!/"sv, "text/x-shellscript"},
};

constexpr std::array kHtmlStarts = {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv, "<DIV"sv, "<FONT"sv,
    "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv, "<B"sv,     "<BODY"sv, "<BR"sv,  "<P"sv,
    "<!--"sv,
};

bool starts_with_at(std::string_view body, std::size_t offset, std::string_view bytes) {
  return body.size() >= offset + bytes.size() && body.substr(offset, bytes.size()) == bytes;
}

bool looks_like_html(std::string_view body) {
  std::size_t i = 0;
  while (i < body.size() && (body[i] == '\t' || body[i] == '\n' || body[i] == '\f' || body[i] == '\r' ||
                             body[i] == ' '))
    ++i;
  const std::string_view rest = body.substr(i);
  for (std::string_view start : kHtmlStarts) {
    if (rest.size() <= start.size()) continue;
    bool same = true;
    // ASCII folding only: the process locale (set by the toolkit) must not matter.
    for (std::size_t k = 0; k < start.size() && same; ++k) {
      const char c = rest[k];
      same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == start[k];
    }
    const char next = rest[start.size()];
    if (same && (next == '>' || next == ' ')) return true;
  }
  return false;
}

std::string_view by_signature(std::string_view body) {
  for (const Signature& s : kSignatures)
    if (starts_with_at(body, s.offset, s.bytes)) return s.type;
  if (looks_like_html(body)) return "text/html";
  return {};
}

std::string_view by_suffix(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  const std::string_view ext = path.substr(dot + 1);
  struct Suffix {
    std::string_view ext, type;
  };
  static constexpr std::array kSuffixes = {
      Suffix{"css", "text/css"},         Suffix{"less", "text/css"},
      Suffix{"sass", "text/css"},        Suffix{"styl", "text/css"},
      Suffix{"csv", "text/csv"},         Suffix{"html", "text/html"},
      Suffix{"ico", "image/vnd.microsoft.icon"},
      Suffix{"js", "text/javascript"},   Suffix{"mjs", "text/javascript"},
      Suffix{"json", "application/json"}, Suffix{"jsonld", "application/ld+json"},
      Suffix{"mp4", "video/mp4"},        Suffix{"bin", "application/octet-stream"},
      Suffix{"rtf", "application/rtf"},  Suffix{"svg", "image/svg+xml"},
      Suffix{"txt", "text/plain"},
  };
  for (const Suffix& s : kSuffixes)
    if (s.ext == ext) return s.type;
  return "text/html";
}

}  // namespace

std::string content_type_for(std::span<const std::uint8_t> body, std::string_view decoded_path) {
  if (!detail::ends_with(decoded_path, ".svg")) {
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    const std::string_view type = by_signature(text);
    if (!type.empty() && type != "text/plain") return std::string(type);
  }
  return std::string(by_suffix(decoded_path));
}

}  // namespace pv::assets
