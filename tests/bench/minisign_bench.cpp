// How fast an update package's signature is checked: minisign verification of a 100 MB
// package, prehashed ("ED", what minisign makes by default) and legacy ("Ed").
// The key and signatures are made here with libsodium in minisign's file format, so the
// benchmark needs no external tool.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/base64.hpp"
#include "net/minisign.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A decimal 100 MB (10^8 bytes); SetBytesProcessed multiplies the iteration count by this, so the
// reported rate is in package bytes.
constexpr std::size_t kPackageSize = 100 * 1000 * 1000;

// Everything verify_minisign is given here: the package plus the text of both minisign files, each
// wrapped once more in Base64.
struct SignedPackage {
  Bytes package;
  std::string signature;  // Base64 of the signature file's text
  std::string pubkey;     // Base64 of the public-key file's text
};

std::string base64_text(std::string_view text) {
  return zolva::base::base64_encode(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// An Ed25519 detached signature, always crypto_sign_BYTES (64) long, made with libsodium's 64-byte
// secret key.
Bytes sign(std::span<const std::uint8_t> message, const std::array<std::uint8_t, 64>& secret) {
  Bytes signature(crypto_sign_BYTES);
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret.data());
  return signature;
}

SignedPackage make_signed_package(bool prehashed) {
  SignedPackage out;
  out.package.resize(kPackageSize);
  randombytes_buf(out.package.data(), out.package.size());

  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};
  crypto_sign_keypair(public_key.data(), secret_key.data());
  std::array<std::uint8_t, 8> key_id{};
  randombytes_buf(key_id.data(), key_id.size());

  // The key record is "Ed", the 8-byte key id and the 32-byte public key, 42 bytes that become the
  // key file's Base64 second line.
  Bytes key_record{'E', 'd'};
  key_record.insert(key_record.end(), key_id.begin(), key_id.end());
  key_record.insert(key_record.end(), public_key.begin(), public_key.end());
  out.pubkey = base64_text("untrusted comment: benchmark key\n" +
                           zolva::base::base64_encode(key_record) + "\n");

  Bytes signed_message = out.package;
  // For "ED" the signed message is the 64-byte unkeyed BLAKE2b digest of the package; legacy "Ed"
  // signs the whole 100 MB as it is.
  if (prehashed) {
    signed_message.assign(crypto_generichash_BYTES_MAX, 0);
    crypto_generichash(signed_message.data(), signed_message.size(), out.package.data(),
                       out.package.size(), nullptr, 0);
  }
  const Bytes signature = sign(signed_message, secret_key);
  // The signature record is 'E', then 'D' or 'd', the same key id as the key record, then the
  // 64-byte signature: 74 bytes.
  Bytes signature_record{'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
  signature_record.insert(signature_record.end(), key_id.begin(), key_id.end());
  signature_record.insert(signature_record.end(), signature.begin(), signature.end());

  const std::string comment = "version:1.2.0";
  // The global signature covers the signature bytes followed by the trusted comment, so changing
  // either one breaks the file's last line.
  Bytes global_message = signature;
  global_message.insert(global_message.end(), comment.begin(), comment.end());
  out.signature =
      base64_text("untrusted comment: benchmark\n" + zolva::base::base64_encode(signature_record) +
                  "\ntrusted comment: " + comment + "\n" +
                  zolva::base::base64_encode(sign(global_message, secret_key)) + "\n");
  return out;
}

void BM_VerifyPackage(benchmark::State& state) {
  // libsodium must be started before make_signed_package draws random bytes and makes the key
  // pair.
  if (sodium_init() < 0) {
    state.SkipWithError("libsodium could not start");
    return;
  }
  // The package and its signature are built once, outside the timed loop, so only verification is
  // measured; argument 1 selects prehashed.
  const SignedPackage signed_package = make_signed_package(state.range(0) == 1);
  for (auto _ : state) {
    auto result = zolva::net::verify_minisign(signed_package.package, signed_package.signature,
                                              signed_package.pubkey);
    // A rejected signature marks the run as failed instead of timing a fast refusal.
    if (!result) state.SkipWithError(result.error().text.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kPackageSize));
  state.SetLabel(state.range(0) == 1 ? "prehashed ED" : "legacy Ed");
}

// Two runs: prehashed (1) first, then legacy (0), reported in milliseconds.
BENCHMARK(BM_VerifyPackage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
