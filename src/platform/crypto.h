#pragma once
// General cryptographic facilities on OpenSSL's libcrypto: MD5, Triple DES in
// ECB mode with PKCS#7 padding, and Base64. The game never hand-rolls any of it.
//
// Byte strings travel as std::string (any bytes, not only text).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

using Md5Digest = std::array<uint8_t, 16>;

// The 16-byte MD5 digest of `bytes`.
Md5Digest Md5(std::string_view bytes);

// Two-key Triple DES (encrypt-decrypt-encrypt), ECB, PKCS#7. Bytes 0..7 of the
// key are the first and third DES key, 8..15 the second. The padding always
// adds 1 to 8 bytes, so the result is 8 * (n / 8 + 1) bytes long.
std::string TripleDesEncrypt(const Md5Digest& key, std::string_view plain);
// The plain bytes, or nothing when `cipher` is not a whole number of blocks or
// its padding does not check (which is what a wrong key gives, almost always).
std::optional<std::string> TripleDesDecrypt(const Md5Digest& key, std::string_view cipher);

// Triple DES as above that remembers the last bytes it encrypted or decrypted,
// so that the next call runs the cipher only over the 8-byte blocks that
// changed. In ECB every block stands alone, and a save that changes the money
// or a level number changes a handful of a thousand blocks. The results are
// exactly those of TripleDesEncrypt / TripleDesDecrypt.
class TripleDesMemo {
 public:
  TripleDesMemo();
  ~TripleDesMemo();
  TripleDesMemo(const TripleDesMemo&) = delete;
  TripleDesMemo& operator=(const TripleDesMemo&) = delete;

  std::string Encrypt(const Md5Digest& key, std::string_view plain);
  std::optional<std::string> Decrypt(const Md5Digest& key, std::string_view cipher);

 private:
  // Runs the cipher over the blocks of `in` that differ from `known` (the
  // other side of the remembered pair), taking the rest from `reuse`.
  bool Run(const Md5Digest& key, bool encrypt, std::string_view in, std::string& out);

  struct Context;
  Context* _ctx;
  Md5Digest _key{};
  bool _haveKey = false;
  std::string _plain;   // padded
  std::string _cipher;  // the same blocks encrypted
};

// Standard alphabet with '+' and '/', '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict reading: the standard alphabet only, a length that is a multiple of 4
// and at most two '=' at the end; anything else gives nothing.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine::crypto
