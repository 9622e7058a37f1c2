/*
 * Computes MD5 digests, runs two-key triple DES in ECB mode with such a digest as the key, and
 * converts to and from Base64. TripleDesMemo keeps its cipher contexts and the last padded
 * plaintext with its ciphertext, and ciphers only the blocks that changed; this works because in
 * ECB a block's result depends on the key and that block alone. When its own pass fails, it
 * forgets the key and falls back to the one-shot functions.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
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
  // The length goes to OpenSSL as an int, and the 16 spare bytes of the output buffer have to fit
  // in that range as well.
  if (in.size() > static_cast<size_t>(INT_MAX) - 16) return std::nullopt;
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 8 bytes, so 5 bytes become 8 and 8 become 16.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  std::string out(in.size() + 16, '\0');
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), Bytes(out), &written, Bytes(in), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  int last = 0;
  // When encrypting, this writes the padded last block; when decrypting, it checks the padding and
  // fails if that is malformed.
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

struct TripleDesMemo::Context {
  EVP_CIPHER_CTX* encrypt = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* decrypt = EVP_CIPHER_CTX_new();
  ~Context() {
    EVP_CIPHER_CTX_free(encrypt);
    EVP_CIPHER_CTX_free(decrypt);
  }
};

TripleDesMemo::TripleDesMemo() : _ctx(new Context) {}
TripleDesMemo::~TripleDesMemo() { delete _ctx; }

bool TripleDesMemo::Run(const Md5Digest& key, bool encrypt, std::string_view in, std::string& out) {
  if (!_ctx->encrypt || !_ctx->decrypt || in.size() > static_cast<size_t>(INT_MAX)) return false;
  if (!_haveKey || key != _key) {
    // A new key: nothing remembered is worth anything.
    for (EVP_CIPHER_CTX* c : {_ctx->encrypt, _ctx->decrypt}) {
      if (EVP_CipherInit_ex(c, EVP_des_ede_ecb(), nullptr, key.data(), nullptr, c == _ctx->encrypt) != 1) return false;
      // Padding is off because Run handles whole blocks and makes no final call; with it on,
      // decryption would hold back the last block.
      EVP_CIPHER_CTX_set_padding(c, 0);
    }
    _key = key;
    _haveKey = true;
    _plain.clear();
    _cipher.clear();
  }
  const std::string& known = encrypt ? _plain : _cipher;
  const std::string& reuse = encrypt ? _cipher : _plain;
  EVP_CIPHER_CTX* ctx = encrypt ? _ctx->encrypt : _ctx->decrypt;
  out.resize(in.size());
  const size_t blocks = in.size() / 8;
  size_t i = 0;
  // Block i is compared with the remembered block at the same offset. If only byte 10 of 24
  // changes, blocks 0 and 2 are copied and block 1 alone is ciphered.
  while (i < blocks) {
    const size_t at = i * 8;
    if (at + 8 <= known.size() && std::memcmp(in.data() + at, known.data() + at, 8) == 0) {
      std::memcpy(out.data() + at, reuse.data() + at, 8);
      ++i;
      continue;
    }
    // A run of changed blocks goes through the cipher in one call.
    size_t end = i + 1;
    while (end < blocks &&
           !(end * 8 + 8 <= known.size() && std::memcmp(in.data() + end * 8, known.data() + end * 8, 8) == 0))
      ++end;
    int written = 0;
    if (EVP_CipherUpdate(ctx, Bytes(out) + at, &written, Bytes(in) + at, static_cast<int>((end - i) * 8)) != 1)
      return false;
    i = end;
  }
  return true;
}

std::string TripleDesMemo::Encrypt(const Md5Digest& key, std::string_view plain) {
  std::string padded(plain);
  // 13 bytes get three bytes of value 3, and 16 get a whole block of eight 8s, so the last byte
  // always tells the padding length.
  const size_t pad = 8 - plain.size() % 8;
  padded.append(pad, static_cast<char>(pad));
  std::string cipher;
  if (!Run(key, true, padded, cipher)) {
    // Run may have failed with one context already on the new key; clearing this makes the next
    // call set up both again.
    _haveKey = false;
    return TripleDesEncrypt(key, plain);
  }
  // Stored only after Run, which reads the old pair, and stored with its padding so that offsets
  // match those in _cipher.
  _plain = std::move(padded);
  _cipher = cipher;
  return cipher;
}

std::optional<std::string> TripleDesMemo::Decrypt(const Md5Digest& key, std::string_view cipher) {
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  std::string plain;
  if (!Run(key, false, cipher, plain)) {
    _haveKey = false;
    return TripleDesDecrypt(key, cipher);
  }
  const unsigned char pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > 8) return std::nullopt;
  for (size_t k = plain.size() - pad; k < plain.size(); ++k)
    if (static_cast<unsigned char>(plain[k]) != pad) return std::nullopt;
  // Reached only with valid padding, so a refused text leaves the remembered pair as Run left it.
  _cipher.assign(cipher.data(), cipher.size());
  _plain = plain;
  return std::string(plain.data(), plain.size() - pad);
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
    // Each chunk but the last is a multiple of 3 bytes, so no '=' lands mid-text, and the next
    // chunk overwrites the previous terminating zero.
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
  // For "QQ==" this returns 3 and padding is 2, which leaves one byte.
  const int n = EVP_DecodeBlock(Bytes(out), Bytes(text), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the bytes that the '=' padding stands for as zeros.
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

}  // namespace engine::crypto
