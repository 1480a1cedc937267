#include "nexus_walk.h"

#include <stdexcept>
#include <string>

#include "disasm/disassembler.h"
#include "etrace/records/et_annotator.h"
#include "nexus_branch.h"
#include "records/et_text.h"

namespace {

namespace tcode_of = nexus_tcode;

// A block end that changes nothing (no message has this code).
constexpr uint8_t no_block_end = 0;

// What the block end of a message does, by the code it is handled as: a
// Repeat Branch repeats the branch of its source's last message, and after
// any message but a branch it leaves the program counter where the walk
// left it.
uint8_t block_end_of(uint8_t tcode, uint8_t last_tcode) {
  if (tcode != tcode_of::repeat_branch) return tcode;
  return last_tcode == tcode_of::direct_branch || tcode_of::is_indirect(last_tcode) ? last_tcode
                                                                                    : no_block_end;
}

std::string lower_hex(uint64_t v) {
  std::string text;
  et_text::hex(text, v);
  return text;
}

}  // namespace

void nexus_walker_t::walk_message(const nexus_message_t& m) {
  source_t& s = source_[m.src];
  s.hist = m.history_after(s.hist);
  if (m.hist_use == nexus_hist_use_t::set) s.unwalked_hist = false;
  if (tcode_of::has_sync(m.tcode)) s.full_address = m.full_address;
  const uint8_t kind = block_end_of(m.tcode, s.last_tcode);
  if (m.tcode != tcode_of::repeat_branch) s.last_tcode = m.tcode;
  const uint64_t count = m.icnt;
  // A Resource Full's block end moves nothing, so its walk goes on past the
  // last instruction itself; one with history ends when that runs out.
  const end_t end = m.tcode != tcode_of::resource_full   ? end_t::on_last
                    : m.field(nexus_field_t::rcode) == 1 ? end_t::out_of_history
                                                         : end_t::past_last;
  uint64_t steps = 0;
  for (uint64_t round = 0; round < m.bcnt; ++round) {
    if (count == 0 && round > 0) {
      repeat_empty_block_ends(s, kind, m, m.bcnt - round);
      break;
    }
    // Without a program counter only a Sync block end changes anything: the
    // rounds after the first would repeat it unchanged, up to 2^32 times,
    // unless each has trace words to use up.
    if (!s.pc_known && !tcode_of::has_sync(kind) && round > 0 &&
        (words_.follows_pc() || words_out_))
      break;
    walk(s, count, end, steps);
    end_block(s, kind, m);
    ++steps;
  }
}

uint64_t nexus_walker_t::id_of(uint64_t word) const {
  return et_insn_id_of(disasm_.get_disasm(word));
}

void nexus_walker_t::check_cap(const source_t& s, uint64_t steps) const {
  if (steps >= walk_cap_)
    throw std::runtime_error("Nexus walk does not reach its block end after " +
                             std::to_string(walk_cap_) + " steps. pc = 0x" + lower_hex(s.pc));
}

// False when the block ends in the fetch: the words have run out, or a fused
// pair that raised an exception used up the count. `moved` is how far a
// fused pair moved the program counter to its second half, 0 for a plain
// word. Reports nothing unless `listing`.
bool nexus_walker_t::fetch(source_t& s, uint64_t& count, uint64_t& moved, bool listing) {
  moved = 0;
  for (;;) {
    nexus_word_t w;
    if (!words_.next_word(s.pc, w)) {
      if (words_.follows_pc())
        throw std::runtime_error("Failed to get chunk from pc. pc = 0x" + lower_hex(s.pc));
      words_out_ = true;
      if (listing) consumer_.words_ran_out();
      return false;
    }
    s.word = w.word;
    if (!w.fused) return true;
    const uint64_t first = nexus_fused_first_halfwords(w.word);
    if (w.exception) {
      // Only the first half ran; the program counter stays for the next word.
      if (listing) {
        nexus_executed_t insn;
        insn.pc = insn.second_half_pc = s.pc;
        insn.word = w.word;
        insn.id = id_of(w.word);
        insn.icnt = count;
        insn.hist = s.hist;
        insn.fused = insn.exception = true;
        consumer_.executed(insn);
      }
      if (first >= count) return false;
      count -= first;
      if (listing) consumer_.at(s.pc);
      continue;
    }
    moved = first * 2;
    s.pc += moved;
    return true;
  }
}

// Without a program counter the block lists nothing; the words of a trace
// that its count covers are used up all the same.
void nexus_walker_t::walk(source_t& s, uint64_t count, end_t end, uint64_t& steps) {
  const bool listing = s.pc_known;
  if (!listing && words_.follows_pc()) {
    if (count != 0) s.unwalked_hist = true;
    return;
  }
  // Through an image a walk repeats once it comes back to a program counter
  // with the same history: only a Resource Full would never end.
  const bool guard_loop = end == end_t::out_of_history && listing && words_.follows_pc();
  if (guard_loop) seen_.clear();
  while (count != 0) {
    check_cap(s, steps);
    if (guard_loop && !seen_.insert(s.pc))
      throw std::runtime_error("Nexus walk loops without using its history. pc = 0x" +
                               lower_hex(s.pc));
    if (listing) consumer_.at(s.pc);
    uint64_t moved = 0;
    if (!fetch(s, count, moved, listing)) return;
    const uint64_t word = s.word;
    const uint64_t id = id_of(word);
    if (listing) {
      nexus_executed_t insn;
      insn.pc = s.pc - moved;
      insn.second_half_pc = s.pc;
      insn.word = word;
      insn.id = id;
      insn.icnt = count;
      insn.hist = s.hist;
      insn.fused = moved != 0;
      consumer_.executed(insn);
    }
    ++steps;
    const uint64_t length = nexus_halfwords(word);
    // The last instruction of the block; one longer than the count ends it
    // too. Its block end moves the program counter, unless the walk is to.
    const bool last = length >= count;
    if (last && end == end_t::on_last) return;
    switch (nexus_branch_kind(id)) {
      case nexus_branch_t::conditional: {
        const bool taken = s.hist > 1 && (s.hist & 1) != 0;
        s.pc += taken ? nexus_branch_offset(id, word) : length * 2;
        s.hist >>= 1;
        if (guard_loop) seen_.clear();
        break;
      }
      case nexus_branch_t::jump: s.pc += nexus_branch_offset(id, word); break;
      default: s.pc += length * 2 - moved; break;
    }
    if (last) return;
    count -= length;
    // Checked after the step: an empty history still walks one instruction.
    if (end == end_t::out_of_history && s.hist <= 1) return;
  }
}

void nexus_walker_t::end_block(source_t& s, uint8_t kind, const nexus_message_t& m) {
  if (tcode_of::has_sync(kind)) {
    // The outcomes of branches that were not walked must not decide the
    // ones after the Sync: a walk of the trace's words would have used them.
    if (s.unwalked_hist && s.hist > 1) s.hist = 1;
    s.unwalked_hist = false;
    s.pc = s.full_address;
    s.pc_known = true;
    return;
  }
  if (!s.pc_known) return;
  if (tcode_of::is_indirect(kind)) {
    s.pc = m.unique_address ^ s.full_address;
    s.full_address = s.pc;
  } else if (kind == tcode_of::direct_branch) {
    const uint64_t id = id_of(s.word);
    const nexus_branch_t branch = nexus_branch_kind(id);
    if (branch != nexus_branch_t::conditional && branch != nexus_branch_t::fused_conditional)
      throw std::runtime_error("Taken direct branch failed! topc=0x" + lower_hex(id) + " pc=0x" +
                               lower_hex(s.pc) + " chunk=0x" + lower_hex(s.word) + "\n");
    s.pc += nexus_branch_offset(id, s.word);
  }
}

// Block ends with nothing walked between them: the same step n times.
void nexus_walker_t::repeat_empty_block_ends(source_t& s, uint8_t kind, const nexus_message_t& m,
                                             uint64_t n) {
  if (kind == tcode_of::direct_branch) {
    end_block(s, kind, m);  // throws when the last word is no branch
    const disasm_insn_t* entry = disasm_.get_disasm(s.word);
    if (s.pc_known && entry) s.pc += nexus_branch_offset(entry->insn_id, s.word) * (n - 1);
  } else if (tcode_of::is_indirect(kind) && n % 2 == 1) {
    // Two XOR steps give the address back.
    end_block(s, kind, m);
  }
}
