// Path handling for pages follows Node's path.posix; every expected value below is what
// Node 18 answers for the same input.
#include "framework/commands/page_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolva::framework::page_paths {
namespace {

// Normalize collapses repeated separators, drops . segments and cancels a name followed by ... An
// empty result becomes ., and a trailing separator is kept. A .. that cannot cancel stays in a
// relative path but vanishes at the root. Segments such as ... or ..a are ordinary names.
TEST(PagePaths, Normalize) {
  const struct {
    const char* path;
    const char* normalized;
  } cases[] = {
      {"", "."},
      {".", "."},
      {"..", ".."},
      {"/", "/"},
      {"//", "/"},
      {"///a//b", "/a/b"},
      {"a/b/../c", "a/c"},
      {"a/../..", ".."},
      {"../a/./b/", "../a/b/"},
      {"/../a", "/a"},
      {"/a/b/c/../../d", "/a/d"},
      {"a//b/", "a/b/"},
      {"./", "./"},
      {"a/.", "a"},
      {"a/..", "."},
      {"/a/b/..", "/a"},
      {"foo/bar//baz/asdf/quux/..", "foo/bar/baz/asdf"},
      {".../a", ".../a"},
      {"a/.../..", "a"},
      {"..a/b", "..a/b"},
      {"ë/./ç", "ë/ç"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize(c.path), c.normalized) << c.path;
}

// Join skips empty parts, puts one separator between the rest and normalizes the whole. A part
// starting with / therefore does not reset the path: a and /b give a/b. With nothing left the
// answer is ..
TEST(PagePaths, Join) {
  const struct {
    std::vector<std::string> paths;
    const char* joined;
  } cases[] = {
      {{}, "."},
      {{""}, "."},
      {{"a", "", "b"}, "a/b"},
      {{"/foo", "bar", "baz/asdf", "quux", ".."}, "/foo/bar/baz/asdf"},
      {{"a", "/b"}, "a/b"},
      {{"", "", "/x"}, "/x"},
      {{"..", "a"}, "../a"},
      {{"/", ".."}, "/"},
      {{"a/", "/b/"}, "a/b/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(join(c.paths), c.joined) << ::testing::PrintToString(c.paths);
}

// Resolve walks the parts from the right, prefixing each one until the text becomes absolute, and
// falls back to cwd when no part is absolute. The result is normalized with any trailing separator
// dropped. Empty parts are skipped, and a relative cwd such as rel gives rel/x.
TEST(PagePaths, ResolveGoesRightToLeftUntilAnAbsolutePath) {
  const struct {
    std::vector<std::string> paths;
    const char* cwd;
    const char* resolved;
  } cases[] = {
      {{}, "/home/u", "/home/u"},
      {{"a"}, "/home/u", "/home/u/a"},
      {{"/foo/bar", "./baz"}, "/c", "/foo/bar/baz"},
      {{"/foo/bar", "/tmp/file/"}, "/c", "/tmp/file"},
      {{"wwwroot", "static_files/png/", "../gif/image.gif"},
       "/home/myself/node",
       "/home/myself/node/wwwroot/static_files/gif/image.gif"},
      {{"", ""}, "/c", "/c"},
      {{"a/..", ".."}, "/", "/"},
      {{"x"}, "rel", "rel/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve(c.paths, c.cwd), c.resolved) << ::testing::PrintToString(c.paths);
  }
}

// Dirname ignores trailing separators and returns what stands before the last name. A path made
// only of separators gives /, and a lone name gives .. Inner double separators survive, so //a
// gives // and /a//b gives /a/.
TEST(PagePaths, Dirname) {
  const struct {
    const char* path;
    const char* dirname;
  } cases[] = {
      {"", "."},    {"/", "/"},    {"//", "/"},      {"a", "."},     {"/a", "/"},  {"/a/b/", "/a"},
      {"a/b", "a"}, {"//a", "//"}, {"/a//b", "/a/"}, {"a/b//", "a"}, {"///", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(dirname(c.path), c.dirname) << c.path;
}

// The basename is the last name once trailing separators are dropped. The suffix is removed only
// when it ends that name. With a directory in front it must also be shorter than the name, so
// /a/b.txt keeps b.txt, but a bare b.txt or .txt equal to the suffix becomes empty.
TEST(PagePaths, BasenameDropsASuffixThatIsNotTheWholeName) {
  const struct {
    const char* path;
    const char* suffix;
    const char* basename;
  } cases[] = {
      {"", "", ""},
      {"/", "", ""},
      {"/a/b.txt", "", "b.txt"},
      {"/a/b.txt", ".txt", "b"},
      {"/a/b.txt/", ".txt", "b"},
      {"b.txt", "b.txt", ""},
      {"/a/b.txt", "b.txt", "b.txt"},
      {"a/b", "x", "b"},
      {".txt", ".txt", ""},
      {"a/.txt", ".txt", ".txt"},
      {"//", "", ""},
      {"aaa/bbb", "bb", "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(basename(c.path, c.suffix), c.basename) << c.path << " without " << c.suffix;
  }
}

// The extension runs from the last dot of the last name to its end, dot included, and trailing
// separators are ignored. A dot that starts the name does not count, so .hidden and .. have none,
// while ... and a. give ..
TEST(PagePaths, ExtnameKeepsTheDotAndIgnoresHiddenFileDots) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"", ""},           {"a", ""},       {"a.txt", ".txt"},
      {"a.b.c", ".c"},    {".hidden", ""}, {".hidden.txt", ".txt"},
      {"..", ""},         {"...", "."},    {"a.", "."},
      {"a..", "."},       {"/x.y/z", ""},  {"/x/z.", "."},
      {"a.txt/", ".txt"}, {".", ""},       {"..a", ".a"},
      {"x/.a.b", ".b"},
  };
  for (const auto& c : cases) EXPECT_EQ(extname(c.path), c.extension) << c.path;
}

// Only a leading / makes a path absolute. A drive letter with backslashes counts as relative.
TEST(PagePaths, AbsoluteMeansALeadingSeparator) {
  EXPECT_TRUE(is_absolute("/"));
  EXPECT_TRUE(is_absolute("//x"));
  EXPECT_FALSE(is_absolute(""));
  EXPECT_FALSE(is_absolute("a/b"));
  EXPECT_FALSE(is_absolute("./a"));
  EXPECT_FALSE(is_absolute("C:\\x"));
}

}  // namespace
}  // namespace zolva::framework::page_paths
