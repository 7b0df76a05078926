// Which finished downloads may be opened: the desktop's idea of a file's type, from its
// name and first bytes.
#include "platform/gtk/dangerous_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/temp_folder.hpp"

namespace zolva::platform::gtk {
namespace {

class DangerousFileTest : public ::testing::Test {
 protected:
  // Writes in binary mode so contents built with an explicit length keep their NUL bytes. The
  // unnamed stream is closed at the end of the statement, so the file is complete before anything
  // reads it.
  std::filesystem::path write(const std::string& name, const std::string& content) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  test::TempFolder temp_;
  // Declared after temp_, so it is initialised only once the temporary folder exists.
  const std::filesystem::path folder_ = temp_.path();
};

TEST_F(DangerousFileTest, ProgramsScriptsAndInstallersAreDangerousDocumentsAreNot) {
  struct Case {
    const char* name;
    std::string content;
    bool dangerous;
  };
  // Each case pairs a file name with its leading bytes. The names "tool" and "script" have no
  // extension, so for them the verdict can only come from the content. Contents written as
  // std::string(..., n) keep bytes that a plain C string would cut at the first NUL.
  const Case cases[] = {
      {"a.pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n", false},
      {"a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
      {"a.txt", "Njoftimet e sotme\n", false},
      {"a.csv", "emri,data\nAna,2026-01-02\n", false},
      {"a.json", "{\"count\": 3}\n", false},
      {"a.sh", "#!/bin/sh\necho hi\n", true},
      {"a.exe", std::string("MZ\x90\0\x03\0\0\0", 8), true},
      {"a.msi", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8), true},
      {"a.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n", true},
      {"a.py", "import os\n", true},
      {"a.deb", "!<arch>\ndebian-binary   ", true},
      {"a.jar", std::string("PK\x03\x04", 4), true},
      {"tool",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
                   20),
       true},
      {"script", "#!/usr/bin/env python3\nprint(1)\n", true},
      {"missing.sh", "", true},  // judged by its name alone
  };
  for (const Case& c : cases) {
    // Empty content writes no file. The path then does not exist, so only the name can decide, as
    // with "missing.sh".
    const auto path = c.content.empty() ? folder_ / c.name : write(c.name, c.content);
    // Streams the case name so a failure shows which file was misjudged.
    EXPECT_EQ(is_runnable_file(path), c.dangerous) << c.name;
  }
}

}  // namespace
}  // namespace zolva::platform::gtk
