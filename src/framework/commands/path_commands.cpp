/*
 * Serves the path plugin. handle_command finds the member for a command name in a fixed table, and
 * each member reads its JSON arguments, calls the matching lexical function in page_paths and
 * answers with its string or boolean. Only resolve_directory and resolve look beyond their
 * arguments. The first maps a folder number to a folder for this platform and program identifier;
 * the second reads the process's current directory.
 */
#include "framework/commands/path_commands.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/commands/base_directories.hpp"
#include "framework/commands/command_table.hpp"
#include "framework/commands/page_paths.hpp"

namespace zolva::framework {

namespace {

using Answer = base::Result<nlohmann::ordered_json>;

// An empty array gives an empty list. A single non-string element fails the whole read, and that
// element is named in the mismatch.
base::Result<std::vector<std::string>> read_paths(const CommandArguments& arguments) {
  auto paths = ZOLVA_TRY(arguments.value("paths"));
  if (!paths->is_array()) {
    return std::unexpected(arguments.mismatch("paths", *paths, "a sequence of strings"));
  }
  std::vector<std::string> result;
  for (const auto& path : *paths) {
    if (!path.is_string()) return std::unexpected(arguments.mismatch("paths", path, "a string"));
    result.push_back(path.get<std::string>());
  }
  return result;
}

// A path under a known folder may not leave it.
base::Result<void> check_inside(const CommandArguments& arguments, std::string_view path) {
  if (page_paths::is_absolute(path)) {
    return std::unexpected(
        arguments.invalid("path", "an absolute path does not lie under the folder"));
  }
  // Each part between separators is tested, including the last, since end falls back to the size.
  // So "a/.." and "../a" are refused, "a/..b" and "./a" pass, and "" names the folder itself.
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find(page_paths::kSeparator, start), path.size());
    if (path.substr(start, end - start) == "..") {
      return std::unexpected(arguments.invalid(
          "path", "cannot traverse directory, rewrite the path without the use of `../`"));
    }
    start = end + 1;
  }
  return {};
}

// A missing or non-text "path" fails before operation runs; operation's result converts to the
// JSON answer.
template <class Operation>
Answer on_path(const CommandArguments& arguments, Operation operation) {
  auto path = ZOLVA_TRY(arguments.text("path"));
  return operation(path);
}

}  // namespace

CommandOutcome PathCommands::handle_command(App& app, std::string_view command,
                                            const Invoke& invoke) {
  static constexpr CommandEntry<PathCommands> kCommands[] = {
      {"resolve_directory", &PathCommands::resolve_directory},
      {"resolve", &PathCommands::resolve},
      {"join", &PathCommands::join},
      {"normalize", &PathCommands::normalize},
      {"dirname", &PathCommands::dirname},
      {"extname", &PathCommands::extname},
      {"basename", &PathCommands::basename},
      {"is_absolute", &PathCommands::is_absolute},
  };
  return run_command(*this, kCommands, app, command, invoke);
}

Answer PathCommands::resolve_directory(App& app, const Invoke&, const CommandArguments& arguments) {
  auto directory = ZOLVA_TRY(arguments.u32("directory"));
  // A number that base_directory_name has no name for is refused, and the message gives the
  // accepted range.
  if (base_directory_name(directory).empty()) {
    return std::unexpected(arguments.invalid(
        "directory", "invalid value: integer `" + std::to_string(directory) +
                         "`, expected a BaseDirectory from " + std::to_string(kFirstBaseDirectory) +
                         " to " + std::to_string(kLastBaseDirectory)));
  }
  auto path = ZOLVA_TRY(arguments.optional_text("path"));
  if (path) {
    // The subpath is checked before the folder is looked up, so a bad path fails first.
    ZOLVA_TRY(check_inside(arguments, *path));
  }
  auto folder =
      ZOLVA_TRY(base_directory(directory, app.platform(), app.config().record.identifier));
  // With no path, join skips the empty second part and the answer is the normalized folder.
  const std::string parts[] = {folder.string(), path.value_or("")};
  return page_paths::join(parts);
}

Answer PathCommands::resolve(App&, const Invoke&, const CommandArguments& arguments) {
  auto paths = ZOLVA_TRY(read_paths(arguments));
  std::error_code error;
  // The error_code overload does not throw; when the current directory cannot be read, relative
  // paths resolve against "/".
  const auto cwd = std::filesystem::current_path(error);
  return page_paths::resolve(paths, error ? "/" : cwd.string());
}

Answer PathCommands::join(App&, const Invoke&, const CommandArguments& arguments) {
  auto paths = ZOLVA_TRY(read_paths(arguments));
  return page_paths::join(paths);
}

Answer PathCommands::normalize(App&, const Invoke&, const CommandArguments& arguments) {
  return on_path(arguments, [](const std::string& path) { return page_paths::normalize(path); });
}

Answer PathCommands::dirname(App&, const Invoke&, const CommandArguments& arguments) {
  return on_path(arguments, [](const std::string& path) { return page_paths::dirname(path); });
}

Answer PathCommands::extname(App&, const Invoke&, const CommandArguments& arguments) {
  return on_path(arguments, [](const std::string& path) { return page_paths::extname(path); });
}

Answer PathCommands::basename(App&, const Invoke&, const CommandArguments& arguments) {
  // "ext" is read before "path", so its error is reported first; when "ext" is absent, nothing is
  // stripped.
  auto ext = ZOLVA_TRY(arguments.optional_text("ext"));
  return on_path(arguments, [&](const std::string& path) {
    return page_paths::basename(path, ext.value_or(""));
  });
}

Answer PathCommands::is_absolute(App&, const Invoke&, const CommandArguments& arguments) {
  return on_path(arguments, [](const std::string& path) { return page_paths::is_absolute(path); });
}

}  // namespace zolva::framework
