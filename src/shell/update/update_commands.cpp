/*
 * Serves the two page commands. find_offer builds an updater from the settings and checks the
 * feed, and each command reshapes that result for the page.
 */
#include "shell/update/update_commands.hpp"

#include "shell/update/update_check.hpp"
#include "shell/update/update_install.hpp"

namespace zolva::shell {

namespace {

base::Result<std::optional<UpdateOffer>> find_offer(const nlohmann::ordered_json& settings,
                                                    const UpdaterContext& context) {
  auto updater = ZOLVA_TRY(make_updater(settings, context));
  return check_for_update(updater);
}

}  // namespace

nlohmann::ordered_json update_info(const nlohmann::ordered_json& settings,
                                   const UpdaterContext& context) {
  auto offer = find_offer(settings, context);
  // Errors and "nothing newer" both give null, so the page cannot tell them apart.
  if (!offer || !*offer) return nullptr;
  nlohmann::ordered_json reply;
  reply["version"] = (*offer)->version;
  reply["notes"] = (*offer)->notes.value_or("");
  return reply;
}

std::optional<std::string> update_install(const nlohmann::ordered_json& settings,
                                          const UpdaterContext& context) {
  auto offer = find_offer(settings, context);
  if (!offer) return std::move(offer.error().text);
  // Being up to date is answered the way an error is, with a text for the page.
  if (!*offer) return std::string(kUpToDate);
  auto installed = download_and_install(**offer);
  if (!installed) return std::move(installed.error().text);
  return std::nullopt;
}

}  // namespace zolva::shell
