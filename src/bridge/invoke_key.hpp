#pragma once
#include <string>

namespace zolva::bridge {

// A fresh per-run key: 20 Z85 characters from 16 random bytes. It proves that a
// page command comes from a document the bridge was injected into.
std::string make_invoke_key();

}  // namespace zolva::bridge
