/*
 * Checks the typed readers of command arguments. Each reader reads one key from a JSON object and
 * returns either the value or an error whose text starts with the key and the command. The
 * rejection cases cover missing keys, wrong JSON types and numbers outside the target range. The
 * success test reads each kind once, and treats a null optional value the same as an absent one.
 */
#include "framework/commands/command_arguments.hpp"

#include <gtest/gtest.h>

namespace zolva::framework {
namespace {

using nlohmann::json;

// Turns a result into its error text, or into a marker text when it holds a value. A reader that
// wrongly succeeds then shows up as a mismatch instead of failing on error().
template <class T>
std::string error_text(const base::Result<T>& result) {
  return result ? "(no error)" : result.error().text;
}

// Every reader rejects in the same form, naming the key, the command and the mismatch.
TEST(CommandArguments, RejectionsNameTheKeyTheCommandAndWhatWasWrong) {
  using Read = std::string (*)(const CommandArguments&);
  // Captureless lambdas convert to the plain function pointer Read. This lets one table mix
  // readers whose result types differ.
  const Read text = [](const CommandArguments& a) { return error_text(a.text("k")); };
  const Read flag = [](const CommandArguments& a) { return error_text(a.flag("k")); };
  const Read u32 = [](const CommandArguments& a) { return error_text(a.u32("k")); };
  const Read bytes = [](const CommandArguments& a) { return error_text(a.bytes("k")); };
  const Read channel = [](const CommandArguments& a) { return error_text(a.channel("k")); };
  // Every expected error is this prefix followed by the case's own text. An argument list that is
  // not an object is reported as the key missing, just as an absent key is.
  const std::string prefix = "invalid args `k` for command `cmd`: ";
  const struct {
    const char* what;
    Read read;
    json arguments;
    std::string error;
  } cases[] = {
      {"missing", text, json::object(), "command cmd missing required key k"},
      {"not an object", text, json::array(), "command cmd missing required key k"},
      {"number for text", text, {{"k", 5}}, "invalid type: integer `5`, expected a string"},
      {"null for text", text, {{"k", nullptr}}, "invalid type: null, expected a string"},
      {"text for flag", flag, {{"k", "yes"}}, "invalid type: string \"yes\", expected a boolean"},
      {"negative u32", u32, {{"k", -1}}, "invalid value: integer `-1`, expected u32"},
      {"huge u32", u32, {{"k", 4294967296}}, "invalid value: integer `4294967296`, expected u32"},
      {"fraction u32", u32, {{"k", 1.5}}, "invalid type: floating point `1.5`, expected u32"},
      {"map for u32", u32, {{"k", json::object()}}, "invalid type: map, expected u32"},
      {"text for bytes",
       bytes,
       {{"k", "abc"}},
       "invalid type: string \"abc\", expected a sequence of bytes"},
      {"byte too big", bytes, {{"k", {1, 256}}}, "invalid value: integer `256`, expected u8"},
      {"bool in bytes", bytes, {{"k", {true}}}, "invalid type: boolean `true`, expected u8"},
      {"plain text for channel",
       channel,
       {{"k", "7"}},
       "invalid type: string \"7\", expected a channel"},
      {"channel id not a number",
       channel,
       {{"k", "__CHANNEL__:x"}},
       "invalid type: string \"__CHANNEL__:x\", expected a channel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.read(CommandArguments("cmd", c.arguments)), prefix + c.error) << c.what;
  }
}

TEST(CommandArguments, ReadsWhatFits) {
  // 4294967295 is the largest u32 and must be read, while 4294967296 was refused above. The text
  // "__CHANNEL__:42" reads as channel 42, and -2.5 shows that number accepts fractions and signs.
  const json arguments{{"t", "ë"},          {"b", false},        {"n", 4294967295u},
                       {"f", -2.5},         {"bytes", {0, 255}}, {"c", "__CHANNEL__:42"},
                       {"nothing", nullptr}};
  const CommandArguments read("cmd", arguments);
  EXPECT_EQ(read.text("t").value(), "ë");
  EXPECT_FALSE(read.flag("b").value());
  EXPECT_EQ(read.u32("n").value(), 4294967295u);
  EXPECT_EQ(read.number("f").value(), -2.5);
  EXPECT_EQ(read.bytes("bytes").value(), (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(read.channel("c").value(), 42u);
  // Missing and null optional values are the same: not given.
  EXPECT_EQ(read.optional_value("nothing"), nullptr);
  EXPECT_EQ(read.optional_value("absent"), nullptr);
  EXPECT_EQ(read.optional_text("absent").value(), std::nullopt);
  EXPECT_EQ(read.optional_text("t").value(), "ë");
}

}  // namespace
}  // namespace zolva::framework
