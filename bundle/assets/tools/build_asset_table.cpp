// Host tool of the build: turns the front-end build folder into the embedded
// asset table (Brotli streams with a 22-bit window, the script hashes of every
// script, the inline-script hashes of every page), written as an assembler file
// that includes the data with .incbin and a C++ file with the perfect-hash table.
//
//   pv_asset_table_builder --dist DIR --out DIR --name NAME [--missing-ok] [--quality Q] [--jobs N]
//                          [--cache DIR]
//
// --cache keeps each file's stream under the digest of its bytes and of everything the stream
// depends on, so that a second build folder of the same checkout (or a rebuild after a few files
// changed) compresses only what it has not seen. A kept stream is used only if it decodes to the
// file's bytes; anything else there is compressed again.
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <brotli/decode.h>
#include <brotli/encode.h>

#include "pv/assets/detail/perfect_hash.hpp"
#include "pv/assets/placeholders.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kWindowBits = 22;
constexpr std::string_view kFormatVersion = "pv-asset-table 2";

struct Options {
  fs::path dist;
  fs::path out;
  std::string name;
  bool missing_ok = false;
  int quality = 11;
  unsigned jobs = 4;
  fs::path cache;  // empty: none
};

struct Asset {
  std::string key;
  std::string bytes;
  std::string stream;
  std::string script_hash;                // empty unless .js/.mjs
  std::vector<std::string> inline_hashes;  // .html only
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals_at(std::string_view text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (lower(text[at + i]) != word[i]) return false;
  return true;
}

bool html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

// Writes only when the content differs, so that the build sees no change otherwise.
void write_if_changed(const fs::path& path, const std::string& content) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (read_file(path) == content) return;
  }
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot write " + tmp.string());
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

std::string sha256(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    fail("SHA-256 failed");
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string csp_hash(std::string_view data) {
  const std::string digest = sha256(data);
  unsigned char b64[64];
  const int n = EVP_EncodeBlock(b64, reinterpret_cast<const unsigned char*>(digest.data()),
                                static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(b64), static_cast<std::size_t>(n)) + "'";
}

std::string hex(std::string_view bytes) {
  static constexpr char k[] = "0123456789abcdef";
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(k[c >> 4]);
    out.push_back(k[c & 0xF]);
  }
  return out;
}

std::string compress(const std::string& input, int quality) {
  BrotliEncoderState* s = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
  if (s == nullptr) fail("cannot create a Brotli encoder");
  BrotliEncoderSetParameter(s, BROTLI_PARAM_QUALITY, static_cast<std::uint32_t>(quality));
  BrotliEncoderSetParameter(s, BROTLI_PARAM_LGWIN, kWindowBits);
  BrotliEncoderSetParameter(s, BROTLI_PARAM_SIZE_HINT,
                            static_cast<std::uint32_t>(std::min<std::size_t>(input.size(), 1u << 30)));
  std::string out;
  std::size_t avail_in = input.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(input.data());
  std::uint8_t buffer[1 << 16];
  while (true) {
    std::size_t avail_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    if (!BrotliEncoderCompressStream(s, BROTLI_OPERATION_FINISH, &avail_in, &next_in, &avail_out,
                                     &next_out, nullptr)) {
      BrotliEncoderDestroyInstance(s);
      fail("Brotli compression failed");
    }
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - avail_out);
    if (BrotliEncoderIsFinished(s)) break;
  }
  BrotliEncoderDestroyInstance(s);
  return out;
}

bool round_trips(const std::string& stream, const std::string& original);

// The name of a file's stream in the cache: every input of compress() and the encoder's version,
// so that a cached stream is the very one compress() would give.
std::string cache_key(const std::string& bytes, int quality) {
  const std::string what = std::string(kFormatVersion) + "\nbrotli " + std::to_string(BrotliEncoderVersion()) +
                           "\nquality " + std::to_string(quality) + "\nwindow " + std::to_string(kWindowBits) +
                           "\nsize " + std::to_string(bytes.size()) + "\n" + sha256(bytes);
  return hex(sha256(what)) + ".br";
}

// The cached stream of these bytes, if one is there, no larger than a stream of them can be, and
// decodes to them.
std::optional<std::string> cached_stream(const fs::path& cache, const std::string& bytes, int quality) {
  const fs::path path = cache / cache_key(bytes, quality);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > BrotliEncoderMaxCompressedSize(bytes.size())) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string stream(static_cast<std::size_t>(size), '\0');
  in.read(stream.data(), static_cast<std::streamsize>(stream.size()));
  if (in.gcount() != static_cast<std::streamsize>(stream.size()) || in.peek() != EOF) return std::nullopt;
  if (!round_trips(stream, bytes)) return std::nullopt;
  return stream;
}

// Keeps a stream in the cache through an exclusive temporary, renamed into place once whole: a
// second builder at work on the same cache sees either no entry or a whole one. A failed write
// only costs a later build the compression.
void keep_stream(const fs::path& cache, const std::string& bytes, int quality, const std::string& stream) {
  std::error_code ec;
  fs::create_directories(cache, ec);
  const fs::path path = cache / cache_key(bytes, quality);
  std::string tmp = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < stream.size()) {
    const ssize_t n = ::write(fd, stream.data() + done, stream.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool whole = ::close(fd) == 0 && done == stream.size();
  if (!whole || ::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

// Drops the streams this table no longer holds, so that the cache stays the size of one table.
// Another builder's temporaries are left alone.
void prune_cache(const fs::path& cache, const std::vector<Asset>& assets, int quality) {
  std::set<std::string> used;
  for (const Asset& a : assets) used.insert(cache_key(a.bytes, quality));
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    if (ends_with(leaf, ".br") && used.count(leaf) == 0) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
}

bool round_trips(const std::string& stream, const std::string& original) {
  BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out(original.size() + 1, '\0');
  std::size_t avail_in = stream.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::size_t avail_out = out.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
  const auto r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, &next_out, nullptr);
  BrotliDecoderDestroyInstance(s);
  return r == BROTLI_DECODER_RESULT_SUCCESS && avail_in == 0 &&
         out.size() - avail_out == original.size() &&
         std::string_view(out).substr(0, original.size()) == original;
}

// The text of every script element without a src attribute, in document order.
// Line breaks are normalised as the browser's parser does before it hashes.
std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> scripts;
  std::size_t i = 0;
  const std::size_t n = html.size();
  while (i < n) {
    if (html.compare(i, 4, "<!--") == 0) {
      const auto end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    if (html[i] != '<' || !iequals_at(html, i + 1, "script") || i + 7 >= n ||
        !(html_space(html[i + 7]) || html[i + 7] == '/' || html[i + 7] == '>')) {
      ++i;
      continue;
    }
    std::size_t j = i + 7;
    bool has_src = false;
    while (j < n && html[j] != '>') {
      if (html_space(html[j]) || html[j] == '/') {
        ++j;
        continue;
      }
      const std::size_t name_start = j;
      while (j < n && !html_space(html[j]) && html[j] != '/' && html[j] != '>' && html[j] != '=') ++j;
      const std::string_view name = html.substr(name_start, j - name_start);
      if (name.size() == 3 && iequals_at(name, 0, "src")) has_src = true;
      while (j < n && html_space(html[j])) ++j;
      if (j < n && html[j] == '=') {
        ++j;
        while (j < n && html_space(html[j])) ++j;
        if (j < n && (html[j] == '"' || html[j] == '\'')) {
          const char quote = html[j];
          const auto close = html.find(quote, j + 1);
          j = close == std::string_view::npos ? n : close + 1;
        } else {
          while (j < n && !html_space(html[j]) && html[j] != '>') ++j;
        }
      }
    }
    const std::size_t content_start = std::min(j + 1, n);
    std::size_t content_end = content_start;
    while (content_end < n && !(html[content_end] == '<' && iequals_at(html, content_end + 1, "/script")))
      ++content_end;
    if (!has_src) {
      std::string text;
      const std::string_view raw = html.substr(content_start, content_end - content_start);
      for (std::size_t k = 0; k < raw.size(); ++k) {
        if (raw[k] == '\r') {
          text.push_back('\n');
          if (k + 1 < raw.size() && raw[k + 1] == '\n') ++k;
        } else {
          text.push_back(raw[k]);
        }
      }
      scripts.push_back(std::move(text));
    }
    i = content_end;
  }
  return scripts;
}

// A placeholder may stand only as the value of a nonce attribute of an HTML asset.
void check_placeholders(const Asset& asset) {
  for (std::string_view token : {pv::assets::kScriptNoncePlaceholder, pv::assets::kStyleNoncePlaceholder}) {
    const std::string_view text = asset.bytes;
    for (auto at = text.find(token); at != std::string_view::npos; at = text.find(token, at + 1)) {
      const std::string where = asset.key + ": " + std::string(token);
      if (!ends_with(asset.key, ".html")) fail(where + " stands in an asset that is not HTML");
      std::size_t b = at;
      char quote = 0;
      if (b > 0 && (text[b - 1] == '"' || text[b - 1] == '\'')) quote = text[--b];
      while (b > 0 && html_space(text[b - 1])) --b;
      bool ok = b > 0 && text[b - 1] == '=';
      if (ok) {
        --b;
        while (b > 0 && html_space(text[b - 1])) --b;
        ok = b >= 6 && iequals_at(text, b - 5, "nonce") && html_space(text[b - 6]);
      }
      const std::size_t after = at + token.size();
      if (ok && quote != 0) ok = after < text.size() && text[after] == quote;
      if (ok && quote == 0)
        ok = after < text.size() && (html_space(text[after]) || text[after] == '>' || text[after] == '/');
      if (!ok) fail(where + " stands elsewhere than as the value of a nonce attribute");
    }
  }
}

void check_key(const std::string& key) {
  for (char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '\\')
      fail("the file name of " + key + " is not printable ASCII without backslashes");
  }
}

struct PerfectHash {
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;  // (d1, d2) per bucket
  std::vector<std::size_t> slot_of_key;
};

PerfectHash build_perfect_hash(const std::vector<Asset>& assets) {
  const auto n = static_cast<std::uint32_t>(assets.size());
  PerfectHash ph;
  if (n == 0) return ph;
  const std::uint32_t buckets = (n + 4) / 5;
  std::uint64_t state = 0x243f6a8885a308d3ULL;
  for (int attempt = 0; attempt < 64; ++attempt) {
    state += 0x9e3779b97f4a7c15ULL;
    const std::uint64_t seed = pv::assets::detail::mix64(state);
    std::vector<pv::assets::detail::KeyHash> hashes;
    std::vector<std::vector<std::uint32_t>> members(buckets);
    for (std::uint32_t k = 0; k < n; ++k) {
      hashes.push_back(pv::assets::detail::hash_key(assets[k].key, seed));
      members[hashes.back().bucket % buckets].push_back(k);
    }
    std::vector<std::uint32_t> order(buckets);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return members[a].size() > members[b].size(); });
    std::vector<std::uint32_t> taken(n, 0);  // generation that took the slot; 0 = free
    std::vector<std::uint32_t> try_gen(n, 0);
    std::uint32_t generation = 0;
    std::vector<std::uint32_t> disp(2 * buckets, 0);
    std::vector<std::size_t> slots(n);
    bool all_placed = true;
    for (std::uint32_t b : order) {
      bool placed = members[b].empty();
      for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
        for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
          ++generation;
          bool fits = true;
          for (std::uint32_t k : members[b]) {
            const std::uint32_t s = pv::assets::detail::slot_of(hashes[k], d1, d2, n);
            if (taken[s] != 0 || try_gen[s] == generation) {
              fits = false;
              break;
            }
            try_gen[s] = generation;
          }
          if (!fits) continue;
          for (std::uint32_t k : members[b]) {
            const std::uint32_t s = pv::assets::detail::slot_of(hashes[k], d1, d2, n);
            taken[s] = 1;
            slots[k] = s;
          }
          disp[2 * b] = d1;
          disp[2 * b + 1] = d2;
          placed = true;
        }
      }
      if (!placed) {
        all_placed = false;
        break;
      }
    }
    if (all_placed) {
      ph.seed = seed;
      ph.displacements = std::move(disp);
      ph.slot_of_key = std::move(slots);
      return ph;
    }
  }
  fail("no perfect hash found for the asset keys");
}

std::string asm_string(const fs::path& path) {
  std::string out = "\"";
  for (char c : path.string()) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + std::string(a));
      return argv[++i];
    };
    if (a == "--dist") o.dist = value();
    else if (a == "--out") o.out = value();
    else if (a == "--name") o.name = value();
    else if (a == "--missing-ok") o.missing_ok = true;
    else if (a == "--quality") o.quality = std::stoi(value());
    else if (a == "--jobs") o.jobs = static_cast<unsigned>(std::max(1, std::stoi(value())));
    else if (a == "--cache") o.cache = value();
    else fail("unknown argument " + std::string(a));
  }
  if (o.dist.empty() || o.out.empty() || o.name.empty()) fail("--dist, --out and --name are required");
  for (char c : o.name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      fail("--name must be lower-case letters, digits and '_'");
  if (o.quality < 0 || o.quality > 11) fail("--quality must be 0 to 11");
  // One folder per table, which holds only the streams of its last build.
  if (!o.cache.empty()) o.cache /= o.name;
  return o;
}

int run(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  std::vector<Asset> assets;
  std::error_code ec;
  if (!fs::is_directory(o.dist, ec)) {
    if (!o.missing_ok) fail("the front-end build folder " + o.dist.string() + " does not exist");
  } else {
    for (auto it = fs::recursive_directory_iterator(o.dist); it != fs::recursive_directory_iterator(); ++it) {
      if (!it->is_regular_file()) continue;
      std::string key = "/" + fs::relative(it->path(), o.dist).generic_string();
      check_key(key);
      assets.push_back({std::move(key), read_file(it->path()), {}, {}, {}});
    }
  }
  std::sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.key < b.key; });

  // Skip all work when nothing that goes into the table changed since the last run.
  std::string digest_input(kFormatVersion);
  digest_input += "\nquality " + std::to_string(o.quality) + "\n" + o.name + "\n" + o.out.string() + "\n";
  for (const Asset& a : assets) {
    digest_input += a.key + "\n" + std::to_string(a.bytes.size()) + "\n" + sha256(a.bytes);
  }
  const std::string digest = hex(sha256(digest_input));
  fs::create_directories(o.out);
  const fs::path stamp = o.out / (o.name + ".stamp");
  const fs::path text_bin = o.out / (o.name + ".text.bin");
  const fs::path data_bin = o.out / (o.name + ".data.bin");
  const fs::path asm_file = o.out / (o.name + ".S");
  const fs::path cpp_file = o.out / (o.name + ".cpp");
  if (fs::exists(stamp) && read_file(stamp) == digest && fs::exists(text_bin) && fs::exists(data_bin) &&
      fs::exists(asm_file) && fs::exists(cpp_file)) {
    std::cout << "asset table " << o.name << ": up to date (" << assets.size() << " entries)\n";
    return 0;
  }

  for (const Asset& a : assets) check_placeholders(a);

  std::atomic<std::size_t> next{0};
  std::vector<std::string> errors(assets.size());
  auto worker = [&] {
    for (std::size_t i = next++; i < assets.size(); i = next++) {
      Asset& a = assets[i];
      try {
        std::optional<std::string> kept;
        if (!o.cache.empty()) kept = cached_stream(o.cache, a.bytes, o.quality);
        if (kept) {
          a.stream = std::move(*kept);
        } else {
          a.stream = compress(a.bytes, o.quality);
          if (!round_trips(a.stream, a.bytes)) errors[i] = a.key + ": the compressed stream does not round-trip";
          else if (!o.cache.empty()) keep_stream(o.cache, a.bytes, o.quality, a.stream);
        }
        if (ends_with(a.key, ".js") || ends_with(a.key, ".mjs")) a.script_hash = csp_hash(a.bytes);
        if (ends_with(a.key, ".html"))
          for (const std::string& script : inline_scripts(a.bytes)) a.inline_hashes.push_back(csp_hash(script));
      } catch (const std::exception& e) {
        errors[i] = a.key + ": " + e.what();
      }
    }
  };
  std::vector<std::thread> threads;
  const unsigned jobs = std::max(1u, std::min(o.jobs, static_cast<unsigned>(assets.size())));
  for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  for (const std::string& e : errors)
    if (!e.empty()) fail(e);

  const PerfectHash ph = build_perfect_hash(assets);

  // Text blob: keys, then hash sources. Data blob: the streams.
  std::string text, data;
  std::vector<std::size_t> key_off(assets.size()), data_off(assets.size());
  for (std::size_t i = 0; i < assets.size(); ++i) {
    key_off[i] = text.size();
    text += assets[i].key;
  }
  std::vector<std::size_t> script_off(assets.size()), inline_off;
  for (std::size_t i = 0; i < assets.size(); ++i) {
    script_off[i] = text.size();
    text += assets[i].script_hash;
  }
  for (std::size_t i = 0; i < assets.size(); ++i) {
    data_off[i] = data.size();
    data += assets[i].stream;
  }

  const std::string sym = "pv_assets_" + o.name;
  std::ostringstream cpp;
  cpp << "// Generated by pv_asset_table_builder; do not edit.\n"
      << "#include <array>\n#include <cstdint>\n\n#include \"pv/assets/assets.hpp\"\n\n"
      << "extern \"C\" const char " << sym << "_text[" << text.size() + 1 << "];\n"
      << "extern \"C\" const std::uint8_t " << sym << "_data[" << data.size() + 1 << "];\n\n"
      << "namespace {\nusing namespace pv::assets;\n"
      << "[[maybe_unused]] constexpr const char* T = " << sym << "_text;\n"
      << "[[maybe_unused]] constexpr const std::uint8_t* D = " << sym << "_data;\n\n";

  std::vector<std::size_t> by_slot(assets.size());
  for (std::size_t k = 0; k < assets.size(); ++k) by_slot[ph.slot_of_key[k]] = k;
  cpp << "constinit const std::array<AssetEntry, " << assets.size() << "> kEntries = {{\n";
  for (std::size_t s = 0; s < assets.size(); ++s) {
    const std::size_t k = by_slot[s];
    cpp << "    {{T + " << key_off[k] << ", " << assets[k].key.size() << "}, {D + " << data_off[k] << ", "
        << assets[k].stream.size() << "}, " << assets[k].bytes.size() << "},\n";
  }
  cpp << "}};\n\n";
  cpp << "constinit const std::array<std::uint32_t, " << ph.displacements.size() << "> kDisplacements = {{";
  for (std::size_t i = 0; i < ph.displacements.size(); ++i)
    cpp << (i % 16 == 0 ? "\n    " : " ") << ph.displacements[i] << ",";
  cpp << "\n}};\n\n";

  std::size_t script_count = 0;
  for (const Asset& a : assets) script_count += a.script_hash.empty() ? 0u : 1u;
  cpp << "constinit const std::array<CspHash, " << script_count << "> kScriptHashes = {{\n";
  for (std::size_t i = 0; i < assets.size(); ++i)
    if (!assets[i].script_hash.empty())
      cpp << "    {HashKind::Script, {T + " << script_off[i] << ", " << assets[i].script_hash.size() << "}},\n";
  cpp << "}};\n\n";

  // Inline hashes are short literals of base64 text; they go in the source.
  std::size_t inline_count = 0, page_count = 0;
  for (const Asset& a : assets)
    if (ends_with(a.key, ".html")) {
      ++page_count;
      inline_count += a.inline_hashes.size();
    }
  cpp << "[[maybe_unused]] constinit const std::array<CspHash, " << inline_count << "> kInlineHashes = {{\n";
  for (const Asset& a : assets)
    for (const std::string& h : a.inline_hashes) cpp << "    {HashKind::Script, \"" << h << "\"},\n";
  cpp << "}};\n\n";
  cpp << "constinit const std::array<PageScriptHashes, " << page_count << "> kPages = {{\n";
  std::size_t first = 0;
  for (std::size_t i = 0; i < assets.size(); ++i) {
    if (!ends_with(assets[i].key, ".html")) continue;
    cpp << "    {{T + " << key_off[i] << ", " << assets[i].key.size() << "}, {kInlineHashes.data() + " << first
        << ", " << assets[i].inline_hashes.size() << "}},\n";
    first += assets[i].inline_hashes.size();
  }
  cpp << "}};\n\n";
  cpp << "constinit const AssetBundle kBundle{\n    {" << ph.seed << "ULL, kDisplacements, kEntries},\n"
      << "    kScriptHashes,\n    {kPages},\n};\n\n}  // namespace\n\n"
      << "namespace pv::assets::generated {\nconst AssetBundle& " << o.name
      << "() { return kBundle; }\n}  // namespace pv::assets::generated\n";

  std::ostringstream s;
  s << "/* Generated by pv_asset_table_builder; do not edit. */\n"
    << "\t.section .rodata." << sym << ",\"a\",@progbits\n";
  for (const auto& [label, file] : {std::pair{sym + "_text", text_bin}, std::pair{sym + "_data", data_bin}}) {
    s << "\t.balign 16\n\t.globl " << label << "\n\t.hidden " << label << "\n\t.type " << label
      << ", @object\n"
      << label << ":\n\t.incbin " << asm_string(fs::absolute(file)) << "\n\t.byte 0\n";
  }
  s << "\t.section .note.GNU-stack,\"\",@progbits\n";

  write_if_changed(text_bin, text);
  write_if_changed(data_bin, data);
  write_if_changed(asm_file, s.str());
  write_if_changed(cpp_file, cpp.str());
  write_if_changed(stamp, digest);
  if (!o.cache.empty()) prune_cache(o.cache, assets, o.quality);

  std::size_t compressed = data.size();
  std::cout << "asset table " << o.name << ": " << assets.size() << " entries, " << script_count
            << " script hashes, " << page_count << " HTML keys, " << compressed << " bytes compressed\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pv_asset_table_builder: " << e.what() << "\n";
    return 1;
  }
}
