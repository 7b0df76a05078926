/*
 * Fetches the offered package with one GET and hands back the whole body, or an error when the
 * request fails or the status is not a success.
 */
#include "shell/update_download.hpp"

#include "base/http_status.hpp"

namespace zolva::shell {

base::Result<std::vector<std::uint8_t>> download_package(const UpdateOffer& offer) {
  auto client = ZOLVA_TRY(make_http_client(offer.request, std::nullopt));  // packages have no limit
  auto response = ZOLVA_TRY(
      client.get(offer.download_url, request_headers(offer.request, "application/octet-stream")));
  // A failing status rejects the response even when a body arrived; that body is dropped.
  if (!base::is_success(response.status)) {
    return base::fail(
        "`Download request failed with status: " + base::status_text(response.status) + "`");
  }
  return std::move(response.body);
}

}  // namespace zolva::shell
