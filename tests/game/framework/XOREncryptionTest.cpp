/*
 * Pins the text cipher to known outputs, checks that encrypting and then decrypting returns the
 * same bytes, and checks that a bad text or an empty key is refused with a message instead of a
 * crash.
 */
#include "game/framework/XOREncryption.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace game {
namespace {

TEST(XOREncryption, KnownBytesForKnownKeys) {
  // 'H'^'a', 'e'^'b', 'l'^'a', 'l'^'b', 'o'^'a' = 29 07 0d 0e 0e: the key repeats.
  EXPECT_EQ(XOREncryption::Encrypt("Hello", "ab"), "KQcNDg4=");
  EXPECT_EQ(XOREncryption::Encrypt("abc", "k"), "CgkI");
  // The XOR runs over UTF-8 bytes, not letters: D0 9F of the first letter with D0 BA of the key
  // gives 00 25, which starts the output as ACU.
  EXPECT_EQ(XOREncryption::Encrypt("Привет, мир", "ключ"), "ACUBOwE2ATUADwE5/a4BOwACATs=");
  EXPECT_EQ(XOREncryption::Decrypt("KQcNDg4=", "ab"), "Hello");
}

TEST(XOREncryption, RoundTripsAndEmptyTexts) {
  const std::string key = "0f8c1a1e-2b3c-4d5e-8f90-123456789abcr7Vq2LmX9tK";
  for (std::string v : {std::string("5"), std::string("True"), std::string(200, 'z'), std::string("日本語 ✓"),
                        std::string("{\"UID\":-1}"), std::string("\0\x01", 2)}) {
    auto c = XOREncryption::Encrypt(v, key);
    EXPECT_EQ(XOREncryption::Decrypt(c, key), v);
    EXPECT_NE(c, v);
  }
  EXPECT_EQ(XOREncryption::Encrypt("", key), "");
  EXPECT_EQ(XOREncryption::Decrypt("", key), "");
  // An empty text succeeds even without a key; a text with bytes in it, as in the next test, does
  // not.
  EXPECT_EQ(XOREncryption::Decrypt("", ""), "");
}

TEST(XOREncryption, BadInputIsReportedNotCrashed) {
  std::string error;
  EXPECT_FALSE(XOREncryption::Decrypt("not base64!", "k", &error));
  EXPECT_EQ(error, XOREncryption::kNotBase64);
  EXPECT_FALSE(XOREncryption::Decrypt("CgkI", "", &error));
  engine::LogCapture log;
  EXPECT_EQ(XOREncryption::Encrypt("secret", ""), "");  // never the plain text
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, XOREncryption::kEmptyKey));
}

}  // namespace
}  // namespace game
