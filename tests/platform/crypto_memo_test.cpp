#include <gtest/gtest.h>

#include <random>

#include "platform/crypto.h"

using namespace engine::crypto;

namespace {

// The memo must give byte for byte what the plain cipher gives, whatever the
// edits between calls: same-length edits, growth, shrinking, a key change, and
// a cipher text that does not decrypt.
TEST(TripleDesMemoTest, MatchesThePlainCipherAcrossEdits) {
  const Md5Digest key = Md5("first key"), other = Md5("second key");
  TripleDesMemo memo;
  std::mt19937 rng(7);
  std::string text(700, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  for (int round = 0; round < 200; ++round) {
    switch (round % 5) {
      case 0: text[rng() % text.size()] = static_cast<char>(rng()); break;  // one byte
      case 1: text.insert(rng() % text.size(), "12"); break;                // shifts the rest
      case 2: text.erase(rng() % text.size(), 1); break;
      case 3: text.resize(text.size() + 8, '#'); break;  // a whole block more
      case 4: break;                                     // unchanged
    }
    const Md5Digest& k = round % 50 == 49 ? other : key;
    const std::string cipher = memo.Encrypt(k, text);
    ASSERT_EQ(cipher, TripleDesEncrypt(k, text)) << "round " << round;
    const auto back = memo.Decrypt(k, cipher);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(*back, text);
  }
  // A wrong key fails as the plain cipher does and leaves the memo usable.
  const std::string cipher = TripleDesEncrypt(key, text);
  EXPECT_EQ(memo.Decrypt(other, cipher).has_value(), TripleDesDecrypt(other, cipher).has_value());
  EXPECT_EQ(memo.Decrypt(key, cipher), text);
  EXPECT_EQ(memo.Encrypt(key, ""), TripleDesEncrypt(key, ""));
  EXPECT_FALSE(memo.Decrypt(key, "1234567").has_value());
}

}  // namespace
