#pragma once
// A throw-away minisign key pair made with the real `minisign` tool, and signatures made
// with it, in the Base64 form the updater receives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "base/base64.hpp"
#include "child_process.hpp"

namespace zolva::test {

enum class SignatureForm { prehashed, legacy };  // minisign's "ED" and "Ed" records

inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::string base64_of(std::string_view text) {
  return base::base64_encode(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

class MinisignKey {
 public:
  // Makes a new key pair without a password; its files live in `folder`.
  explicit MinisignKey(std::filesystem::path folder) : folder_(std::move(folder)) {
    EXPECT_EQ(run_program({"minisign", "-G", "-W", "-p", public_key_file().string(), "-s",
                           secret_key_file().string()}),
              0)
        << "minisign -G failed; is the minisign package installed?";
  }

  std::string public_key_base64() const { return base64_of(read_text_file(public_key_file())); }

  // The signature file's text for `data`; with no trusted comment minisign writes its own
  // ("timestamp:...<tab>file:...").
  std::string sign_text(std::span<const std::uint8_t> data,
                        const std::optional<std::string>& trusted_comment,
                        SignatureForm form = SignatureForm::prehashed) const {
    const std::filesystem::path data_file = folder_ / "signed-data";
    const std::filesystem::path signature_file = folder_ / "signed-data.minisig";
    write_file(data_file, data);
    std::vector<std::string> args{"minisign", "-S",
                                  "-s",       secret_key_file().string(),
                                  "-m",       data_file.string(),
                                  "-x",       signature_file.string()};
    if (form == SignatureForm::legacy) args.push_back("-l");
    if (trusted_comment) {
      args.push_back("-t");
      args.push_back(*trusted_comment);
    }
    EXPECT_EQ(run_program(args), 0) << "minisign -S failed";
    return read_text_file(signature_file);
  }

  std::string sign(std::span<const std::uint8_t> data,
                   const std::optional<std::string>& trusted_comment,
                   SignatureForm form = SignatureForm::prehashed) const {
    return base64_of(sign_text(data, trusted_comment, form));
  }

 private:
  std::filesystem::path public_key_file() const { return folder_ / "key.pub"; }
  std::filesystem::path secret_key_file() const { return folder_ / "key.sec"; }

  std::filesystem::path folder_;
};

}  // namespace zolva::test
