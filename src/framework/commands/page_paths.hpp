#pragma once
// Path handling for pages, with the rules of Node's path.posix module, which pages know:
// the separator is "/" and the delimiter ":" (the path page script says the same).
// Everything is lexical; no file is looked at.
#include <span>
#include <string>
#include <string_view>

namespace zolva::framework::page_paths {

inline constexpr char kSeparator = '/';
inline constexpr char kDelimiter = ':';

// "." and ".." resolved, repeated separators folded, a trailing separator kept; "." for "".
std::string normalize(std::string_view path);
// The non-empty parts joined with "/" and normalized; "." for none.
std::string join(std::span<const std::string> paths);
// The parts from the right until one is absolute, then `cwd` if none was; normalized and
// without a trailing separator.
std::string resolve(std::span<const std::string> paths, std::string_view cwd);
std::string dirname(std::string_view path);
// The last part, without `suffix` when it ends with it (and is more than it).
std::string basename(std::string_view path, std::string_view suffix = {});
// The last part's extension from its last ".", with the dot; "" for none.
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace zolva::framework::page_paths
