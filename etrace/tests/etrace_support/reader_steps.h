#pragma once
// A caller's steps on a reader and what they give, written short.
//
//   run_steps(reader, {bits(8), objects(all)}) == "1f " + words(1, 9, 0) + "end "
#include <cstdint>
#include <string>
#include <vector>

#include "etrace/mh_swt_reader.h"

namespace et_test {

// One step of a caller: `objects` calls of get_next_object (0: get_bits(bits);
// -1 with bits 0: parse_more; -2: init), and what it gives, in short: the bits in hex,
// the RVT words in hex as runs "first-last@cycle", an instruction as
// "i<uiid>@<pc>" ("-" after it while not committed), "end" for null,
// "parsed", "init", "underflow", or the text of another error.
struct step_t {
  int objects;
  int bits;
};
constexpr step_t parse{-1, 0};
constexpr step_t init{-2, 0};
constexpr step_t bits(int n) { return step_t{0, n}; }
constexpr step_t objects(int n) { return step_t{n, 0}; }
constexpr int all = 1 << 20;

std::string run_steps(mh_swt_reader_t& reader, const std::vector<step_t>& steps);

// The words from..to, one cycle: a run as run_steps writes it.
std::string words(uint64_t from, uint64_t to, uint64_t cycle);

std::string hex_of(uint64_t value);

}  // namespace et_test
