/*
 * Wraps libsodium for Argon2id hashing, random bytes, constant-time comparison and wiping. Hashing
 * and random bytes go through one shared initialisation check and return false if it failed.
 */
#include "platform/password_hash.h"

#include <sodium.h>

namespace {

bool Ready() {
  // sodium_init returns 1 when the library was already initialised, so 1 counts as success too.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

static_assert(PASSWORD_SALT_BYTES == crypto_pwhash_SALTBYTES);
static_assert(PASSWORD_HASH_BYTES >= crypto_pwhash_BYTES_MIN);

}  // namespace

bool PlatformHashPassword(const uint8_t* password, size_t size, const uint8_t salt[PASSWORD_SALT_BYTES],
                          uint8_t hash[PASSWORD_HASH_BYTES]) {
  if (!Ready()) return false;
  // With size 0 the password pointer is not used, so it may be null.
  static const char kEmpty = 0;
  const char* text = size > 0 ? reinterpret_cast<const char*>(password) : &kEmpty;
  return crypto_pwhash(hash, PASSWORD_HASH_BYTES, text, size, salt, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                       crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool PlatformRandomBytes(uint8_t* out, size_t size) {
  // sodium_init fails only when the system generator cannot be opened.
  if (!Ready()) return false;
  randombytes_buf(out, size);
  return true;
}

bool PlatformBytesEqual(const uint8_t* a, const uint8_t* b, size_t size) {
  return sodium_memcmp(a, b, size) == 0;
}

void PlatformWipe(void* data, size_t size) { sodium_memzero(data, size); }
