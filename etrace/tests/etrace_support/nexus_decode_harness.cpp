/*
 * Encodes RISC-V instructions by hand, builds small programs into a temporary ELF file and runs
 * the Nexus decoder over encoded message bytes. Each messages_t method appends one message through
 * enc with a type code, a source and its fields, and returns *this so calls chain. decode_bytes
 * writes the bytes to a temporary file, sets the decoder up from decoder_setup_t and returns its
 * output together with any error text.
 */
#include "etrace_support/nexus_decode_harness.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "etrace_support/elf_writer.h"

namespace et_test {

// Scatters the offset into B-type fields: bit 12 to 31, bits 10:5 to 30:25, bits 4:1 to 11:8 and
// bit 11 to 7. Bit 0 is dropped, so an offset of 8 puts 4 into bits 11:8.
uint32_t b_type(unsigned funct3, unsigned rs1, unsigned rs2, int32_t offset) {
  const uint32_t o = uint32_t(offset);
  return (o >> 12 & 1) << 31 | (o >> 5 & 0x3f) << 25 | rs2 << 20 | rs1 << 15 | funct3 << 12 |
         (o >> 1 & 0xf) << 8 | (o >> 11 & 1) << 7 | 0x63;
}

// J-type layout: bit 20 to 31, bits 10:1 to 30:21, bit 11 to 20 and bits 19:12 in place; bit 0 is
// dropped.
uint32_t jal(unsigned rd, int32_t offset) {
  const uint32_t o = uint32_t(offset);
  return (o >> 20 & 1) << 31 | (o >> 1 & 0x3ff) << 21 | (o >> 11 & 1) << 20 |
         (o >> 12 & 0xff) << 12 | rd << 7 | 0x6f;
}

// funct3 5 in quadrant 1, with the offset bits scattered over the 11-bit compressed jump field.
uint16_t c_j(int32_t offset) {
  const uint32_t o = uint32_t(offset);
  return uint16_t(5u << 13 | (o >> 11 & 1) << 12 | (o >> 4 & 1) << 11 | (o >> 8 & 3) << 9 |
                  (o >> 10 & 1) << 8 | (o >> 6 & 1) << 7 | (o >> 7 & 1) << 6 | (o >> 1 & 7) << 3 |
                  (o >> 5 & 1) << 2 | 1);
}

// rs1c is the 3-bit compressed register field, placed at bits 9:7.
uint16_t c_branch(unsigned funct3, unsigned rs1c, int32_t offset) {
  const uint32_t o = uint32_t(offset);
  return uint16_t(funct3 << 13 | (o >> 8 & 1) << 12 | (o >> 3 & 3) << 10 | rs1c << 7 |
                  (o >> 6 & 3) << 5 | (o >> 1 & 3) << 3 | (o >> 5 & 1) << 2 | 1);
}

elf_file_t::elf_file_t(const program_t& p) {
  elf_writer_t elf(ELFCLASS64);
  std::vector<uint8_t> bytes = p.bytes;
  // The text section and its load segment both cover the program followed by 8 zero bytes.
  bytes.resize(bytes.size() + 8, 0);
  const size_t text =
      elf.add_section(elf_section_t::progbits(".text", SHF_ALLOC | SHF_EXECINSTR, p.base, bytes));
  elf.add_segment(PT_LOAD, p.base, p.base, bytes.size());
  elf.add_symbol("_start", p.base, text);
  write_file(file.path(), elf.image());
}

// The branch at 0x1010 goes back 12 bytes to 0x1004. The jal at 0x1044 jumps 16 bytes to 0x1054,
// where the jalr is placed.
program_t loop_program() {
  program_t p(0x1000);
  p.w32(addi(1, 0, 2)).w32(addi(1, 1, -1)).w32(beq(2, 3, 8)).w32(addi(4, 4, 1)).w32(bne(1, 0, -12));
  p.w16(c_addi_x1_1).w32(jalr(0, 5));
  p.at(0x1040).w32(addi(6, 6, 1)).w32(jal(0, 16));
  p.at(0x1054).w32(jalr(0, 1));
  return p;
}

program_t two_branch_program() {
  program_t p(0x1000);
  // The beq at 0x1000 compares x0 with x0, so it is always taken to the bne at 0x1008; that bne is
  // never taken.
  p.w32(beq(0, 0, 8)).w32(addi(0, 0, 0)).w32(bne(0, 0, -8)).w32(addi(0, 0, 0));
  return p;
}

messages_t& messages_t::sync(uint64_t pc, uint64_t icnt, unsigned src) {
  // Addresses go out as pc >> 1, dropping bit 0 of the halfword-aligned pc.
  enc.message(9, src, {fixed(1, 4), var(icnt), var(pc >> 1)});
  return *this;
}
messages_t& messages_t::direct(uint64_t icnt, unsigned src) {
  enc.message(3, src, {var(icnt)});
  return *this;
}
messages_t& messages_t::indirect(uint64_t icnt, uint64_t uaddr, unsigned src) {
  enc.message(4, src, {fixed(0, 2), var(icnt), var(uaddr >> 1)});
  return *this;
}
messages_t& messages_t::history(uint64_t icnt, uint64_t uaddr, uint64_t hist, unsigned src) {
  enc.message(28, src, {fixed(0, 2), var(icnt), var(uaddr >> 1), var(hist)});
  return *this;
}
messages_t& messages_t::repeat(uint64_t bcnt, unsigned src) {
  enc.message(30, src, {var(bcnt)});
  return *this;
}
messages_t& messages_t::resource_full(unsigned rcode, uint64_t value, unsigned src) {
  enc.message(27, src, {fixed(rcode, 4), var(value)});
  return *this;
}
messages_t& messages_t::correlation(uint64_t icnt, unsigned src) {
  enc.message(33, src, {fixed(0, 4), fixed(0, 2), var(icnt)});
  return *this;
}
messages_t& messages_t::ownership(uint64_t value, unsigned src) {
  enc.message(2, src, {var(value)});
  return *this;
}
messages_t& messages_t::error(unsigned src) {
  enc.message(8, src, {fixed(1, 4), var(2)});
  return *this;
}

run_t decode_bytes(const std::string& bytes, const std::vector<std::string>& elfs,
                   const decoder_setup_t& setup, const std::unique_ptr<mh_swt_reader_t>& hwt) {
  temp_file_t nx;
  std::ofstream(nx.path(), std::ios::binary) << bytes;
  nexus_decoder_t nexus(64, setup.has_src, setup.src_bits);
  if (setup.nexus_log) nexus.enable_nexus_log();
  if (setup.disasm_log) nexus.enable_disasm_log();
  nexus.set_walk_cap(setup.walk_cap);
  nexus.use_disassembler(setup.disassembler);
  std::ostringstream out;
  run_t run;
  try {
    nexus.decode(setup.src_mask, out, nx.path(), elfs, hwt, setup.stop_on_error);
  } catch (const std::runtime_error& e) {
    run.error = e.what();
  }
  run.out = out.str();
  return run;
}

run_t decode_loop(const messages_t& m, const decoder_setup_t& setup) {
  // The ELF file outlives decode_bytes, which reads it by path.
  const elf_file_t elf(loop_program());
  return decode_bytes(m.enc.str(), {elf.path()}, setup);
}

}  // namespace et_test
