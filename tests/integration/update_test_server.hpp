/*
 * Runs the Python HTTPS server as a child process and deals with it only through files in one
 * temporary folder. routes.json says what each path answers, requests.log collects what was asked,
 * and the certificates are made with openssl before the server starts. The constructor creates the
 * certificates, the routes file and an empty log, then reads two port lines from the child's
 * output. set_routes can be called at any time, and requests() re-reads the whole log on each
 * call.
 */
#pragma once
// The updater's peer in tests: an HTTPS server on loopback (update_test_server.py) with a
// certificate from a throw-away CA made by `openssl` at test time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/child_process.hpp"
#include "../support/temp_folder.hpp"

namespace zolva::test {

class UpdateTestServer {
 public:
  UpdateTestServer() {
    make_certificates();
    // Both files are created before the child is started and handed their paths.
    set_routes(nlohmann::json::object());
    // Opening the stream creates the log, or empties it if it already exists.
    std::ofstream(log_file()).flush();
    const auto script =
        std::filesystem::path(ZOLVA_TEST_SOURCE_DIR) / "integration/update_test_server.py";
    // python3 is named by an absolute path, so posix_spawnp uses it as given and does not search
    // PATH.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", script.string(), (folder_.path() / "server.crt").string(),
        (folder_.path() / "server.key").string(), routes_file().string(), log_file().string()});
    // The HTTPS port comes first, then the plain HTTP port; read_line answers empty if the child
    // ends before printing a port line.
    port_ = process_->read_line();
    plain_port_ = process_->read_line();
    EXPECT_FALSE(port_.empty() || plain_port_.empty()) << "the test server did not start";
  }

  // "https://127.0.0.1:<port><path>"
  std::string url(std::string_view path) const {
    return "https://127.0.0.1:" + port_ + std::string(path);
  }

  // The same routes in plain HTTP: "http://127.0.0.1:<another port><path>"
  std::string plain_url(std::string_view path) const {
    return "http://127.0.0.1:" + plain_port_ + std::string(path);
  }

  std::filesystem::path ca_file() const { return folder_.path() / "ca.crt"; }

  // Path -> {"status", "headers", "body" or "body_file"}; takes effect for the next request.
  void set_routes(const nlohmann::json& routes) const {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next request reads it.
    std::ofstream(routes_file()) << routes.dump();
  }

  // Every request so far: {"path", "headers"}.
  std::vector<nlohmann::json> requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log_file());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

 private:
  std::filesystem::path routes_file() const { return folder_.path() / "routes.json"; }
  std::filesystem::path log_file() const { return folder_.path() / "requests.log"; }

  void make_certificates() const {
    // Makes a self-signed CA, then a key and request for the server, then signs that request with
    // the CA; ca_file() is what the updater is told to trust.
    const auto at = [&](const char* name) { return (folder_.path() / name).string(); };
    std::ofstream(at("server.ext")) << "basicConstraints = critical, CA:FALSE\n"
                                       "keyUsage = critical, digitalSignature, keyEncipherment\n"
                                       "extendedKeyUsage = serverAuth\n"
                                       "subjectAltName = DNS:localhost, IP:127.0.0.1\n";
    // P-256 keys without a passphrase (-nodes), so the server can load its key without a prompt.
    const std::vector<std::string> new_key{"-newkey", "ec", "-pkeyopt",
                                           "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca{"openssl", "req", "-x509"};
    ca.insert(ca.end(), new_key.begin(), new_key.end());
    ca.insert(ca.end(),
              {"-keyout", at("ca.key"), "-out", at("ca.crt"), "-days", "2", "-subj",
               "/CN=Zolva updater test CA", "-addext", "basicConstraints=critical,CA:TRUE",
               "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    std::vector<std::string> request{"openssl", "req"};
    request.insert(request.end(), new_key.begin(), new_key.end());
    request.insert(request.end(), {"-keyout", at("server.key"), "-out", at("server.csr"), "-subj",
                                   "/CN=localhost"});
    const std::vector<std::string> sign{
        "openssl",       "x509",           "-req",   "-in",        at("server.csr"),
        "-CA",           at("ca.crt"),     "-CAkey", at("ca.key"), "-CAcreateserial",
        "-out",          at("server.crt"), "-days",  "2",          "-extfile",
        at("server.ext")};
    // The order matters: signing needs ca.crt, ca.key and server.csr from the two earlier
    // commands.
    for (const auto& command : {ca, request, sign}) {
      EXPECT_EQ(run_program(command), 0) << "openssl " << command[1] << " failed";
    }
  }

  TempFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  std::string port_;
  std::string plain_port_;
};

// Proxies from the machine's environment would take loopback requests elsewhere.
inline void clear_proxy_environment() {
  // Both the lower-case and upper-case spellings are cleared, because HTTP libraries read either
  // one.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                           "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
}

}  // namespace zolva::test
