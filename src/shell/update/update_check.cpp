/*
 * Fetches the update feed from each configured address in turn and turns the first usable document
 * into an offer. ask_address makes one request and classifies its result as an AddressOutcome,
 * whose Next value tells check_for_update whether to stop, skip, or remember the error and move
 * on. check_for_update keeps at most one remembered error and drops it when a later address yields
 * a document. With a document in hand, its version is compared with the running one, a package is
 * chosen by target keys, and make_offer copies the updater's request and install settings into the
 * offer, so installing needs nothing more.
 */
#include "shell/update/update_check.hpp"

#include "base/url.hpp"
#include "net/http_client.hpp"
#include "net/http_status.hpp"
#include "shell/update/update_address.hpp"
#include "shell/update/update_feed.hpp"
#include "shell/update/update_target.hpp"

namespace zolva::shell {

namespace {

// Far more than any feed needs; a longer body is no feed, and is not held in memory.
constexpr std::size_t kMaxFeedBytes = 16 * 1024 * 1024;

// What one feed address gave: a document, or whether the loop goes on and with what error.
struct AddressOutcome {
  // stop_with_error and stop_with_nothing end the whole check; try_next leaves the remembered
  // error as it is; remember_and_try_next replaces it; done carries the document.
  enum class Next { stop_with_error, stop_with_nothing, try_next, remember_and_try_next, done };
  Next next;
  base::Error error;
  std::optional<FeedDocument> document;
};

AddressOutcome ask_address(const Updater& updater, const std::string& endpoint,
                           const std::vector<net::HttpHeader>& headers) {
  using Next = AddressOutcome::Next;
  // The endpoint's variables are filled in before parsing; an address that still does not parse
  // ends the check instead of being skipped.
  auto url = base::parse_url(feed_address(endpoint, updater));
  if (!url) return {Next::stop_with_error, url.error(), {}};
  const std::string address = url->href();
  auto client = make_http_client(updater.request, kMaxFeedBytes);
  if (!client) return {Next::stop_with_error, client.error(), {}};
  auto response = client->get(address, headers);
  if (!response) {
    // A body that broke off ends the check; no answer at all lets the next address try.
    const bool body_broke = net::is_http_error(response.error(), net::HttpErrorKind::body);
    return {body_broke ? Next::stop_with_error : Next::remember_and_try_next, response.error(), {}};
  }
  // The error stays empty, so the loop neither remembers nor clears anything, and an error
  // remembered from an earlier address still wins.
  if (!net::is_success(response->status)) return {Next::try_next, {}, {}};
  // 204 passes the success test, so it is caught here, before its empty body would fail to parse
  // as JSON.
  if (response->status == 204) return {Next::stop_with_nothing, {}, {}};
  const std::string_view body(reinterpret_cast<const char*>(response->body.data()),
                              response->body.size());
  auto json = parse_feed_json(body);
  if (!json) {
    // Text that is not JSON ends the check, while JSON of the wrong shape lets the next address
    // try.
    return {Next::stop_with_error, net::http_error(net::HttpErrorKind::decode, address), {}};
  }
  auto document = read_feed_document(std::move(*json));
  if (!document) return {Next::remember_and_try_next, document.error(), {}};
  return {Next::done, {}, std::move(*document)};
}

UpdateOffer make_offer(const Updater& updater, FeedDocument document, ChosenPackage chosen) {
  return UpdateOffer{
      .version = document.version.text(),
      .current_version = updater.current_version.text(),
      .notes = std::move(document.notes),
      .pub_date = document.pub_date,
      .target = std::move(chosen.target),
      .download_url = std::move(chosen.package.url),
      .signature = std::move(chosen.package.signature),
      .feed = std::move(document.json),
      .request = updater.request,
      .install = updater.install,
  };
}

}  // namespace

base::Result<std::optional<UpdateOffer>> check_for_update(const Updater& updater) {
  using Next = AddressOutcome::Next;
  const std::vector<net::HttpHeader> headers = request_headers(updater.request, "application/json");
  // Only the latest remembered error is kept: with A refusing the connection, B's document lacking
  // `url` and C answering 500, the check fails with B's error.
  std::optional<base::Error> remembered;
  std::optional<FeedDocument> document;
  for (const std::string& endpoint : updater.endpoints) {
    AddressOutcome outcome = ask_address(updater, endpoint, headers);
    if (outcome.next == Next::stop_with_error) return std::unexpected(std::move(outcome.error));
    if (outcome.next == Next::stop_with_nothing) return std::nullopt;
    if (outcome.next == Next::remember_and_try_next) remembered = std::move(outcome.error);
    if (outcome.next == Next::done) {
      // A good document means earlier failures do not matter.
      remembered.reset();
      document = std::move(outcome.document);
      break;
    }
  }
  if (remembered) return std::unexpected(std::move(*remembered));
  if (!document) return base::fail("Could not fetch a valid release JSON from the remote");
  // Equal and older feed versions give no offer: 1.2.0 offered against a running 1.2.0 returns
  // none.
  if (base::compare_versions(document->version, updater.current_version) !=
      std::strong_ordering::greater) {
    return std::nullopt;
  }
  auto chosen = ZOLVA_TRY(choose_package(*document, target_keys(updater)));
  return make_offer(updater, std::move(*document), std::move(chosen));
}

}  // namespace zolva::shell
