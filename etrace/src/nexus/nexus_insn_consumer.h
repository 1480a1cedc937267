#pragma once
// What the Nexus walk reports of the instructions it rebuilds, to whoever
// lists or counts them. Only sources with a known program counter report.
//
// For each instruction: at(pc), then executed() once its word is fetched;
// when the trace's words have run out, words_ran_out() in place of
// executed(). A fetch that fails otherwise throws after at().
#include <cstdint>

struct nexus_executed_t {
  uint64_t pc = 0;              // a fused pair: its first half
  uint64_t second_half_pc = 0;  // a fused pair: its second half; else pc
  uint64_t word = 0;
  uint64_t id = 0;  // the instruction identifier, all ones for an unknown word
  // The walk's Nexus state before the instruction: halfwords left in the
  // block, and the branch history.
  uint64_t icnt = 0;
  uint64_t hist = 0;
  bool fused = false;      // a fused pair of an HWT trace
  bool exception = false;  // it raised one: only the pair's first half ran
};

class nexus_insn_consumer_t {
public:
  virtual ~nexus_insn_consumer_t() = default;

  // The walk is at pc and fetches its word next.
  virtual void at(uint64_t pc) = 0;
  virtual void executed(const nexus_executed_t& insn) = 0;
  virtual void words_ran_out() = 0;
};
