// The software extended type against the x87, bit for bit. Each input gives
// pairs of operands from every class of tests/model/extended_cases.h (its bytes
// as words, then a generator they seed); each pair goes through +, -, *, /, the
// square root and the conversion to double in both. A difference aborts with
// the operands; at exit the count of compared results is printed.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/extended.h"
#include "tests/model/extended_cases.h"

#if !DIZ_HAS_X87_EXTENDED
#error "fuzz_extended compares with the x87: build it on x86 or x86-64"
#endif

namespace {

using namespace diz;
using namespace diz::testing_support;

constexpr int kPairsPerInput = 8;

struct Count {
  std::uint64_t compared = 0;
  ~Count() { std::fprintf(stderr, "fuzz_extended: %" PRIu64 " results compared\n", compared); }
} g_count;

// The input's bytes as 64-bit words; after them, splitmix64 from what they were.
class Words {
 public:
  Words(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t operator()() {
    if (pos_ < size_) {
      std::uint64_t w = 0;
      const std::size_t n = size_ - pos_ < 8 ? size_ - pos_ : 8;
      std::memcpy(&w, data_ + pos_, n);
      pos_ += n;
      state_ = state_ * 0x9E3779B97F4A7C15 + w;
      return w;
    }
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint64_t state_ = 0;
};

void Print(const char* what, const ExtendedParts& p) {
  std::fprintf(stderr, "  %s %c%s0x%016" PRIx64 "p%d\n", what, p.negative ? '-' : '+',
               p.infinite ? "inf " : "", p.significand, p.exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Words next(data, size);
  for (int i = 0; i < kPairsPerInput; ++i) {
    const auto c = static_cast<OperandClass>(next() % static_cast<int>(OperandClass::kCount));
    const OperandPair p = MakePair(c, next);
    const PairResults soft = Compute<SoftExtended>(p);
    const PairResults x87 = Compute<X87Extended>(p);
    if (soft != x87) {
      std::fprintf(stderr, "fuzz_extended: class %d differs\n", static_cast<int>(c));
      Print("a", p.a);
      Print("b", p.b);
      for (std::size_t k = 0; k < soft.ops.size(); ++k) {
        if (soft.ops[k] != x87.ops[k]) {
          std::fprintf(stderr, " %s:\n", kResultNames[k]);
          Print("soft", soft.ops[k]);
          Print("x87 ", x87.ops[k]);
        }
      }
      for (std::size_t k = 0; k < soft.doubles.size(); ++k) {
        if (soft.doubles[k] != x87.doubles[k]) {
          std::fprintf(stderr, " %s: soft %016" PRIx64 ", x87 %016" PRIx64 "\n",
                       kResultNames[soft.ops.size() + k], soft.doubles[k], x87.doubles[k]);
        }
      }
      std::abort();
    }
    // Every result but the quotient by zero, which is not computed.
    g_count.compared += soft.ops.size() + soft.doubles.size() - (p.b.significand == 0 ? 2 : 0);
  }
  return 0;
}
