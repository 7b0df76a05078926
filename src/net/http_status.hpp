#pragma once
// HTTP status codes as people read them: "404 Not Found".
#include <optional>
#include <string>
#include <string_view>

namespace zolva::net {

// The registered reason phrase of `status` (RFC 9110 and its IANA registry), none for a
// code without one.
std::optional<std::string_view> reason_phrase(int status);

// A 2xx status: the request was taken as asked.
bool is_success(int status);

// "<code> <reason phrase>", or "<code> <unknown status code>" for an unregistered code.
std::string status_text(int status);

}  // namespace zolva::net
