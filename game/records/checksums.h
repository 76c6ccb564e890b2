#pragma once
// Fletcher-32, the checksum with which saved data files and the unit and area
// images of network peers are compared.
#include <cstddef>
#include <cstdint>

// Fletcher-32 of n 16-bit words. Both sums start at 0xffff and are folded
// after every block of 360 words; 0 words give 0xffffffff.
uint32_t Fletcher32(const uint16_t* words, size_t n);

// Fletcher-32 of size / 2 little-endian words read from the bytes (an odd
// last byte is not part of any word). Reads the bytes one by one, so the data
// need not be aligned.
uint32_t Fletcher32Bytes(const uint8_t* data, size_t size);
