#pragma once
// The name a download is saved under: taken from the web view's proposal or the URL,
// made unique in the Downloads folder so that no existing file is ever replaced.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zolva::shell {

// The whole name when nothing usable is offered, and the stem of a name that has none.
inline constexpr std::string_view kFallbackDownloadName = "Zolva";

// The longest file name the usual file systems take, in bytes.
inline constexpr std::size_t kMaxDownloadNameBytes = 255;

// A name split for numbering: `extension_part` is empty, or a full stop followed by
// the extension (possibly empty, as for "data.").
struct NameParts {
  std::string stem;
  std::string extension_part;
  friend bool operator==(const NameParts&, const NameParts&) = default;
};

// Splits by the last full stop; a name without one, or with only a leading one
// (".profile"), is all stem.
NameParts split_download_name(std::string_view name);

// "stem (n).ext", the n-th candidate for a name that is taken. Kept within
// kMaxDownloadNameBytes: the stem is cut short (between characters) to make room, and an
// extension that leaves no room for any of the stem is dropped.
std::string numbered_download_name(const NameParts& parts, unsigned long long n);

// Picks the name from the first source that gives a usable one: the file-name part of
// `proposed_path`, then the last segment of `url_path` (the URL's serialised path, raw;
// only used when it starts with "/", so never for data: or blob: URLs), then "Zolva".
// A name is usable when it is non-empty valid UTF-8 of at most kMaxDownloadNameBytes that
// stays a single entry inside the folder: no "/", NUL, root or other separator of the
// platform (a backslash is an ordinary character on Linux), and not made only of dots and
// spaces (".."). Anything else falls through to the next source instead of being rewritten.
std::string choose_download_name(std::string_view proposed_path, std::string_view url_path);

// The first free path for `name` in `downloads_folder`: the plain name, then the
// numbered names from 2 to 999. Past 999 the numbering simply goes on (1000, 1001, ...);
// only existing entries make a number taken, so this ends within one more step than the
// folder has entries. A path counts as free when its metadata cannot be read; a
// symbolic link counts as taken even when it dangles, so a save never follows one.
// `name` must come from `choose_download_name`.
std::filesystem::path choose_download_path(const std::filesystem::path& downloads_folder,
                                           std::string_view name);

}  // namespace zolva::shell
