/*
 * Picks the feed package for this program: target_keys lists the keys to try, most specific first,
 * and choose_package takes the first that matches.
 */
#include "shell/update/update_target.hpp"

namespace zolva::shell {

namespace {

std::string key_list(const std::vector<std::string>& keys) {
  std::string text = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) text += ", ";
    text += "\"" + keys[i] + "\"";
  }
  return text + "]";
}

}  // namespace

std::vector<std::string> target_keys(const Updater& updater) {
  // E.g. os "linux", arch "x86_64" and kind appimage give ["linux-x86_64-appimage",
  // "linux-x86_64"].
  const std::string platform = updater.os_name + "-" + updater.arch;
  std::vector<std::string> keys;
  if (updater.installer_kind) {
    keys.push_back(platform + "-" + std::string(installer_name(*updater.installer_kind)));
  }
  keys.push_back(platform);
  return keys;
}

base::Result<ChosenPackage> choose_package(const FeedDocument& document,
                                           const std::vector<std::string>& keys) {
  // A feed without platforms is used only when it carries both url and signature and there is a
  // key to file it under; otherwise it reaches the error, whose list may read "[]".
  if (!document.platforms && !keys.empty() && document.url && document.signature) {
    return ChosenPackage{keys.front(), {*document.url, *document.signature}};
  }
  if (document.platforms) {
    for (const std::string& key : keys) {
      if (const auto found = document.platforms->find(key); found != document.platforms->end()) {
        return ChosenPackage{key, found->second};
      }
    }
  }
  return base::fail("None of the fallback platforms `" + key_list(keys) +
                    "` were found in the response `platforms` object");
}

}  // namespace zolva::shell
