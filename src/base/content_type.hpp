#pragma once
// The media type a response is served with, chosen from its bytes and the path asked for.
// Pure functions; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zolva::base {

// The media type named by the first file signature the leading bytes match: images,
// audio and video, archives, documents, fonts, executables, text byte-order marks
// ("text/plain") and HTML by its first tag. None when no signature matches.
std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes);

// The signature's type unless it is "text/plain" or the path ends in ".svg" (SVG is XML
// and would sniff as such); otherwise the type of the path's ending, the text after its
// last "." (the whole path when it has none), compared exactly; "text/html" when unknown.
std::string_view content_type(std::span<const std::uint8_t> bytes, std::string_view path);

}  // namespace zolva::base
