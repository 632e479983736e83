#pragma once
// Reading text eight bytes at a time, for the scans that look for the few bytes that
// matter in long runs of ordinary ones.

#include <bit>
#include <cstdint>
#include <cstring>

inline constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x8080808080808080ULL;

inline uint64_t LoadWord(const void* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of every byte of the word below n (n <= 128) is set in the result. The
// lowest such bit, in memory order, is exact; the ones after it may be false.
inline uint64_t BytesBelow(uint64_t word, unsigned n) {
  return (word - kEveryByte * n) & ~word & kHighBits;
}

// How many bytes of a word, in memory order, come before the first byte whose high bit
// is set in marks (which has one).
inline int BytesBeforeMark(uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(marks) / 8;
  else return std::countl_zero(marks) / 8;
}
