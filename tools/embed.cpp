// Build-time tool: turns files into C++ byte arrays, and writes the header that declares them
// next to the source (OUT.cpp and OUT.hpp).
// usage: zolva_embed_tool OUT.cpp NAMESPACE symbol=path ...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string symbol;
  std::string path;
};

void write_header(std::ofstream& out, const std::string& name_space,
                  const std::vector<Entry>& entries) {
  out << "// Generated at build time; do not edit.\n#pragma once\n#include <span>\n\nnamespace "
      << name_space << " {\n\n";
  for (const auto& entry : entries) {
    out << "std::span<const unsigned char> " << entry.symbol << "();\n";
  }
  out << "\n}  // namespace " << name_space << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.cpp NAMESPACE symbol=path ...\n", argv[0]);
    return 2;
  }
  const std::string name_space = argv[2];
  std::vector<Entry> entries;
  for (int i = 3; i < argc; ++i) {
    const std::string entry = argv[i];
    const auto eq = entry.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "bad entry: %s\n", argv[i]);
      return 2;
    }
    entries.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
  }
  std::filesystem::path header_path(argv[1]);
  header_path.replace_extension(".hpp");
  std::ofstream header(header_path, std::ios::binary);
  write_header(header, name_space, entries);
  std::ofstream out(argv[1], std::ios::binary);
  out << "// Generated at build time; do not edit.\n#include \"" << header_path.filename().string()
      << "\"\n\nnamespace " << name_space << " {\n";
  for (const auto& [symbol, path] : entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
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
  out << "\n}  // namespace " << name_space << "\n";
  return out && header ? 0 : 1;
}
