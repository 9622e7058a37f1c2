#include "platform/crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine::crypto {

namespace {
struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// One pass of the cipher over `in`; the context is released on every path.
std::optional<std::string> RunCipher(const Md5Digest& key, std::string_view in, bool encrypt) {
  if (in.size() > static_cast<size_t>(INT_MAX) - 16) return std::nullopt;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  std::string out(in.size() + 16, '\0');
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), Bytes(out), &written, Bytes(in), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), Bytes(out) + written, &last) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

Md5Digest Md5(std::string_view bytes) {
  Md5Digest digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
  return digest;
}

std::string TripleDesEncrypt(const Md5Digest& key, std::string_view plain) {
  // Encryption only fails when OpenSSL itself cannot run (no memory); there is
  // no partial result worth keeping then.
  return RunCipher(key, plain, true).value_or(std::string());
}

std::optional<std::string> TripleDesDecrypt(const Md5Digest& key, std::string_view cipher) {
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  return RunCipher(key, cipher, false);
}

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  // One more for the terminating zero that EVP_EncodeBlock writes.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  // EVP_EncodeBlock takes an int length; feed it in whole groups of 3 bytes.
  constexpr size_t kChunk = 3u * (1u << 28);
  size_t in = 0, at = 0;
  while (in < bytes.size()) {
    const size_t n = std::min(kChunk, bytes.size() - in);
    at += static_cast<size_t>(EVP_EncodeBlock(Bytes(out) + at, Bytes(bytes) + in, static_cast<int>(n)));
    in += n;
  }
  out.resize(at);
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i + padding < text.size(); ++i)
    if (!IsBase64Char(text[i])) return std::nullopt;
  if (text.empty()) return std::string();
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(Bytes(out), Bytes(text), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes that the '=' padding stands for as zeros.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

}  // namespace engine::crypto
