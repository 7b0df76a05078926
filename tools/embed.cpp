// Build-time tool: turns files into C++ byte arrays.
// usage: zolva_embed_tool OUT.cpp NAMESPACE symbol=path ...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp NAMESPACE symbol=path ...\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated at build time; do not edit.\n#include <span>\n\nnamespace " << argv[2]
      << " {\n";
  for (int i = 3; i < argc; ++i) {
    const std::string entry = argv[i];
    const auto eq = entry.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "bad entry: %s\n", argv[i]);
      return 2;
    }
    const std::string symbol = entry.substr(0, eq);
    std::ifstream in(entry.substr(eq + 1), std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", entry.substr(eq + 1).c_str());
      return 1;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    out << "\nstatic const unsigned char " << symbol << "_bytes[] = {";
    for (std::size_t j = 0; j < bytes.size(); ++j) {
      out << (j % 20 == 0 ? "\n  " : "") << static_cast<unsigned>(bytes[j]) << ',';
    }
    // One spare byte keeps empty files legal; the span excludes it.
    out << "0};\nstd::span<const unsigned char> " << symbol << "() { return {" << symbol
        << "_bytes, " << bytes.size() << "}; }\n";
  }
  out << "\n}  // namespace " << argv[2] << "\n";
  return out ? 0 : 1;
}
