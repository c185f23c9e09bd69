// Writes a build folder shaped like the full front end for the benchmark: the
// root page, 427 scripts (so its policy header carries 429 hashes) and one
// large entry script. Deterministic: the same bytes on every run.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::uint64_t state = 0x9e3779b97f4a7c15ULL;
std::uint64_t next() {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// Minified-looking script text: declarations, calls and strings over a
// vocabulary, so that it compresses about as well as a real bundle.
std::string script(std::size_t size) {
  static const char* words[] = {"create", "Element", "props", "children", "state", "use", "Effect", "value",
                                "render", "Konva", "stage", "layer", "node", "member", "beam", "joist",
                                "load", "reaction", "span", "width", "height", "design", "check", "result"};
  constexpr std::size_t n = sizeof words / sizeof words[0];
  std::string out;
  out.reserve(size + 128);
  while (out.size() < size) {
    const std::string a = std::string(words[next() % n]) + words[next() % n];
    const std::string b = std::string(words[next() % n]) + std::to_string(next() % 997);
    switch (next() % 4) {
      case 0: out += "const " + a + "=(" + b + ",t)=>{return t." + a + "(" + b + ")};"; break;
      case 1: out += "function " + b + "(e){if(e==null)throw new Error(\"" + a + " missing\");return e}"; break;
      case 2: out += a + "." + b + "=" + std::to_string(next() % 100000) + ";"; break;
      default: out += "export{" + a + " as " + b + "};"; break;
    }
  }
  return out;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_synthetic_dist ROOT_PAGE OUT_DIR\n";
    return 2;
  }
  const fs::path out = argv[2];
  fs::remove_all(out);
  std::ifstream page(argv[1], std::ios::binary);
  std::stringstream text;
  text << page.rdbuf();
  write(out / "index.html", text.str());
  for (int i = 0; i < 426; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "assets/chunk%03d-AbCdEf%02d.js", i, i % 100);
    write(out / name, script(4000 + next() % 40000));
  }
  write(out / "assets/index-zg2UQcNA.js", script(5'000'000));
  return 0;
}
