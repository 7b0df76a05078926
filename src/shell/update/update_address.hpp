#pragma once
// The feed address with its variables filled in. Safe on any thread.
#include <string>
#include <string_view>

#include "shell/update/updater.hpp"

namespace zolva::shell {

// Replaces, everywhere and in this order, "%7B%7Bcurrent_version%7D%7D",
// "%7B%7Btarget%7D%7D", "%7B%7Barch%7D%7D", "%7B%7Bbundle_type%7D%7D" (the forms a URL
// parser leaves of braces in a path) and then "{{current_version}}", "{{target}}",
// "{{arch}}", "{{bundle_type}}". Values: the current version percent-encoded (bytes below
// 0x20, 0x7F, "+" and bytes from 0x80 as "%XX"), the operating-system name, the processor
// name, and the installer name ("unknown" when the build names none).
std::string feed_address(std::string_view address, const Updater& updater);

}  // namespace zolva::shell
