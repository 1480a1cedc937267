#pragma once
// Nexus decoding runs for tests: instruction encodings, program images
// written as ELF files, messages built with the encoder, and decode() over
// them with its output and error text.
//
//   messages_t m;
//   m.sync(0x1004).direct(8);
//   const run_t run = decode_loop(m);  // run.out "1004\n1008\n100C\n1010\n"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "etrace/mh_swt_reader.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace_support/nexus_encoder.h"
#include "etrace_support/trace_builder.h"

class disassembler_t;

namespace et_test {

// --- A few encodings, by the instruction formats ---------------------------

uint32_t b_type(unsigned funct3, unsigned rs1, unsigned rs2, int32_t offset);
inline uint32_t beq(unsigned rs1, unsigned rs2, int32_t offset) {
  return b_type(0, rs1, rs2, offset);
}
inline uint32_t bne(unsigned rs1, unsigned rs2, int32_t offset) {
  return b_type(1, rs1, rs2, offset);
}
uint32_t jal(unsigned rd, int32_t offset);
inline uint32_t addi(unsigned rd, unsigned rs1, int32_t imm) {
  return uint32_t(imm) << 20 | rs1 << 15 | rd << 7 | 0x13;
}
inline uint32_t jalr(unsigned rd, unsigned rs1) { return rs1 << 15 | rd << 7 | 0x67; }
uint16_t c_j(int32_t offset);
uint16_t c_branch(unsigned funct3, unsigned rs1c, int32_t offset);

constexpr uint16_t c_nop = 0x0001;
constexpr uint16_t c_addi_x1_1 = 0x0085;
constexpr uint32_t unknown_word = 0xFFFFFFFB;  // custom opcode nothing decodes

// --- Program images ---------------------------------------------------------

struct program_t {
  uint64_t base;
  std::vector<uint8_t> bytes;

  explicit program_t(uint64_t base_address) : base(base_address) {}
  program_t& at(uint64_t address) {
    bytes.resize(address - base, 0);
    return *this;
  }
  program_t& w32(uint32_t w) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(w >> (8 * i)));
    return *this;
  }
  program_t& w16(uint16_t w) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
    return *this;
  }
};

// The ELF file of one program, removed with the object.
struct elf_file_t {
  temp_file_t file;
  explicit elf_file_t(const program_t& p);
  const std::string& path() const { return file.path(); }
};

// The loop the walks run through.
//   1000 addi x1,x0,2 ; 1004 addi x1,x1,-1 ; 1008 beq x2,x3,+8 ; 100C addi x4,x4,1
//   1010 bne x1,x0,-12 ; 1014 c.addi x1,1 ; 1016 jalr x0,0(x5)
//   1040 addi ; 1044 jal x0,+16 ; 1054 jalr x0,0(x1)
program_t loop_program();

// Two branches whose operands decide nothing: the history does.
//   1000 beq zero,zero,0x1008 ; 1004 nop ; 1008 bne zero,zero,0x1000 ; 100C nop
program_t two_branch_program();

// --- Messages ---------------------------------------------------------------

struct messages_t {
  nexus_encoder_t enc;
  explicit messages_t(bool has_src = false, unsigned src_bits = 0) : enc(has_src, src_bits) {}

  messages_t& sync(uint64_t pc, uint64_t icnt = 0, unsigned src = 0);
  messages_t& direct(uint64_t icnt, unsigned src = 0);
  messages_t& indirect(uint64_t icnt, uint64_t uaddr, unsigned src = 0);
  // hist as the encoder sends it: the first outcome in the highest bit.
  messages_t& history(uint64_t icnt, uint64_t uaddr, uint64_t hist, unsigned src = 0);
  messages_t& repeat(uint64_t bcnt, unsigned src = 0);
  messages_t& resource_full(unsigned rcode, uint64_t value, unsigned src = 0);
  // A Program Trace Correlation without history (CDF 0).
  messages_t& correlation(uint64_t icnt, unsigned src = 0);
  messages_t& ownership(uint64_t value, unsigned src = 0);
  messages_t& error(unsigned src = 0);
};

// One decoding run: its output, and the error text when it threw.
struct run_t {
  std::string out;
  std::string error;
};

struct decoder_setup_t {
  bool has_src = false;
  unsigned long src_bits = 0;
  unsigned long src_mask = 1;
  bool nexus_log = false;
  bool disasm_log = false;
  bool stop_on_error = true;
  uint64_t walk_cap = nexus_decoder_t::default_walk_cap;
  const disassembler_t* disassembler = nullptr;  // the decoder's own when null
};

run_t decode_bytes(const std::string& bytes, const std::vector<std::string>& elfs,
                   const decoder_setup_t& setup = {},
                   const std::unique_ptr<mh_swt_reader_t>& hwt = nullptr);

// Through the image of loop_program().
run_t decode_loop(const messages_t& m, const decoder_setup_t& setup = {});

}  // namespace et_test
