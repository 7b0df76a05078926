/*
 * Checks `content_type`, which picks a media type from a file's leading bytes and its path. A
 * matching signature wins over the path's ending, but a path ending in ".svg" skips the
 * signatures. Without a signature, the part after the last "." decides, and text/html is the
 * fallback. `sniff_content_type` is also called alone, to show that a byte-order mark sniffs as
 * text/plain yet still leaves the decision to the ending.
 */
#include "base/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolva::base {
namespace {

using namespace std::string_view_literals;

// Views the characters of `text` as bytes without copying them. The view stays valid only as long
// as the text's storage does, which is the whole test here.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One expectation: the leading bytes, the path they were served under, and the media type both
// together must give.
struct Case {
  std::string_view bytes;
  std::string_view path;
  std::string_view type;
};

// On a mismatch, prints the path and the bytes, so that a failing row can be found among many.
void expect_types(std::span<const Case> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(content_type(bytes(c.bytes), c.path), c.type) << c.path << ": " << c.bytes;
  }
}

TEST(ContentType, SignatureDecidesWhateverTheEnding) {
  // Puts "ustar" at offset 257 behind zero bytes, where the tar signature is looked for. In the
  // epub case, 4 + 26 = 30, so "mimetype" starts at offset 30 and the media type follows it at
  // offset 38.
  const std::string tar = std::string(257, '\0') + "ustar\0" + "00";
  const std::string epub =
      std::string("PK\3\4") + std::string(26, 'x') + "mimetypeapplication/epub+zip";
  // Every path here contradicts its bytes, so each row passes only if the signature wins. RIFF
  // needs a known form type at offset 8, or it falls through to the ending; "ABCD" with ".js"
  // gives text/javascript. "BM" alone is not enough for a bitmap. The mp4 and avif rows are told
  // apart only by the brand after "ftyp" at offset 4.
  const Case cases[] = {
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "a.js", "image/png"},
      {"\xFF\xD8\xFF\xE0"sv, "a.txt", "image/jpeg"},
      {"GIF89a", "a.css", "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "sv, "a", "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "sv, "a", "audio/wav"},
      {"RIFF\x10\0\0\0ABCD"sv, "a.js", "text/javascript"},  // RIFF of no known kind
      {"BM\x36\0\0\0\0\0\0\0\x36"sv, "a", "image/bmp"},
      {"BMW drives", "a.txt", "text/plain"},  // "BM" alone is not a bitmap
      {"\0\0\1\0\1\0"sv, "favicon", "image/vnd.microsoft.icon"},
      {"\0\0\0\x1C"
       "ftypavif"sv,
       "a", "image/avif"},
      {"\0\0\0\x18"
       "ftypisom"sv,
       "a", "video/mp4"},
      {"ID3\4\0"sv, "a", "audio/mpeg"},
      {"OggS\0"sv, "a", "audio/ogg"},
      {"\x1A\x45\xDF\xA3"sv, "a", "video/webm"},
      {epub, "a.bin", "application/epub+zip"},
      {"PK\3\4\x14\0"sv, "a.bin", "application/zip"},
      {"\x1F\x8B\x08\0"sv, "a", "application/gzip"},
      {"\xFD"
       "7zXZ\0\0"sv,
       "a", "application/x-xz"},
      {tar, "a", "application/x-tar"},
      {"%PDF-1.7", "a.html", "application/pdf"},
      {"{\\rtf1\\ansi", "a", "application/rtf"},
      {"<?xml version=\"1.0\"?>", "a", "text/xml"},
      {"wOFF\0\1\0\0"sv, "a.woff", "application/font-woff"},
      {"wOF2\0\1\0\0"sv, "/fonts/plus-jakarta-sans-500.woff2", "application/font-woff"},
      {"\0\1\0\0\0\x10"sv, "a", "font/ttf"},
      {"OTTO\0"sv, "a", "font/otf"},
      {"\x7F"
       "ELF\2\1"sv,
       "a", "application/x-executable"},
      {"MZ\x90\0"sv, "setup.exe", "application/vnd.microsoft.portable-executable"},
      {"\0asm\1\0\0\0"sv, "a", "application/wasm"},
  };
  expect_types(cases);
}

// After leading space, tab, CR, LF or form feed, one of the listed tag openings, in any case, must
// be followed at once by a space or ">". "<html\n>" and "<html" with nothing after it fail that
// test, as does "<!---->", where "-" follows "<!--". Those rows fall back to the ".css" ending.
TEST(ContentType, HtmlByItsFirstTagAfterWhiteSpace) {
  const Case cases[] = {
      {"<!DOCTYPE html>\n<html lang=\"sq\">", "index.html", "text/html"},
      {"<!doctype HTML>", "a.js", "text/html"},
      {" \t\r\n\f<html>", "a.json", "text/html"},
      {"<HEAD>", "a.txt", "text/html"},
      {"<script src=x>", "a.css", "text/html"},
      {"<iframe>", "a.css", "text/html"},
      {"<h1>Zolva</h1>", "a.css", "text/html"},
      {"<div class=a>", "a.css", "text/html"},
      {"<font>", "a.css", "text/html"},
      {"<table>", "a.css", "text/html"},
      {"<a href=x>", "a.css", "text/html"},
      {"<style>", "a.css", "text/html"},
      {"<title>", "a.css", "text/html"},
      {"<b>bold</b>", "a.css", "text/html"},
      {"<body>", "a.css", "text/html"},
      {"<br>", "a.css", "text/html"},
      {"<p>", "a.css", "text/html"},
      {"<!-- comment -->", "a.css", "text/html"},
      // The tag must end right after its name.
      {"<abbr>", "a.css", "text/css"},
      {"<h2>", "a.css", "text/css"},
      {"<pre>", "a.css", "text/css"},
      {"<html", "a.css", "text/css"},  // nothing after the name
      {"<html\n>", "a.css", "text/css"},
      {"<!---->", "a.css", "text/css"},
      {"x<html>", "a.css", "text/css"},   // only white space may come first
      {"\v<html>", "a.css", "text/css"},  // vertical tab is not sniffing white space
  };
  expect_types(cases);
}

// A ".svg" ending beats even a PNG signature. "logo.svg.xml" is decided by its last ".", so it is
// sniffed as XML.
TEST(ContentType, SvgPathSkipsTheSignatures) {
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><svg/>", "logo.svg", "image/svg+xml"},
      {"<html>", "icons/logo.svg", "image/svg+xml"},
      {"\x89PNG\r\n\x1A\n"sv, "logo.svg", "image/svg+xml"},
      {"<?xml version=\"1.0\"?><svg/>", "logo.svg.xml", "text/xml"},
  };
  expect_types(cases);
}

// A UTF-16 byte-order mark with the path "notes", which has no known ending, lands on the
// text/html fallback.
TEST(ContentType, PlainTextSignatureLeavesItToTheEnding) {
  const auto utf8_bom = "\xEF\xBB\xBFwindow.x = 1;"sv;
  EXPECT_EQ(sniff_content_type(bytes(utf8_bom)), "text/plain");
  const Case cases[] = {
      {utf8_bom, "config.js", "text/javascript"},
      {"\xFF\xFEx\0"sv, "notes.csv", "text/csv"},
      {"\xFE\xFF\0x"sv, "notes", "text/html"},
  };
  expect_types(cases);
}

// The ending is matched exactly, so "A.JS" gives text/html. "archive.tar.gz" gives "gz" and
// "b.js.map" gives "map", neither of which is known. "dir.js/page" ends in "js/page", and a path
// with no "." is compared whole, so "js" still matches. "\x89PN" is shorter than the PNG
// signature, so ".css" decides.
TEST(ContentType, EndingDecidesWhenNoSignatureMatches) {
  const Case cases[] = {
      {"x", "config.js", "text/javascript"},
      {"x", "a.mjs", "text/javascript"},
      {"x", "a.css", "text/css"},
      {"x", "a.less", "text/css"},
      {"x", "a.sass", "text/css"},
      {"x", "a.styl", "text/css"},
      {"x", "a.csv", "text/csv"},
      {"x", "a.html", "text/html"},
      {"x", "favicon.ico", "image/vnd.microsoft.icon"},
      {"x", "a.json", "application/json"},
      {"x", "a.jsonld", "application/ld+json"},
      {"x", "a.mp4", "video/mp4"},
      {"x", "a.bin", "application/octet-stream"},
      {"x", "a.rtf", "application/rtf"},
      {"x", "a.svg", "image/svg+xml"},
      {"x", "a.txt", "text/plain"},
      {"", "a.txt", "text/plain"},
      // The last "." decides, compared exactly; anything else is HTML.
      {"x", "archive.tar.gz", "text/html"},
      {"x", "b.js.map", "text/html"},
      {"x", "A.JS", "text/html"},
      {"x", "js", "text/javascript"},  // no "." at all: the whole path
      {"x", "kycu", "text/html"},
      {"x", "dir.js/page", "text/html"},
      {"x", "", "text/html"},
      {"\x89PN"sv, "a.css", "text/css"},  // too short for its signature
  };
  expect_types(cases);
}

}  // namespace
}  // namespace zolva::base
