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

// Standard alphabet with '+' and '/', '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict reading: the standard alphabet only, a length that is a multiple of 4
// and at most two '=' at the end; anything else gives nothing.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine::crypto
