#pragma once
// Downloads an offered update, verifies it, puts it on disk and hands over to its installer.
#include <cstdint>
#include <vector>

#include "base/result.hpp"
#include "shell/update/update_check.hpp"

namespace zolva::shell {

// Worker thread only: blocks on the network, then verifies, writes and starts the
// installer on the calling thread.
//
// Steps: download (`download_package`); signature and signed version against the offer's
// public key (update_verification.hpp); package kind by its first bytes, among the kinds of
// the offer's system (nothing written for another kind); a new update folder, into which
// an archive is unpacked and its installer found, or an installer is written as
// "<app>-<version>-installer.exe|.msi" (Windows) or "<app>-<version>-installer" (Linux);
// the installer checked to be of its system's kind and, for a program, one the system will
// run; the pre-exit hook (from here on no window of the program shows; when the program
// is ending first nothing is started); the installer started through the
// `start_installer` hook with the installer's parameters (SYSTEMROOT locates msiexec).
// When it runs the `exit_process` hook ends the process with code 0 and this never
// returns; the folder and the installer stay for the installer to use. When it could not
// start, the installer file is deleted, the `restore` hook brings the program back into
// sight and the start's text is the error. Every error is a text for the page (the steps'
// own texts).
//
// Returns success only when `exit_process` itself returns, which only a test's hook does.
base::Result<void> download_and_install(const UpdateOffer& offer);

// Worker thread only: blocks for the whole download, with no time limit.
// A GET of the offer's package address with "Accept: application/octet-stream" (unless the
// offer's headers have an Accept header), the body gathered in one growing buffer. Errors:
// the HTTP client's texts, or for a status outside 200 to 299
// "`Download request failed with status: 403 Forbidden`" (backquotes included).
base::Result<std::vector<std::uint8_t>> download_package(const UpdateOffer& offer);

}  // namespace zolva::shell
