/*
 * Assembles an Updater from the settings JSON and the caller's context, with helpers for the feed
 * and download code: request_headers and make_http_client shape each request, and end_process_now
 * is the default exit hook. make_updater reads the settings first, then requires endpoints and a
 * locatable executable before copying the context and settings into the request and install parts.
 */
#include "shell/update/updater.hpp"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "config/build_settings.hpp"
#include "shell/update/update_package_files.hpp"

namespace zolva::shell {

namespace {

// The running executable's path.
base::Result<std::filesystem::path> executable_path() {
  std::error_code error;
  // Reads the /proc/self/exe link, which Linux's proc file system points at the running program.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return base::fail(os_error_text(error.value()));
  return path;
}

}  // namespace

std::string_view installer_name(InstallerKind kind) {
  switch (kind) {
    case InstallerKind::deb:
      return "deb";
    case InstallerKind::rpm:
      return "rpm";
    case InstallerKind::appimage:
      return "appimage";
    case InstallerKind::msi:
      return "msi";
    case InstallerKind::nsis:
      return "nsis";
  }
  // Reached only for a value outside the enum, as the switch covers every named kind.
  return "unknown";
}

std::vector<net::HttpHeader> request_headers(const RequestSettings& settings,
                                             std::string_view accept) {
  // The extra headers are copied and Accept is appended only when absent, so a caller-supplied
  // Accept wins over the default.
  std::vector<net::HttpHeader> headers = settings.headers;
  if (!net::find_header(headers, "Accept")) headers.push_back({"Accept", std::string(accept)});
  return headers;
}

base::Result<net::HttpClient> make_http_client(const RequestSettings& settings,
                                               std::optional<std::size_t> max_body_bytes) {
  net::HttpClientOptions options{.user_agent = std::string(kUpdaterUserAgent),
                                 .max_body_bytes = max_body_bytes,
                                 .stop = settings.stop};
#ifdef ZOLVA_TEST_TRUST
  options.trusted_ca_file = settings.trusted_ca_file;
#endif
  return net::HttpClient::create(std::move(options));
}

std::optional<InstallerKind> built_installer_kind() {
  // installer_kind_from_name is constexpr, so a misspelt INSTALLER_KIND stops the build instead of
  // quietly giving none.
  static_assert(config::INSTALLER_KIND.empty() ||
                    installer_kind_from_name(config::INSTALLER_KIND).has_value(),
                "INSTALLER_KIND must be deb, rpm, appimage, msi, nsis or empty");
  return installer_kind_from_name(config::INSTALLER_KIND);
}

void end_process_now(int exit_code) {
  // _Exit skips stdio's flushing, so buffered output is flushed by hand first.
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

base::Result<Updater> make_updater(const nlohmann::ordered_json& settings,
                                   const UpdaterContext& context) {
  auto read = ZOLVA_TRY(read_updater_settings(settings));
  if (read.endpoints.empty()) return base::fail("Updater does not have any endpoints set.");
  // Installing needs no folder beside the executable (it works in the temporary folder),
  // but an executable that cannot be located is no state to update from.
  auto executable = ZOLVA_TRY(executable_path());
  if (!executable.has_parent_path()) {
    return base::fail("Failed to determine updater package extract path.");
  }
  RequestSettings request{.headers = {}, .stop = context.stop};
#ifdef ZOLVA_TEST_TRUST
  request.trusted_ca_file = context.trusted_ca_file;
#endif
  // relaunch is always true here, and the package system follows os_name through package_system's
  // exact "windows" match.
  return Updater{
      .endpoints = std::move(read.endpoints),
      .current_version = context.current_version,
      .os_name = context.os_name,
      .arch = context.arch,
      .installer_kind = context.installer_kind,
      .request = std::move(request),
      .install = {.app_name = context.app_name,
                  .system = package_system(context.os_name),
                  .mode = read.install_mode,
                  .installer_args = std::move(read.installer_args),
                  .relaunch = true,
                  .process_args = context.process_args,
                  .pubkey = std::move(read.pubkey),
                  .hooks = context.hooks},
  };
}

}  // namespace zolva::shell
