// How long the update feed reader takes over feeds that fuzzing found: one object with
// 100,000 members (1.1 MB) and a member nested 60,000 levels deep (120 KB), next to a
// plain feed of the same length for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/update/update_feed.hpp"

namespace {

std::string many_members() {
  std::string body = R"({"version": "1.2.0", "url": "https://x.test/a", "signature": "s")";
  for (int i = 0; i < 100'000; ++i) body += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
  return body + "}";
}

std::string deep_nesting() {
  return R"({"x":)" + std::string(60'000, '[') + std::string(60'000, ']') +
         R"(,"version":"1.2.0"})";
}

// As long as the first, but its length in one string.
std::string one_long_member() {
  const std::string frame =
      R"({"version": "1.2.0", "url": "https://x.test/a", "signature": "s", "notes": ""})";
  return R"({"version": "1.2.0", "url": "https://x.test/a", "signature": "s", "notes": ")" +
         std::string(many_members().size() - frame.size(), 'n') + "\"}";
}

void read_feed(benchmark::State& state, const std::string& body) {
  for (auto _ : state) {
    auto json = zolva::shell::parse_feed_json(body);
    if (json) benchmark::DoNotOptimize(zolva::shell::read_feed_document(std::move(*json)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

BENCHMARK_CAPTURE(read_feed, many_members, many_members())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_feed, deep_nesting, deep_nesting())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_feed, one_long_member, one_long_member())->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
