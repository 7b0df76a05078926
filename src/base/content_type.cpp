/*
 * Picks a media type for a response from its leading bytes, falling back to the path's ending.
 * sniff_content_type walks kSignatures in order and requires both parts of an entry to match; only
 * when none matches does it try the HTML tag sniff. content_type skips sniffing for ".svg" paths
 * and ignores a "text/plain" result, so the ending table decides in those cases. All tables are
 * constexpr, and no function keeps any state.
 */
#include "base/content_type.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zolva::base {

namespace {

using namespace std::string_view_literals;

// Bytes expected at an offset from the start; an empty part matches anything.
struct Part {
  std::size_t offset = 0;
  std::string_view bytes;
};

// A format known by one or two fixed byte runs (e.g. "RIFF" at 0 and "WAVE" at 8).
struct Signature {
  std::string_view type;
  Part part;
  // Defaults to an empty part at offset 0, which has_part always accepts, so one-part signatures
  // pass this second check.
  Part also{};
};

constexpr std::string_view kFontWoff = "application/font-woff";

// First match wins, so the more specific of two overlapping entries comes first (EPUB
// before ZIP, Debian packages before other ar archives, AVIF before other ISO media).
constexpr auto kSignatures = std::to_array<Signature>({
    // Images.
    {"image/jpeg", {0, "\xFF\xD8\xFF"sv}},
    {"image/png", {0, "\x89PNG\r\n\x1A\n"sv}},
    {"image/gif", {0, "GIF87a"sv}},
    {"image/gif", {0, "GIF89a"sv}},
    {"image/webp", {0, "RIFF"sv}, {8, "WEBP"sv}},
    {"image/bmp", {0, "BM"sv}, {6, "\0\0\0\0"sv}},  // two reserved header words are zero
    {"image/vnd.microsoft.icon", {0, "\0\0\1\0"sv}},
    {"image/tiff", {0, "II*\0"sv}},
    {"image/tiff", {0, "MM\0*"sv}},
    {"image/avif", {4, "ftypavif"sv}},
    {"image/heic", {4, "ftypheic"sv}},
    {"image/vnd.adobe.photoshop", {0, "8BPS"sv}},
    // Audio and video.
    {"audio/mpeg", {0, "ID3"sv}},
    {"audio/mpeg", {0, "\xFF\xFB"sv}},
    {"audio/ogg", {0, "OggS"sv}},
    {"audio/x-flac", {0, "fLaC"sv}},
    {"audio/wav", {0, "RIFF"sv}, {8, "WAVE"sv}},
    {"video/x-msvideo", {0, "RIFF"sv}, {8, "AVI "sv}},
    {"audio/aiff", {0, "FORM"sv}, {8, "AIFF"sv}},
    {"audio/midi", {0, "MThd"sv}},
    {"audio/mp4", {4, "ftypM4A "sv}},
    {"video/quicktime", {4, "ftypqt  "sv}},
    {"video/mp4", {4, "ftyp"sv}},
    {"video/webm", {0, "\x1A\x45\xDF\xA3"sv}},
    {"video/x-flv", {0, "FLV\1"sv}},
    // Archives.
    {"application/epub+zip", {0, "PK\3\4"sv}, {30, "mimetypeapplication/epub+zip"sv}},
    {"application/zip", {0, "PK\3\4"sv}},
    {"application/zip", {0, "PK\5\6"sv}},  // an empty archive
    {"application/gzip", {0, "\x1F\x8B\x08"sv}},
    {"application/x-bzip2", {0, "BZh"sv}},
    {"application/x-xz",
     {0,
      "\xFD"
      "7zXZ\0"sv}},
    {"application/x-7z-compressed", {0, "7z\xBC\xAF\x27\x1C"sv}},
    {"application/vnd.rar", {0, "Rar!\x1A\x07"sv}},
    {"application/zstd", {0, "\x28\xB5\x2F\xFD"sv}},
    {"application/x-tar", {257, "ustar"sv}},
    {"application/vnd.debian.binary-package", {0, "!<arch>\ndebian-binary"sv}},
    {"application/x-archive", {0, "!<arch>\n"sv}},
    {"application/x-rpm", {0, "\xED\xAB\xEE\xDB"sv}},
    {"application/vnd.ms-cab-compressed", {0, "MSCF"sv}},
    // Documents.
    {"application/pdf", {0, "%PDF-"sv}},
    {"application/postscript", {0, "%!PS-Adobe-"sv}},
    {"application/rtf", {0, "{\\rtf"sv}},
    {"application/x-ole-storage", {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}},  // doc, xls, msi
    {"text/xml", {0, "<?xml"sv}},
    // Fonts.
    {kFontWoff, {0, "wOFF"sv}},
    {kFontWoff, {0, "wOF2"sv}},
    {"font/ttf", {0, "\0\1\0\0\0"sv}},
    {"font/otf", {0, "OTTO"sv}},
    {"font/collection", {0, "ttcf"sv}},
    // Executables.
    {"application/x-executable",
     {0,
      "\x7F"
      "ELF"sv}},
    {"application/vnd.microsoft.portable-executable", {0, "MZ"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCE"sv}},
    {"application/x-mach-binary", {0, "\xFE\xED\xFA\xCF"sv}},
    {"application/x-mach-binary", {0, "\xCE\xFA\xED\xFE"sv}},
    {"application/x-mach-binary", {0, "\xCF\xFA\xED\xFE"sv}},
    {"application/wasm", {0, "\0asm"sv}},
    // Text that says only that it is text.
    {"text/plain", {0, "\xEF\xBB\xBF"sv}},
    {"text/plain", {0, "\xFE\xFF"sv}},
    {"text/plain", {0, "\xFF\xFE"sv}},
});

// Openings that make a document HTML when followed by a space or ">" (upper case; the
// bytes are compared case-insensitively).
constexpr auto kHtmlOpenings = std::to_array<std::string_view>({
    "<!DOCTYPE HTML",
    "<HTML",
    "<HEAD",
    "<SCRIPT",
    "<IFRAME",
    "<H1",
    "<DIV",
    "<FONT",
    "<TABLE",
    "<A",
    "<STYLE",
    "<TITLE",
    "<B",
    "<BODY",
    "<BR",
    "<P",
    "<!--",
});

// A path ending and its media type; the ending is compared exactly, case included.
struct Ending {
  std::string_view ending;
  std::string_view type;
};

constexpr auto kEndings = std::to_array<Ending>({
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
});

// Used whenever the ending is not found in kEndings.
constexpr std::string_view kUnknownEnding = "text/html";

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  // Views the same bytes as chars without copying them, so the view lives only as long as `bytes`.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool has_part(std::string_view text, const Part& part) {
  // The size test runs first, so substr never gets a start past the end; the tar entry at offset
  // 257, for example, needs at least 262 bytes.
  return text.size() >= part.offset + part.bytes.size() &&
         text.substr(part.offset, part.bytes.size()) == part.bytes;
}

constexpr char ascii_upper(char c) {
  // Only ASCII letters change; bytes above 0x7F stay as they are and never equal a letter of an
  // opening.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

constexpr bool is_sniff_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool opens_with(std::string_view text, std::string_view opening) {
  // Only the input side is projected to upper case, which is why the openings are written in upper
  // case. A byte must follow the opening: "<Html lang" and "<html>" match, "<htmlx" does not, and
  // "<html" at the very end of the input does not.
  return text.size() > opening.size() &&
         std::ranges::equal(text.substr(0, opening.size()), opening, {}, ascii_upper) &&
         (text[opening.size()] == ' ' || text[opening.size()] == '>');
}

bool looks_like_html(std::string_view text) {
  // Leading whitespace is skipped; input that is all whitespace leaves `rest` empty, and nothing
  // matches it.
  const auto start = std::ranges::find_if_not(text, is_sniff_space);
  const std::string_view rest(start, text.end());
  return std::ranges::any_of(kHtmlOpenings,
                             [&](std::string_view o) { return opens_with(rest, o); });
}

std::string_view type_of_ending(std::string_view path) {
  const auto dot = path.rfind('.');
  // For "app.min.js" the ending is "js", and "Makefile" is compared whole; "a.JS" finds no entry
  // and gets text/html.
  const auto ending = dot == std::string_view::npos ? path : path.substr(dot + 1);
  const auto hit = std::ranges::find(kEndings, ending, &Ending::ending);
  return hit == kEndings.end() ? kUnknownEnding : hit->type;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const std::uint8_t> bytes) {
  const auto text = as_text(bytes);
  // Order decides overlaps: a RIFF file with "WAVE" at offset 8 skips the webp entry, which needs
  // "WEBP" there, and reaches audio/wav.
  for (const auto& signature : kSignatures) {
    if (has_part(text, signature.part) && has_part(text, signature.also)) return signature.type;
  }
  // HTML is tried only after every signature, so a byte-order mark before a tag gives text/plain.
  if (looks_like_html(text)) return "text/html";
  return std::nullopt;
}

std::string_view content_type(std::span<const std::uint8_t> bytes, std::string_view path) {
  // The test is case-sensitive: "a.SVG" is still sniffed.
  if (!path.ends_with(".svg")) {
    const auto sniffed = sniff_content_type(bytes);
    // A text/plain result only reports a byte-order mark, so the ending decides instead:
    // "notes.csv" starting with a UTF-8 mark gives text/csv.
    if (sniffed && *sniffed != "text/plain") return *sniffed;
  }
  return type_of_ending(path);
}

}  // namespace zolva::base
