#pragma once
// What the update commands get from their caller in tests: settings pointing at the test
// server, the program's identity, and platform hooks that record instead of acting.
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/update/updater.hpp"
#include "update_test_server.hpp"

namespace zolva::test {

// What the platform was asked to do, in order.
struct PlatformRecord {
  std::vector<std::string> events;  // "pre_exit", "start", "restore", "exit <code>"
  std::string program;
  std::string parameters;
  int start_result = 42;  // what the fake start answers; above 32 means it runs
};

inline nlohmann::ordered_json updater_settings(std::vector<std::string> endpoints,
                                               const std::string& pubkey) {
  nlohmann::ordered_json settings;
  settings["endpoints"] = endpoints;
  settings["pubkey"] = pubkey;
  settings["windows"]["installMode"] = "passive";
  return settings;
}

inline shell::UpdaterContext updater_context(PlatformRecord& record,
                                             const UpdateTestServer& server) {
  shell::UpdaterContext context;
  context.app_name = "Zolva";
  context.current_version = base::parse_version("1.0.1").value();
  context.os_name = "linux";
  context.arch = "x86_64";
  context.installer_kind = shell::InstallerKind::nsis;
  context.process_args = {"/opt/zolva/zolva"};
  context.trusted_ca_file = server.ca_file();
  context.hooks.pre_exit = [&record] {
    record.events.push_back("pre_exit");
    return true;
  };
  context.hooks.restore = [&record] { record.events.push_back("restore"); };
  context.hooks.start_installer = [&record](const std::string& program,
                                            const std::string& parameters) {
    record.events.push_back("start");
    record.program = program;
    record.parameters = parameters;
    return record.start_result;
  };
  context.hooks.exit_process = [&record](int code) {
    record.events.push_back("exit " + std::to_string(code));
  };
  return context;
}

// Points TMPDIR at a folder of the test's own for as long as it lives.
class ScopedTemporaryFolder {
 public:
  ScopedTemporaryFolder() { setenv("TMPDIR", folder_.path().c_str(), 1); }
  ~ScopedTemporaryFolder() { unsetenv("TMPDIR"); }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

}  // namespace zolva::test
