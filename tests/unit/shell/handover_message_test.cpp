/*
 * Tests turning a working directory and an argument list into one string and back. encode_handover
 * writes the directory followed by each argument after a NUL. decode_handover reads kind 1543 as
 * NUL-separated, reads kind 1542 as bar-separated text that ends at its first NUL, and returns
 * nullopt for any other kind.
 */
#include "shell/handover_message.hpp"

#include <gtest/gtest.h>

namespace zolva::shell {
namespace {

using namespace std::string_literals;

const std::string kEmoji = "\xF0\x9F\xA6\xB7";  // U+1F9B7, outside the BMP
const std::string kReplacement = "\xEF\xBF\xBD";

// Bytes that are not valid UTF-8 become the replacement character: a lone 0xFF gives one, and the
// three bytes after "x" give one each.
TEST(HandoverMessage, EncodesDirectoryThenNulAndEachArgument) {
  const struct {
    std::string working_dir;
    std::vector<std::string> args;
    std::string data;
  } cases[] = {
      {"/home/ana", {"/usr/bin/zolva"}, "/home/ana\0/usr/bin/zolva"s},
      {"/home/ana", {"zolva", "--x", ""}, "/home/ana\0zolva\0--x\0"s},
      {"", {"zolva"}, "\0zolva"s},
      {"/home/ana", {}, "/home/ana"},
      {"/d/" + kEmoji, {"a|b"}, "/d/" + kEmoji + "\0a|b"s},
      {"/d/\xFF",
       {"x\xED\xA0\x80"},
       "/d/" + kReplacement + "\0x"s + kReplacement + kReplacement + kReplacement},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_handover(c.working_dir, c.args), c.data);
}

// Kind 1543 keeps empty pieces and treats "|" as text. Kind 1542 splits on "|" and ignores
// everything from the first NUL on, so data starting with a NUL gives an empty directory and no
// arguments. A truncated sequence gives a single replacement.
TEST(HandoverMessage, DecodesBothKinds) {
  const struct {
    std::uint32_t kind;
    std::string data;
    Handover handover;
  } cases[] = {
      {1543, "/home/ana\0/usr/bin/zolva\0--x"s, {"/home/ana", {"/usr/bin/zolva", "--x"}}},
      {1543, "/home/ana", {"/home/ana", {}}},
      {1543, "", {"", {}}},
      {1543, "\0zolva"s, {"", {"zolva"}}},
      {1543, "/d\0zolva\0"s, {"/d", {"zolva", ""}}},      // trailing separator
      {1543, "/d\0\0\0"s, {"/d", {"", "", ""}}},          // empty pieces kept
      {1543, "/d\0a|b"s, {"/d", {"a|b"}}},                // "|" is plain text here
      {1542, "/d|a|b\0more|bytes"s, {"/d", {"a", "b"}}},  // ends at the first NUL
      {1542, "/d|a|b", {"/d", {"a", "b"}}},
      {1542, "/d|", {"/d", {""}}},
      {1542, "||", {"", {"", ""}}},
      {1542, "\0/d|a"s, {"", {}}},
      {1543, "/d/" + kEmoji + "\0"s + kEmoji, {"/d/" + kEmoji, {kEmoji}}},
      {1543, "/d/\xFF\0\xE2\x82"s, {"/d/" + kReplacement, {kReplacement}}},
      {1542, "\xC3|\xC3\xAB", {kReplacement, {"\xC3\xAB"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_handover(c.kind, c.data), c.handover) << c.data;
}

TEST(HandoverMessage, RoundTrips) {
  const Handover handover{"C:/Përdoruesit/" + kEmoji, {"zolva.exe", "", "a|b", "--"}};
  // Decoding what was encoded with kHandoverKind returns the same directory and arguments, empty
  // and "|"-holding ones included.
  EXPECT_EQ(decode_handover(kHandoverKind, encode_handover(handover.working_dir, handover.args)),
            handover);
}

TEST(HandoverMessage, OtherKindsHaveNoEffect) {
  for (const std::uint32_t kind : {0u, 1541u, 1544u, 0xFFFFFFFFu}) {
    EXPECT_EQ(decode_handover(kind, "/d\0zolva"s), std::nullopt) << kind;
  }
}

}  // namespace
}  // namespace zolva::shell
