// What decode() writes besides the program counters: the disassembly and
// Nexus columns, the raw bytes and message lines, and the metrics.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "disasm/disassembler.h"
#include "disasm/insn.h"
#include "disasm/insn_ids.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace_support/nexus_decode_harness.h"

namespace {

using namespace et_test;

TEST(NexusListing, PcDisasmColumn) {
  const disassembler_t disasm(64);
  const uint32_t branch = bne(1, 0, -8);
  EXPECT_EQ(nexus_decoder_t::get_pc_disasm(branch, disasm),
            "\t|" + std::string("fe009ce3") + "|\t " +
                disasm.get_disasm(branch)->to_string(insn_t(branch)));
  EXPECT_EQ(disasm.get_disasm(branch)->insn_id, insn_id("bne"));
  EXPECT_EQ(nexus_decoder_t::get_pc_disasm(0x85, disasm).substr(0, 13), "\t|00000085|\t ");
  EXPECT_EQ(nexus_decoder_t::get_pc_disasm(unknown_word, disasm), "\t|fffffffb|\t unknown");
  EXPECT_EQ(nexus_decoder_t::get_pc_disasm(0x123456789ul, disasm).substr(0, 12), "\t|123456789|");
}

// The raw bytes of a message as listed before the walk wrote a program
// counter: lower-case digits, no padding.
std::string raw_before_pc(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) {
    char t[8];
    std::snprintf(t, sizeof t, "0x%x ", b);
    s += t;
  }
  return s;
}

// The raw bytes share the listing's stream: its digits turn upper-case with
// the first program counter written, and stay so.
TEST(NexusListing, RawBytesTakeUpperCaseWithTheFirstProgramCounter) {
  const elf_file_t elf(two_branch_program());
  messages_t sync;
  sync.sync(0x1000);
  // Idle, an Ownership message, the Sync, then two Direct Branches of I-CNT 6.
  const std::string direct = "\x0c\x1b";
  const std::string bytes = "\xff\x08\x03" + sync.enc.str() + direct + direct;
  decoder_setup_t setup;
  setup.nexus_log = true;
  const run_t run = decode_bytes(bytes, {elf.path()}, setup);
  EXPECT_EQ(run.error, "");
  const std::string direct_line =
      "\nDirect Branch msg: SRC = 0x0 I-CNT = 0x6 TSTAMP = 0x0 (GLOBAL TSTAMP = 0x0)\n"
      "1000\n1004\n1008\n\n";
  EXPECT_EQ(run.out,
            "0xff 0x8 0x3 \nOwnership msg: SRC = 0x0 PRIV = 0x0[U] V = 0x0 TSTAMP = 0x0 (GLOBAL "
            "TSTAMP = 0x0)\n\n" +
                raw_before_pc(sync.enc.bytes()) +
                "\nSynchronization msg:  SRC = 0x0  SYNC = 0x1 I-CNT = 0x0 F-ADDR = 0x1000 GLOBAL "
                "TSTAMP = 0x0\n\n" +
                "0xc 0x1b " + direct_line + "0xC 0x1B " + direct_line);
}

TEST(NexusListing, LogColumnsAndRawBytes) {
  messages_t m;
  m.sync(0x1004).enc.idle(1);
  m.direct(8);
  decoder_setup_t setup;
  setup.nexus_log = true;
  setup.disasm_log = true;
  const run_t run = decode_loop(m, setup);
  ASSERT_EQ(run.error, "");

  messages_t sync_only, direct_only;
  sync_only.sync(0x1004);
  direct_only.direct(8);
  const disassembler_t disasm(64);
  const auto line = [&](const char* pc, uint32_t w, const char* nexus) {
    return std::string(pc) + nexus_decoder_t::get_pc_disasm(w, disasm) + nexus + "\n";
  };
  const std::string expected =
      raw_before_pc(sync_only.enc.bytes()) +
      "\nSynchronization msg:  SRC = 0x0  SYNC = 0x1 I-CNT = 0x0 F-ADDR = 0x1004 GLOBAL TSTAMP = "
      "0x0\n\n" +
      "0xff " + raw_before_pc(direct_only.enc.bytes()) +
      "\nDirect Branch msg: SRC = 0x0 I-CNT = 0x8 TSTAMP = 0x0 (GLOBAL TSTAMP = 0x0)\n" +
      line("1004", addi(1, 1, -1), "\t\t| ICNT=0x8, HIST=0x0") +
      line("1008", beq(2, 3, 8), "\t\t| ICNT=0x6, HIST=0x0") +
      line("100C", addi(4, 4, 1), "\t\t| ICNT=0x4, HIST=0x0") +
      line("1010", bne(1, 0, -12), "\t\t| ICNT=0x2, HIST=0x0") + "\n";
  EXPECT_EQ(run.out, expected);
}

std::string metrics_of(const std::string& bytes, const std::vector<std::string>& elfs) {
  temp_file_t nx;
  std::ofstream(nx.path(), std::ios::binary) << bytes;
  nexus_decoder_t nexus(64, false, 0);
  nexus.enable_metrics_log();
  std::ostringstream out;
  // A caller's standard output left in hexadecimal must not change the counts.
  std::cout << std::hex;
  testing::internal::CaptureStdout();
  nexus.decode(1, out, nx.path(), elfs, nullptr, true);
  const std::string text = testing::internal::GetCapturedStdout();
  std::cout << std::dec;
  return text;
}
TEST(NexusListing, MetricsLines) {
  // Not a number as the division gives it at run time, sign included.
  volatile float zero = 0;
  std::ostringstream nan;
  nan << zero / zero;
  EXPECT_EQ(metrics_of("", {}), "Decoding done:\nBytes: 0\nMessages: 0\nBytes/msg: " + nan.str() +
                                    "\nInstructions: 0\nBit/instr: " + nan.str() + "\n");
  EXPECT_EQ(
      metrics_of(std::string(3, '\xFF'), {}),
      "Decoding done:\nBytes: 3\nMessages: 0\nBytes/msg: inf\nInstructions: 0\nBit/instr: inf\n");

  messages_t m;
  m.sync(0x1004).direct(8).repeat(2);
  const elf_file_t elf(loop_program());
  const std::string bytes = m.enc.str();
  std::ostringstream expected;
  expected << "Decoding done:\nBytes: " << bytes.size()
           << "\nMessages: 3\nBytes/msg: " << float(bytes.size()) / 3.0f
           << "\nInstructions: 12\nBit/instr: " << float(8 * bytes.size()) / 12.0f << "\n";
  EXPECT_EQ(metrics_of(bytes, {elf.path()}), expected.str());
}

}  // namespace
