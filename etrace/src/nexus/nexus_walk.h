#pragma once
// The instruction walk of the Nexus decoder: from the messages' instruction
// counts, branch history and addresses back to the executed instructions,
// each handed to a consumer. The walk owns its state per source (program
// counter, branch history, the address the next indirect branch starts
// from, last message) and reads nothing but message values, so it walks the
// same from values a caller builds as from the decoder's.
//
//   nexus_walker_t walker(words, disassembler, listing, cap);
//   while (nexus.read_message()) walker.walk_message(nexus.message());
//
// Choices the walk makes where the messages leave it open:
// - Each source has its own branch history: a message sets and its walk uses
//   its own source's, so a source walks the same whatever else is selected.
// - An indirect branch XORs its U-ADDR into its source's last F-ADDR or last
//   indirect target, whichever came later; the target is the walk's own, the
//   decoder's full_address() stays the last F-ADDR its messages carried.
// - A source lists nothing until a message with Sync (or Synchronization)
//   has given it a program counter. With an HWT trace its blocks still use
//   up the words their I-CNT covers; through an image they are not walked,
//   and the branch history they would have used up is dropped at the Sync.
// - A Resource Full with I-CNT (RCODE 0) walks its whole count with HIST 1,
//   conditional branches not taken. Its block end then moves the program
//   counter past the last instruction as it would inside the block (not
//   taken, the jump's offset, or its length), so that the next message goes
//   on from the instruction after it: none is listed twice or left out.
//   Stopping as soon as HIST is 1, as a Resource Full with history does,
//   would end the walk after one instruction and put every later message on
//   the wrong program counter.
// - A Resource Full with history (RCODE 1) checks after each instruction,
//   so it walks at least one: with an empty history (HIST 1) exactly one,
//   and a conditional branch there is not taken. It stops as soon as no
//   outcome is left (HIST 1, or 0 after a branch that used the empty one).
// - A word the disassembler does not know has identifier -1 and the text
//   "unknown"; its length comes from its low bits.
// - An instruction longer than the halfwords left ends the block.
// - A walk longer than the walk cap (2^32) steps (instructions and block ends) throws;
//   repeated block ends over a count of 0 are applied in one step.
// - A Resource Full walk through an image that comes back to a program
//   counter with no history bit used since can never end: it throws there.
#include <cstdint>

#include "etrace/nexus/nexus_message.h"
#include "etrace/nexus/nexus_source_table.h"
#include "etrace/nexus/nexus_word_source.h"
#include "nexus_insn_consumer.h"
#include "nexus_pc_set.h"

class disassembler_t;

class nexus_walker_t {
public:
  // walk_cap: the most instructions and block ends one message may walk.
  nexus_walker_t(nexus_word_source_t& words, const disassembler_t& disasm,
                 nexus_insn_consumer_t& consumer, uint64_t walk_cap)
      : words_(words), disasm_(disasm), consumer_(consumer), walk_cap_(walk_cap) {}

  // One message of a selected source: its walks and block ends.
  void walk_message(const nexus_message_t& m);

private:
  struct source_t {
    uint64_t pc = 0;
    uint64_t hist = 0;
    // The last F-ADDR or indirect target, doubled: what the next indirect
    // branch XORs its U-ADDR into.
    uint64_t full_address = 0;
    uint64_t word = 0;  // the last word fetched
    uint8_t last_tcode = 0;
    bool pc_known = false;
    // A block the history was meant for went unwalked (no pc, an image).
    bool unwalked_hist = false;
  };

  // Where a block's walk leaves the program counter, and what else ends it.
  enum class end_t : uint8_t {
    on_last,         // on its last instruction, for the block end to move
    past_last,       // past its last instruction, as inside the block
    out_of_history,  // past_last, or as soon as no branch outcome is left
  };

  void check_cap(const source_t& s, uint64_t steps) const;
  bool fetch(source_t& s, uint64_t& count, uint64_t& moved, bool listing);
  void walk(source_t& s, uint64_t count, end_t end, uint64_t& steps);
  void end_block(source_t& s, uint8_t kind, const nexus_message_t& m);
  void repeat_empty_block_ends(source_t& s, uint8_t kind, const nexus_message_t& m, uint64_t n);
  uint64_t id_of(uint64_t word) const;

  nexus_word_source_t& words_;
  const disassembler_t& disasm_;
  nexus_insn_consumer_t& consumer_;
  const uint64_t walk_cap_;
  nexus_source_table_t<source_t> source_;
  nexus_pc_set_t seen_;     // of a Resource Full walk, since its last history bit
  bool words_out_ = false;  // a trace's words have run out
};
