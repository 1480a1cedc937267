/*
 * Builds records for formatter tests; insn_with_text sets pril 3 and copies the text, cut to fit
 * the disasm field, with snprintf.
 */
#include "etrace_support/formatter_records.h"

#include <cstdio>

namespace et_test {

et_reg_t known_reg(uint64_t addr, uint64_t data) { return et_reg_t{1, addr, 1, data}; }

et_insn_t insn_with_text(uint64_t pc, uint64_t chunk, uint64_t flags, const char* text) {
  et_insn_t in{};
  in.pril = 3;
  in.committed = 1;
  in.pc = pc;
  in.chunk = chunk;
  in.flags = flags;
  in.disasm_known = 1;
  std::snprintf(in.disasm, sizeof in.disasm, "%s", text);
  return in;
}

}  // namespace et_test
