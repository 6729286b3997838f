/*
 * Indices must lie in 0 to 127, since they are turned straight into a word and a bit with no range
 * check.
 */
#pragma once
// A set of tape indices below kMax, as two machine words.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Pellora::Authoring {

class TapeSet {
 public:
  static constexpr int kMax = 128;

  // The high part of the index picks the word and the low six bits the bit: 70 gives word 1, bit
  // 6. Adding an index twice changes nothing.
  void Add(int i) { words[i >> 6] |= std::uint64_t{1} << (i & 63); }
  void Remove(int i) { words[i >> 6] &= ~(std::uint64_t{1} << (i & 63)); }
  bool Has(int i) const { return (words[i >> 6] >> (i & 63)) & 1u; }
  bool SubsetOf(const TapeSet& o) const {
    return (words[0] & ~o.words[0]) == 0 && (words[1] & ~o.words[1]) == 0;
  }
  void Unite(const TapeSet& o) {
    words[0] |= o.words[0];
    words[1] |= o.words[1];
  }
  int Count() const { return std::popcount(words[0]) + std::popcount(words[1]); }
  bool operator==(const TapeSet&) const = default;
  std::size_t Hash() const {
    return static_cast<std::size_t>(words[0] * 0x9E3779B97F4A7C15ull ^ (words[1] + 0x7F4A7C15ull));
  }

  std::array<std::uint64_t, 2> words{};
};

}  // namespace Pellora::Authoring
