// The cost of deciding on one page command, for the calls pages make most: a local page, a
// service page, and a refusal. Measured, never asserted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/url.hpp"
#include "bridge/command_check.hpp"
#include "config/build_settings.hpp"
#include "config/grant_table.hpp"
#include "config/own_origin.hpp"
#include "config/permission_sets.hpp"

namespace {

using namespace zolva;

// Built on first use as a function-local static. A grant table that fails to build is replaced by
// an empty GrantTable rather than ending the run.
const config::PermissionAuthority& authority() {
  static const auto instance = [] {
    auto sets = config::build_permission_table();
    auto grants = config::build_grant_table(sets);
    return std::make_unique<config::PermissionAuthority>(std::move(sets),
                                                         grants.value_or(config::GrantTable()));
  }();
  return *instance;
}

void decide_for(benchmark::State& state, const std::string& page, const std::string& name) {
  // The address is parsed outside the loop, so only decide is timed. An address that does not
  // parse becomes a default Url.
  const base::Url address = base::parse_url(page).value_or(base::Url());
  for (auto _ : state) {
    // After the first call, authority() only returns the existing instance, so the loop measures
    // decide on the same tables every time.
    benchmark::DoNotOptimize(bridge::decide(authority(), name, address, "main", "main"));
  }
}

void BM_LocalPage(benchmark::State& state) {
  decide_for(state, std::string(config::kOwnOrigin) + "/index.html", "plugin:event|listen");
}

void BM_ServicePage(benchmark::State& state) {
  decide_for(state, "https://" + std::string(config::SERVICE_HOST) + "/patients?id=7", "badge");
}

void BM_Refused(benchmark::State& state) {
  decide_for(state, "http://localhost:3000/", "plugin:notification|notify");
}

// The permission table is built once outside the loop, so only build_grant_table is timed.
void BM_BuildGrantTable(benchmark::State& state) {
  const auto sets = config::build_permission_table();
  for (auto _ : state) benchmark::DoNotOptimize(config::build_grant_table(sets));
}

BENCHMARK(BM_LocalPage);
BENCHMARK(BM_ServicePage);
BENCHMARK(BM_Refused);
BENCHMARK(BM_BuildGrantTable);

}  // namespace

BENCHMARK_MAIN();
