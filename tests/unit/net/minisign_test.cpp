/*
 * Exercises verify_minisign, which takes the data, the signature file and the public key file,
 * each file given as Base64 of its text. It returns the trusted comment on success, or an error
 * whose text the tests compare exactly. Real keys and signatures come from the test::MinisignKey
 * helper, made once per suite in temporary folders, with a second key for the wrong-key case. The
 * tests edit single lines of genuine files, split with lines_of and rebuilt with joined. This
 * shows which flaws are refused with which message, and which variations of layout are still
 * accepted.
 */
#include "net/minisign.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../support/minisign_key.hpp"
#include "../../support/temp_folder.hpp"
#include "base/base64.hpp"

namespace zolva::net {
namespace {

using base::base64_decode;
using base::base64_encode;
using test::base64_of;
using test::SignatureForm;

// Copies the characters byte for byte, so the test data can be written as text.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

// Splits a key or signature file's text into its lines (without line feeds).
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line feed in the last place ends the loop without an extra empty line: "a\nb\n" gives {"a",
  // "b"}, while "a\n\nb" keeps the empty middle line.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    // When no line feed is left, find returns npos, substr takes the rest and start jumps to the
    // end.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Puts the ending after every line, the last one included, so joined(lines_of(t)) gives back t
// whenever t ended in a line feed.
std::string joined(const std::vector<std::string>& lines, std::string_view ending = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(ending);
  return text;
}

// The folders and keys are made once in SetUpTestSuite and shared by every test of the suite, so
// no test should change them; each key is given its own folder's path.
class MinisignTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder();
    other_folder_ = new test::TempFolder();
    key_ = new test::MinisignKey(folder_->path());
    other_key_ = new test::MinisignKey(other_folder_->path());
  }
  // The keys are deleted before the folders whose paths they were given.
  static void TearDownTestSuite() {
    delete key_;
    delete other_key_;
    delete folder_;
    delete other_folder_;
  }

  static inline test::TempFolder* folder_ = nullptr;
  static inline test::TempFolder* other_folder_ = nullptr;
  static inline test::MinisignKey* key_ = nullptr;
  static inline test::MinisignKey* other_key_ = nullptr;

  // A per-test constant; tests that need altered bytes take a copy, as RefusesWhatDoesNotHold
  // does.
  const std::vector<std::uint8_t> package_ = bytes_of("MZ the package bytes\n");
};

TEST_F(MinisignTest, RealSignaturesVerifyAndYieldTheTrustedComment) {
  struct Case {
    SignatureForm form;
    std::optional<std::string> comment;
  };
  // Both signature forms must verify, and the trusted comment must come back unchanged even with
  // tabs and non-ASCII text in it.
  const Case cases[] = {
      {SignatureForm::prehashed, "version:1.2.0"},
      {SignatureForm::legacy, "version:1.2.0"},
      {SignatureForm::prehashed, "timestamp:1\tfile:zolva.exe\tversion:2.0.0-rc.1"},
      {SignatureForm::prehashed, "ünicode comment"},
  };
  for (const Case& c : cases) {
    auto comment = verify_minisign(package_, key_->sign(package_, c.comment, c.form),
                                   key_->public_key_base64());
    // Every case sets a comment, so c.comment holds a value here.
    ASSERT_TRUE(comment.has_value()) << *c.comment << ": " << comment.error().text;
    EXPECT_EQ(*comment, *c.comment);
  }
  // minisign's own default comment passes through unchanged.
  auto comment =
      verify_minisign(package_, key_->sign(package_, std::nullopt), key_->public_key_base64());
  ASSERT_TRUE(comment.has_value()) << comment.error().text;
  EXPECT_TRUE(comment->starts_with("timestamp:")) << *comment;
}

TEST_F(MinisignTest, EmptyDataVerifies) {
  const std::vector<std::uint8_t> empty;
  for (SignatureForm form : {SignatureForm::prehashed, SignatureForm::legacy}) {
    // Empty input must still verify in both forms; the result is tested through its conversion to
    // bool.
    EXPECT_TRUE(verify_minisign(empty, key_->sign(empty, "c", form), key_->public_key_base64()));
  }
}

TEST_F(MinisignTest, RefusesWhatDoesNotHold) {
  const std::string good_text = key_->sign_text(package_, "version:1.2.0");
  std::vector<std::string> forged_comment = lines_of(good_text);
  // Index 2 of the split signature file is the trusted comment line; changing its text alone must
  // make verification fail.
  forged_comment[2] = "trusted comment: version:9.9.9";
  std::vector<std::uint8_t> tampered = package_;
  // Flips the lowest bit of the fourth byte, so the data differs from what was signed by exactly
  // one bit.
  tampered[3] ^= 0x01;
  const std::vector<std::uint8_t> longer = bytes_of("MZ the package bytes\n\n");

  struct Case {
    std::string name;
    std::vector<std::uint8_t> data;
    std::string signature;
    std::string key;
    std::string error;
  };
  // Content mismatches of every kind share this one text; only a key mismatch gets its own
  // message.
  const std::string kFailed = "The signature verification failed";
  const Case cases[] = {
      {"one bit changed", tampered, base64_of(good_text), key_->public_key_base64(), kFailed},
      {"a byte added", longer, base64_of(good_text), key_->public_key_base64(), kFailed},
      {"legacy, one bit changed", tampered, key_->sign(package_, "c", SignatureForm::legacy),
       key_->public_key_base64(), kFailed},
      {"trusted comment changed", package_, base64_of(joined(forged_comment)),
       key_->public_key_base64(), kFailed},
      {"another key", package_, other_key_->sign(package_, "c"), key_->public_key_base64(),
       "The signature was created with a different key than the one provided"},
  };
  for (const Case& c : cases) {
    auto result = verify_minisign(c.data, c.signature, c.key);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().text, c.error) << c.name;
  }
}

TEST_F(MinisignTest, ReadsTheFilesLeniently) {
  const std::string signature_text = key_->sign_text(package_, "version:1.2.0");
  // Index 0 of key.pub is the comment line and index 1 is the Base64 key record.
  std::vector<std::string> key_lines = lines_of(test::read_text_file(folder_->path() / "key.pub"));
  // The key tag's second letter may be upper case; the tag takes no part in the check.
  auto key_record = base64_decode(key_lines[1]);
  ASSERT_TRUE(key_record.has_value());
  (*key_record)[1] = 'D';
  std::vector<std::string> upper_tag_key = key_lines;
  upper_tag_key[1] = base64_encode(*key_record);
  std::vector<std::string> other_comment_key = key_lines;
  other_comment_key[0] = "any comment at all";

  struct Case {
    std::string name;
    std::string signature_text;
    std::string key_text;
  };
  const Case cases[] = {
      {"CR LF line ends", joined(lines_of(signature_text), "\r\n"), joined(key_lines, "\r\n")},
      {"no final line feed", signature_text.substr(0, signature_text.size() - 1),
       joined(key_lines).substr(0, joined(key_lines).size() - 1)},
      {"key tag ED", signature_text, joined(upper_tag_key)},
      {"other key comment", signature_text, joined(other_comment_key)},
  };
  for (const Case& c : cases) {
    auto result = verify_minisign(package_, base64_of(c.signature_text), base64_of(c.key_text));
    EXPECT_TRUE(result.has_value()) << c.name << ": " << (result ? "" : result.error().text);
  }
}

TEST_F(MinisignTest, MalformedInputsGetTheirTexts) {
  const std::string key = key_->public_key_base64();
  const std::string signature = key_->sign(package_, "version:1.2.0");
  const std::vector<std::string> key_lines =
      lines_of(test::read_text_file(folder_->path() / "key.pub"));
  const std::vector<std::string> signature_lines =
      lines_of(key_->sign_text(package_, "version:1.2.0"));
  // Replaces one line of the genuine key file and returns the whole file as outer Base64;
  // signature_with does the same for the signature file.
  const auto key_with = [&](std::size_t index, std::string line) {
    std::vector<std::string> lines = key_lines;
    lines[index] = std::move(line);
    return base64_of(joined(lines));
  };
  const auto signature_with = [&](std::size_t index, std::string line) {
    std::vector<std::string> lines = signature_lines;
    lines[index] = std::move(line);
    return base64_of(joined(lines));
  };
  // Overwrites the first two bytes of the decoded signature record, its algorithm tag, and
  // re-encodes only that line.
  const auto record_with_tag = [&](std::string_view tag) {
    auto record = base64_decode(signature_lines[1]).value();
    record[0] = static_cast<std::uint8_t>(tag[0]);
    record[1] = static_cast<std::uint8_t>(tag[1]);
    return base64_encode(record);
  };
  // Used for both the signature and the key, so the outer Base64 decodes and the failure comes
  // from the UTF-8 check.
  const std::string not_utf8 = base64_encode(std::vector<std::uint8_t>{0x75, 0xFF, 0xFE, 0x0A});
  const std::string kInvalid = "Invalid encoding in minisign data";
  const std::string kUnsupported =
      "This signature algorithm is not supported by this implementation";

  struct Case {
    std::string name;
    std::string signature;
    std::string key;
    std::string error;
  };
  // In the outer Base64 cases, 33 and 42 are the codes of "!" and "*", at offsets 0 and 10. Five
  // symbols make no whole group. "QR==" fails on its last symbol because "R" (82, value 17) has
  // low bits set that a single decoded byte cannot hold.
  const Case cases[] = {
      // The outer Base64, for either text.
      {"signature symbol", "!" + signature, key, "Invalid symbol 33, offset 0."},
      {"key symbol", signature, key.substr(0, 10) + "*" + key.substr(11),
       "Invalid symbol 42, offset 10."},
      {"signature length", signature.substr(0, 5), key, "Invalid input length: 5"},
      {"key padding", signature, key + "=", "Invalid padding"},
      {"signature last symbol", "QR==", key, "Invalid last symbol 82, offset 1."},
      // Decoded bytes that are not UTF-8; the text names whichever Base64 was given.
      {"signature not UTF-8", not_utf8, key,
       "The signature " + not_utf8 +
           " could not be decoded, please check if it is a valid base64 string. The signature "
           "must be the contents of the `.sig` file generated by minisign, as a string."},
      {"key not UTF-8", signature, not_utf8,
       "The signature " + not_utf8 +
           " could not be decoded, please check if it is a valid base64 string. The signature "
           "must be the contents of the `.sig` file generated by minisign, as a string."},
      // The key file.
      {"key of one line", signature, base64_of(key_lines[0] + "\n"), kInvalid},
      {"empty key", signature, "", kInvalid},
      {"key line not Base64", signature, key_with(1, "RWQ#"), kInvalid},
      {"key record too short", signature, key_with(1, key_lines[1].substr(0, 52)), kInvalid},
      {"key record too long", signature, key_with(1, key_lines[1] + "AAAA"), kInvalid},
      {"key tag", signature, key_with(1, "RX" + key_lines[1].substr(2)), kInvalid},
      // The signature file.
      {"signature of three lines",
       base64_of(joined({signature_lines.begin(), signature_lines.begin() + 3})), key, kInvalid},
      {"no trusted comment prefix", signature_with(2, "trusted: version:1.2.0"), key, kInvalid},
      {"record not Base64", signature_with(1, "RUQ?"), key, kInvalid},
      {"record too short", signature_with(1, signature_lines[1].substr(0, 96)), key, kInvalid},
      {"global signature too short", signature_with(3, signature_lines[3].substr(0, 84)), key,
       kInvalid},
      {"empty global signature", signature_with(3, ""), key, kInvalid},
      {"tag Xy", signature_with(1, record_with_tag("Xy")), key, kUnsupported},
      {"tag ed", signature_with(1, record_with_tag("ed")), key, kUnsupported},
      // A malformed record wins over an unknown tag.
      {"tag and global signature",
       [&] {
         std::vector<std::string> lines = signature_lines;
         lines[1] = record_with_tag("Xy");
         // "AAAA" decodes to three bytes, far shorter than a global signature, so the record is
         // malformed as well as carrying an unknown tag.
         lines[3] = "AAAA";
         return base64_of(joined(lines));
       }(),
       key, kInvalid},
  };
  // An unknown tag on the key counts as invalid encoding, while an unknown tag on the signature
  // record is reported as unsupported; both "Xy" and the lower-case "ed" are unknown there.
  for (const Case& c : cases) {
    auto result = verify_minisign(package_, c.signature, c.key);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().text, c.error) << c.name;
  }
}

}  // namespace
}  // namespace zolva::net
