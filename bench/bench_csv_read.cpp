// Reading the catalogue as CSV, timed by itself so that the same program runs
// natively and under node (Google Benchmark is not built for WebAssembly):
// the built-in catalogue, and the same with every real carried to 17
// significant digits, so that the number reader does its most. Prints one
// line of JSON per table, the median over the rounds of the time of one read:
//
//   {"name": "csv_read/builtin", "median_us": 41.2, "rounds": 9}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/catalogue_csv.h"
#include "catalogue/record.h"

namespace {

using Clock = std::chrono::steady_clock;

// The built-in table with each real nudged off its short decimal text.
diz::Catalogue FullDigits() {
  diz::Catalogue cat = diz::dvi_;
  for (int k = 1; k <= diz::SAM40; ++k) {
    diz::tdvidiz& s = cat.slot(k);
    for (double* x : {&s.obor0, &s.moch0, &s.DD, &s.SS}) *x = *x * (1 + 1e-9 * k) + 1.0 / 3;
  }
  return cat;
}

// Reads csv for at least the time given; returns microseconds per read.
double ReadFor(const std::string& csv, std::chrono::milliseconds at_least) {
  int reads = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    const diz::CsvRows rows = diz::ReadCatalogueCsv(csv, "catalogue.csv");
    if (rows.rows.size() != static_cast<std::size_t>(diz::SAM40) || !rows.errors.empty()) {
      std::fprintf(stderr, "the catalogue's CSV did not read back\n");
      std::exit(1);
    }
    ++reads;
    now = Clock::now();
  } while (now - start < at_least);
  return std::chrono::duration<double, std::micro>(now - start).count() / reads;
}

// Microseconds of one read: the median of rounds of at least 30 ms each,
// after a round of half a second unmeasured, in which node's optimising
// compiler takes over the hot code from its first one.
double MedianMicroseconds(const std::string& csv, int rounds) {
  ReadFor(csv, std::chrono::milliseconds(500));
  std::vector<double> per_read;
  for (int r = 0; r < rounds; ++r) per_read.push_back(ReadFor(csv, std::chrono::milliseconds(30)));
  std::nth_element(per_read.begin(), per_read.begin() + rounds / 2, per_read.end());
  return per_read[rounds / 2];
}

}  // namespace

int main() {
  constexpr int kRounds = 9;
  const struct {
    const char* name;
    std::string csv;
  } tables[] = {
      {"csv_read/builtin", diz::CatalogueCsv(diz::dvi_)},
      {"csv_read/full_digits", diz::CatalogueCsv(FullDigits())},
  };
  for (const auto& t : tables) {
    std::printf("{\"name\": \"%s\", \"median_us\": %.2f, \"rounds\": %d}\n", t.name,
                MedianMicroseconds(t.csv, kRounds), kRounds);
  }
  return 0;
}
