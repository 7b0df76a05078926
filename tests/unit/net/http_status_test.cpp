/*
 * Checks that status_text renders a status as its number, a space and the registered reason
 * phrase. Numbers without a phrase get a fixed placeholder after the number instead; these include
 * gaps inside known ranges such as 299 and 306, as well as zero and negatives.
 */
#include "net/http_status.hpp"

#include <gtest/gtest.h>

namespace zolva::net {
namespace {

TEST(HttpStatus, TextIsCodeAndReasonPhrase) {
  struct Case {
    int status;
    std::string text;
  };
  const Case cases[] = {
      {100, "100 Continue"},
      {200, "200 OK"},
      {204, "204 No Content"},
      {308, "308 Permanent Redirect"},
      {403, "403 Forbidden"},
      {404, "404 Not Found"},
      {418, "418 I'm a teapot"},
      {451, "451 Unavailable For Legal Reasons"},
      {500, "500 Internal Server Error"},
      {511, "511 Network Authentication Required"},
      {299, "299 <unknown status code>"},
      {306, "306 <unknown status code>"},
      {599, "599 <unknown status code>"},
      {0, "0 <unknown status code>"},
      {-1, "-1 <unknown status code>"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_text(c.status), c.text) << c.status;
}

}  // namespace
}  // namespace zolva::net
