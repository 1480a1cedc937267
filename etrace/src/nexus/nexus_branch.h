#pragma once
// What the Nexus walk needs to know of an instruction word: its length, and
// whether and how far it branches. Inline: the walk asks once per step.
#include <cstdint>

#include "disasm/insn.h"
#include "disasm/insn_ids.h"

enum class nexus_branch_t { none, conditional, jump, fused_conditional };

inline nexus_branch_t nexus_branch_kind(uint64_t id) {
  switch (id) {
    case insn_id("beq"):
    case insn_id("bge"):
    case insn_id("bgeu"):
    case insn_id("blt"):
    case insn_id("bltu"):
    case insn_id("bne"):
    case insn_id("c_beqz"):
    case insn_id("c_bnez"): return nexus_branch_t::conditional;
    case insn_id("c_j"):
    case insn_id("c_jal"):
    case insn_id("jal"): return nexus_branch_t::jump;
    case insn_id("fuse_and_beq"):
    case insn_id("fuse_and_c_beq"):
    case insn_id("fuse_andi_beq"):
    case insn_id("fuse_andi_c_beq"):
    case insn_id("fuse_c_and_beq"):
    case insn_id("fuse_c_and_c_beq"):
    case insn_id("fuse_c_andi_beq"):
    case insn_id("fuse_c_andi_c_beq"): return nexus_branch_t::fused_conditional;
    default: return nexus_branch_t::none;
  }
}

// The offset a taken branch or jump of that identifier adds to its address.
inline uint64_t nexus_branch_offset(uint64_t id, uint64_t w) {
  switch (id) {
    case insn_id("c_beqz"):
    case insn_id("c_bnez"): return uint64_t(insn_t(w).rvc_b_imm());
    case insn_id("c_j"):
    case insn_id("c_jal"): return uint64_t(insn_t(w).rvc_j_imm());
    case insn_id("jal"): return uint64_t(insn_t(w).uj_imm());
    default:
      // The compare-and-branch pairs keep the branch's offset in halfwords.
      return nexus_branch_kind(id) == nexus_branch_t::fused_conditional
                 ? uint64_t(insn_t(w).fused_second_imm()) << 1
                 : uint64_t(insn_t(w).sb_imm());
  }
}

// Length in halfwords, from the low bits as the encodings define it.
inline uint64_t nexus_halfwords(uint64_t w) {
  if ((w & 3) != 3) return 1;
  if ((w & 0x1f) != 0x1f) return 2;
  return (w & 0x3f) == 0x3f ? 4 : 3;
}

// The first instruction of a fused word: 32-bit when its low bits are 11.
inline uint64_t nexus_fused_first_halfwords(uint64_t w) {
  return insn_t(w).fused_first().is_32bit() ? 2 : 1;
}
