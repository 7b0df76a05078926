// The download-name chooser, and saving under the name it picks. Input: the path the web view
// proposes, a line end, the URL's path.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "fuzz_input.hpp"
#include "scratch_folder.hpp"
#include "shell/download_names.hpp"

namespace {

using zolva::fuzz::check;

void check_name(std::string_view name) {
  check(!name.empty() && zolva::base::is_valid_utf8(name), "a name is UTF-8 text");
  // A backslash is an ordinary character in a Linux file name.
  check(name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos,
        "a name has no separators or NUL");
  check(!std::ranges::all_of(name, [](char c) { return c == '.' || c == ' '; }),
        "a name is more than dots and spaces");
}

// The plain name, then the numbered one beside it: both must land in the folder and be files
// that can be made there.
void check_saving(std::string_view name) {
  const auto& folder = zolva::fuzz::scratch_folder();
  for (int copy = 0; copy < 2; ++copy) {
    const auto path = zolva::shell::choose_download_path(folder, name);
    check(path.parent_path() == folder, "a download lands directly in the folder");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    check(fd >= 0, "a file can be made under the chosen name");
    close(fd);
  }
  zolva::fuzz::empty_folder(folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = zolva::fuzz::split(zolva::fuzz::as_text(data, size), '\n', 2);
  const auto name = zolva::shell::choose_download_name(
      lines[0], lines.size() > 1 ? lines[1] : std::string_view());
  check_name(name);
  check_saving(name);
  return 0;
}
