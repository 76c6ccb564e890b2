#pragma once
// Slow password hashing (Argon2id), random bytes and constant-time compares,
// for the passwords of play-by-e-mail games. A password never leaves these
// calls in the clear: callers keep only the salt and the hash.

#include <cstddef>
#include <cstdint>

inline constexpr size_t PASSWORD_SALT_BYTES = 16;
inline constexpr size_t PASSWORD_HASH_BYTES = 16;

// The hash of the password (UTF-8 bytes) with the salt, at the interactive
// strength of Argon2id (two passes over 64 MiB). False when the hash could not
// be computed (out of memory).
bool PlatformHashPassword(const uint8_t* password, size_t size, const uint8_t salt[PASSWORD_SALT_BYTES],
                          uint8_t hash[PASSWORD_HASH_BYTES]);

// Fills the buffer with bytes from the system's secure generator; false when
// the generator cannot be used.
bool PlatformRandomBytes(uint8_t* out, size_t size);

// True when the two buffers are equal; the time taken does not depend on
// where they differ.
bool PlatformBytesEqual(const uint8_t* a, const uint8_t* b, size_t size);

// Overwrites the buffer with zeros in a way the compiler does not drop.
void PlatformWipe(void* data, size_t size);
