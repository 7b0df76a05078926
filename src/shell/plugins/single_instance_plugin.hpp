#pragma once
// One running copy per user: a later start hands its working directory and arguments
// to the first copy and ends with exit code 0 before any window exists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/plugin.hpp"

namespace zolva::shell {

class SingleInstancePlugin final : public framework::Plugin {
 public:
  using SecondStart = std::function<void(framework::App&, std::vector<std::string> arguments,
                                         std::string working_dir)>;
  using EndProcess = std::function<void(int exit_code)>;

  // `command_line` is this process's, program path first. `end_process` ends a later
  // start; it does not return in the program.
  SingleInstancePlugin(SecondStart second_start, std::vector<std::string> command_line,
                       EndProcess end_process);

  std::string_view name() const override { return "single-instance"; }
  base::Result<void> setup(framework::App& app) override;

 private:
  void hand_over(framework::App& app, const std::string& endpoint) const;

  SecondStart second_start_;
  std::vector<std::string> command_line_;
  EndProcess end_process_;
  std::unique_ptr<platform::InstanceClaim> claim_;
};

// The callback of the single-instance plug-in: the arguments are ignored; the main
// window comes forward.
void handle_second_instance(framework::App& app, std::vector<std::string> arguments,
                            std::string working_dir);

}  // namespace zolva::shell
