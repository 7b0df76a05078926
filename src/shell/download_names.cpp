#include "shell/download_names.hpp"

#include <algorithm>
#include <system_error>

#include "base/utf8.hpp"

namespace zolva::shell {
namespace {

bool only_dots_and_spaces(std::string_view name) {
  return std::ranges::all_of(name, [](char c) { return c == '.' || c == ' '; });
}

// Keeps a page- or URL-given name from reaching outside the Downloads folder, and one the
// file system would refuse from being chosen.
bool usable_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxDownloadNameBytes || !base::is_valid_utf8(name)) {
    return false;
  }
  // "/" separates everywhere; the platform's own separators (a backslash on Windows, nowhere
  // else) and a drive-relative name ("D:x") are caught by asking the platform's paths.
  if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
  if (only_dots_and_spaces(name)) return false;
  const std::filesystem::path path(name);
  return !path.has_root_path() && path.filename() == path;
}

// The longest start of `text` that has at most `bytes` bytes and ends between characters.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::size_t room_left(std::size_t used) {
  return used >= kMaxDownloadNameBytes ? 0 : kMaxDownloadNameBytes - used;
}

std::string proposed_file_name(std::string_view proposed_path) {
  return std::filesystem::path(proposed_path).filename().string();
}

std::string_view last_url_segment(std::string_view url_path) {
  if (!url_path.starts_with('/')) return {};
  return url_path.substr(url_path.rfind('/') + 1);
}

bool is_free(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  return error || status.type() == std::filesystem::file_type::not_found;
}

}  // namespace

NameParts split_download_name(std::string_view name) {
  const auto dot = name.rfind('.');
  NameParts parts;
  if (dot == std::string_view::npos || dot == 0) {
    parts.stem = name;
  } else {
    parts.stem = name.substr(0, dot);
    parts.extension_part = name.substr(dot);
  }
  if (parts.stem.empty()) parts.stem = kFallbackDownloadName;
  return parts;
}

std::string numbered_download_name(const NameParts& parts, unsigned long long n) {
  const std::string number = " (" + std::to_string(n) + ")";
  const std::string_view extension = parts.extension_part;
  if (auto stem = utf8_prefix(parts.stem, room_left(number.size() + extension.size()));
      !stem.empty()) {
    return std::string(stem) + number + std::string(extension);
  }
  // An extension that leaves no room for the stem is given up.
  return std::string(utf8_prefix(parts.stem, room_left(number.size()))) + number;
}

std::string choose_download_name(std::string_view proposed_path, std::string_view url_path) {
  if (auto name = proposed_file_name(proposed_path); usable_name(name)) return name;
  if (const auto segment = last_url_segment(url_path); usable_name(segment)) {
    return std::string(segment);
  }
  return std::string(kFallbackDownloadName);
}

std::filesystem::path choose_download_path(const std::filesystem::path& downloads_folder,
                                           std::string_view name) {
  const auto plain = downloads_folder / name;
  if (is_free(plain)) return plain;
  const auto parts = split_download_name(name);
  for (unsigned long long n = 2;; ++n) {
    auto candidate = downloads_folder / numbered_download_name(parts, n);
    if (is_free(candidate)) return candidate;
  }
}

}  // namespace zolva::shell
