// Drives the fuzz target with a fixed-seed random loop where libFuzzer is not
// available: inputs built from the characters the key rules treat specially.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  const std::vector<std::string> pieces = {
      "/",  "\\", ".",   "..", "%",  "%2f", "%2F", "%5c", "%2e", "%00", "%ff", "%c3%a9", "%e2%82", "?",
      "#",  "+",  "a",   "Z",  "0",  "9",   "f",   "G",   "\0",  "\xff", "\xc3", "\xa9", "index.html",
      ".html", "assets", "help", "program_help", "topics", "about", "index-DLTWJbDt.css"};
  std::mt19937_64 random(20261216);
  std::size_t bytes = 0;
  for (long i = 0; i < count; ++i) {
    std::string input;
    const auto parts = random() % 24;
    for (std::uint64_t p = 0; p < parts; ++p) {
      if (random() % 8 == 0) {
        input.push_back(static_cast<char>(random() & 0xFF));
      } else {
        const auto& piece = pieces[random() % pieces.size()];
        input.append(piece.empty() ? std::string(1, '\0') : piece);
      }
    }
    bytes += input.size();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::cout << count << " inputs, " << bytes << " bytes: all answered\n";
  return 0;
}
