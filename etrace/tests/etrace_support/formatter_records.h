// Instruction records as the formatters get them: committed, in machine
// mode, with their disassembly already filled in.
#pragma once

#include <cstdint>

#include "etrace/records/et_insn.h"

namespace et_test {

// A register operand with both its number and its value known.
et_reg_t known_reg(uint64_t addr, uint64_t data);

// A committed machine-mode instruction with its disassembly text.
et_insn_t insn_with_text(uint64_t pc, uint64_t chunk, uint64_t flags, const char* text);

}  // namespace et_test
