/*
 * Rewrites path strings by text alone. normalize, join and resolve all go through normalize_parts,
 * one left-to-right scan that drops empty and "." parts and lets ".." remove the last kept part.
 * They differ in whether an unresolved ".." survives and in how the leading and trailing
 * separators come back. dirname and basename scan from the right and fold no repeated separators,
 * and extname works on basename's result.
 */
#include "framework/commands/page_paths.hpp"

namespace zolva::framework::page_paths {

namespace {

constexpr std::size_t kNone = std::string::npos;

// Resolves "." and ".." in `path` without its leading separator; with `above_root`, ".."
// that cannot be resolved is kept.
std::string normalize_parts(std::string_view path, bool above_root) {
  std::string result;
  std::size_t last_part_length = 0;
  std::ptrdiff_t last_slash = -1;
  int dots = 0;
  // One extra step past the end acts as a separator, so the last part is handled too. `dots`
  // counts the dots in the current part and turns -1 at any other character, so "..." and ".a" are
  // ordinary parts.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const char c = i < path.size() ? path[i] : kSeparator;
    if (c != kSeparator) {
      dots = (c == '.' && dots != -1) ? dots + 1 : -1;
      continue;
    }
    const auto here = static_cast<std::ptrdiff_t>(i);
    // A leading separator counts as an empty part because last_slash starts at -1.
    if (last_slash == here - 1 || dots == 1) {
      // an empty part or "."
    } else if (dots == 2) {
      // For example, "a/b/.." pops "b" to give "a", and last_part_length is recomputed for the
      // part that is now last.
      const bool result_is_dots =
          result.size() >= 2 && last_part_length == 2 && result.ends_with("..");
      if (!result_is_dots && !result.empty()) {
        const auto cut = result.rfind(kSeparator);
        result = cut == kNone ? std::string() : result.substr(0, cut);
        const auto before = result.rfind(kSeparator);
        last_part_length = before == kNone ? result.size() : result.size() - before - 1;
        last_slash = here;
        dots = 0;
        continue;
      }
      // Either nothing is left to pop or the last kept part is itself "..". In "a/../../c" the
      // second ".." is kept, giving "../c", only when above_root is set.
      if (above_root) {
        result += result.empty() ? ".." : "/..";
        last_part_length = 2;
      }
    } else {
      const auto part = path.substr(static_cast<std::size_t>(last_slash + 1),
                                    static_cast<std::size_t>(here - last_slash - 1));
      if (!result.empty()) result += kSeparator;
      result += part;
      last_part_length = part.size();
    }
    last_slash = here;
    dots = 0;
  }
  return result;
}

}  // namespace

bool is_absolute(std::string_view path) {
  return !path.empty() && path.front() == kSeparator;
}

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute(path);
  const bool trailing = path.back() == kSeparator;
  // Absolute paths drop ".." at the root: "/../a/./b//../c/" gives "a/c" here, then "/a/c/".
  std::string result = normalize_parts(path, !absolute);
  if (result.empty()) {
    if (absolute) return "/";
    return trailing ? "./" : ".";
  }
  if (trailing) result += kSeparator;
  return absolute ? kSeparator + result : result;
}

std::string join(std::span<const std::string> paths) {
  std::string joined;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    if (!joined.empty()) joined += kSeparator;
    joined += path;
  }
  return joined.empty() ? "." : normalize(joined);
}

std::string resolve(std::span<const std::string> paths, std::string_view cwd) {
  std::string resolved;
  bool absolute = false;
  // Each part is prepended with a separator that later reads as an empty part. {"x", "/y", "z"}
  // stops at "/y" and gives "/y/z" without reading cwd.
  for (auto part = paths.rbegin(); part != paths.rend() && !absolute; ++part) {
    if (part->empty()) continue;
    resolved = *part + kSeparator + resolved;
    absolute = is_absolute(*part);
  }
  if (!absolute) {
    resolved = std::string(cwd) + kSeparator + resolved;
    absolute = is_absolute(cwd);
  }
  std::string result = normalize_parts(resolved, !absolute);
  if (absolute) return kSeparator + result;
  return result.empty() ? "." : result;
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  const bool root = is_absolute(path);
  std::size_t end = kNone;
  bool matched_slash = true;
  // Index 0 is never examined, and trailing separators are skipped first: "/a/b/" gives "/a", "/a"
  // gives "/", and "a//b" gives "a/".
  for (std::size_t i = path.size() - 1; i >= 1; --i) {
    if (path[i] == kSeparator) {
      if (!matched_slash) {
        end = i;
        break;
      }
    } else {
      matched_slash = false;
    }
  }
  if (end == kNone) return root ? "/" : ".";
  if (root && end == 1) return "//";
  return std::string(path.substr(0, end));
}

std::string basename(std::string_view path, std::string_view suffix) {
  if (!suffix.empty() && path == suffix) return "";  // as Node has it
  // The last part, between `start` and `end`.
  std::size_t start = 0;
  std::size_t end = kNone;
  for (std::size_t i = path.size(); i-- > 0;) {
    if (path[i] == kSeparator) {
      if (end != kNone) {
        start = i + 1;
        break;
      }
    } else if (end == kNone) {
      end = i + 1;
    }
  }
  if (end == kNone) return "";
  const auto part = path.substr(start, end - start);
  // A part no longer than the suffix stays whole, so ".txt" with suffix ".txt" is kept as ".txt".
  if (!suffix.empty() && part.size() > suffix.size() && part.ends_with(suffix)) {
    return std::string(part.substr(0, part.size() - suffix.size()));
  }
  return std::string(part);
}

std::string extname(std::string_view path) {
  const std::string part = basename(path);
  const auto dot = part.rfind('.');
  // A leading dot names a hidden file, not an extension; "." and ".." have none either.
  if (dot == kNone || dot == 0 || part == "..") return "";
  return part.substr(dot);
}

}  // namespace zolva::framework::page_paths
