// The "swt" line: its columns, operand fields and profile columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "disasm/disasm_insn.h"
#include "etrace/formatters/et_swt_formatter.h"
#include "etrace/formatters/et_timestamp_column.h"
#include "etrace_support/formatter_records.h"

using namespace insn_flag;
using et_test::insn_with_text;
using et_test::known_reg;

namespace {

// Pads to the 30 columns of the "-30s" text conversion and leaves longer text unchanged; the size
// check keeps the count from wrapping below zero. For example, "nop" gets 27 spaces.
std::string pad30(const std::string& s) {
  return s + std::string(s.size() < 30 ? 30 - s.size() : 0, ' ');
}

// Every column switch defaults to off, with 64-bit XLEN and FLEN and a 40-bit physical address, so
// each test turns on only the columns it checks.
struct swt_switches_t {
  bool ts = false, uiid = false, cc = false, fr = false, profile = false;
  uint64_t xlen = 64, flen = 64, pa = 40;
};

// Builds a new formatter for each line. The arguments run widths first, then the ts, uiid, cc, fr
// and profile switches, then the conversions for the time stamp, the unique-id column and the
// disassembly text.
std::string swt_line(const et_insn_t& in, swt_switches_t s = {}) {
  et_swt_formatter_t f(s.xlen, s.flen, s.pa, s.ts, s.uiid, s.cc, s.fr, s.profile, "10ld", "08lx",
                       "-30s");
  return f.format(in);
}

// Each operand field is the register number in two hex digits followed by the value in XLEN/4
// digits, which is 16 digits here.
TEST(SwtFormatter, PlainRegisterInstruction) {
  et_insn_t in = insn_with_text(0x80000000, 0x00c58533, RS1 | RS2 | RD, "add     a0, a1, a2");
  in.rs1 = known_reg(11, 0x10);
  in.rs2 = known_reg(12, 0x20);
  in.rd = known_reg(10, 0x30);
  EXPECT_EQ(swt_line(in), "Mc [80000000] " + pad30("add     a0, a1, a2") +
                              " RS1[0b]=0000000000000010 RS2[0c]=0000000000000020"
                              " RD[0a]=0000000000000030\n");
}

TEST(SwtFormatter, TimestampUiidAndChunkColumns) {
  et_insn_t in = insn_with_text(0x400000b4, 0x00000297, RD, "auipc   t0, 0x00000");
  in.rd = known_reg(5, 0x400000b4);
  in.commit_cycle = 42;
  in.uiid = 0x25;
  in.hart = 1;
  swt_switches_t s;
  s.ts = s.uiid = s.cc = true;
  // The switches add their columns in this order: time stamp, unique id with ".hart", then the
  // instruction word between bars.
  EXPECT_EQ(swt_line(in, s), "<         42 > ( 00000025.1 ) Mc [400000b4] |00000297| " +
                                 pad30("auipc   t0, 0x00000") + " RD[05]=00000000400000b4\n");

  // 16-bit words show their low 16 bits in an 8-column field.
  et_insn_t c = insn_with_text(0x400000b8, 0xabcd4505, RD, "c.li    a0, 1");
  c.rd = known_reg(10, 1);
  // With pril 0 the line starts with U instead of M.
  c.pril = 0;
  // The cc switch stays on, so only the word column remains.
  s.ts = s.uiid = false;
  EXPECT_EQ(swt_line(c, s),
            "Uc [400000b8] |    4505| " + pad30("c.li    a0, 1") + " RD[0a]=0000000000000001\n");

  // A fused word has both low bits set: the whole 64-bit word is shown.
  et_insn_t fused = insn_with_text(0x1000, 0x8000000000001b9f, RD, "lui.addi");
  EXPECT_NE(swt_line(fused, s).find(" |8000000000001b9f| "), std::string::npos);
}

TEST(SwtFormatter, StoreShowsStoreDataAndAddresses) {
  et_insn_t in =
      insn_with_text(0x80000010, 0x00b52223, RS1 | RS2 | MEM | STORE, "sw      a1, 4(a0)");
  in.rs1 = known_reg(10, 0x80001000);
  in.rs2 = known_reg(11, 0x9999);  // register value is replaced by the store data
  in.sd_valid = 1;
  in.sd = 0x1234;
  in.ea_valid = 1;
  in.ea = 0x80001004;
  in.pa_valid = 1;
  // The PA field is 40/4 = 10 hex digits, so bit 44 falls outside it and the line still shows
  // ff80001004.
  in.pa = 0xff80001004;  // beyond 40 bits is cut by the mask
  in.pa |= uint64_t(1) << 44;
  EXPECT_EQ(swt_line(in), "Mc [80000010] " + pad30("sw      a1, 4(a0)") +
                              " RS1[0a]=0000000080001000 RS2[0b]=0000000000001234"
                              " EA=80001004 PA=ff80001004\n");
  // Once the valid flags are cleared, each value prints as question marks as wide as its field: 16
  // for RS2 and EA at XLEN 64, 10 for PA.
  in.ea_valid = in.pa_valid = in.sd_valid = 0;
  EXPECT_EQ(swt_line(in), "Mc [80000010] " + pad30("sw      a1, 4(a0)") +
                              " RS1[0a]=0000000080001000 RS2[0b]=????????????????"
                              " EA=???????????????? PA=??????????\n");
}

TEST(SwtFormatter, MissingHalvesRdX0AndUnknownWords) {
  et_insn_t in = insn_with_text(0x100, 0x00000013, RS1 | RD, "nop");  // rd field 0: no RD field
  in.rs1.data_valid = 1;
  in.rs1.data = 5;
  EXPECT_EQ(swt_line(in), "Mc [100] " + pad30("nop") + " RS1[??]=0000000000000005\n");

  // With no operand flags and an unknown disassembly, only the CAUSE field is printed, and it
  // shows no value.
  et_insn_t unknown = insn_with_text(0x104, 0xffffffff, 0, "unknown");
  unknown.disasm_known = 0;
  EXPECT_EQ(swt_line(unknown), "Mc [104] " + pad30("unknown") + " CAUSE=????????????????\n");

  // A trapped instruction prints RD, EA and PA as unknown and shows the cause in full.
  et_insn_t trapped = insn_with_text(0x108, 0x00002503, RS1 | RD | MEM, "lw      a0, 0(zero)");
  trapped.trap = 1;
  trapped.cause = 5;
  trapped.rs1 = known_reg(0, 0);
  EXPECT_EQ(swt_line(trapped), "Mc [108] " + pad30("lw      a0, 0(zero)") +
                                   " RS1[00]=0000000000000000 RD[??]=????????????????"
                                   " EA=???????????????? PA=?????????? CAUSE=0000000000000005\n");
}

TEST(SwtFormatter, InterruptLine) {
  et_insn_t in = insn_with_text(0x200, 0x00000013, RS1 | RD, "nop");
  in.interrupt = in.trap = 1;
  in.cause = 0x8000000000000007;
  in.trig = 1;
  swt_switches_t s;
  // An interrupt blanks the pc column to 8 spaces, prints "intr" as its text and adds TRIG because
  // trig is set.
  EXPECT_EQ(swt_line(in, s), "Mc [        ] " + pad30("intr") + " CAUSE=8000000000000007 TRIG=1\n");
  s.cc = true;
  // XLEN 32 narrows CAUSE to 8 digits. With trap cleared the cause prints as unknown, and the word
  // column is blank.
  s.xlen = 32;
  in.trap = 0;
  in.trig = 0;
  EXPECT_EQ(swt_line(in, s), "Mc [        ] |        | " + pad30("intr") + " CAUSE=????????\n");
}

TEST(SwtFormatter, RegisterPairsOn32BitCore) {
  et_insn_t in = insn_with_text(0x300, 0x00b50533, RS1 | RS1H | RD | RDH, "pair");
  in.rs1 = known_reg(10, 0x1111111122222222);
  in.rd = known_reg(10, 0x3333333344444444);
  swt_switches_t s;
  s.xlen = 32;
  // At XLEN 32 a 64-bit value is split: the high half goes under the next register number (0b) and
  // is printed before the low half under 0a.
  EXPECT_EQ(swt_line(in, s), "Mc [300] " + pad30("pair") +
                                 " RS1H[0b]=11111111 RS1[0a]=22222222"
                                 " RDH[0b]=33333333 RD[0a]=44444444\n");
}

TEST(SwtFormatter, FloatingPointAndRsdFields) {
  et_insn_t in = insn_with_text(0x400, 0x00000043, FRS1 | FRS2 | FRS3 | FRD | RS3 | RSD, "fmadd");
  in.frs1 = known_reg(1, 0x3f800000);
  in.frs2 = known_reg(2, 0x40000000);
  in.frs3 = known_reg(3, 0x40400000);
  in.frd = known_reg(4, 0x40a00000);
  in.rs3 = known_reg(5, 6);
  in.rsd = known_reg(7, 8);
  swt_switches_t s;
  s.flen = 32;
  // FLEN 32 gives 8-digit floating-point fields, while RS3 and RSD still use the 16 digits of XLEN
  // 64.
  EXPECT_EQ(swt_line(in, s), "Mc [400] " + pad30("fmadd") +
                                 " FRS1[01]=3f800000 FRS2[02]=40000000 RS3[05]=0000000000000006"
                                 " FRS3[03]=40400000 RSD[07]=0000000000000008 FRD[04]=40a00000\n");
}

TEST(SwtFormatter, ProfileColumnsReplaceOperandFields) {
  et_insn_t in = insn_with_text(0x500, 0x00c58533, RS1 | RS2 | RD, "add");
  in.rs1 = known_reg(11, 1);
  in.issue_cycle = 105;  // column 5
  in.read_cycle = 7;     // column 7
  in.write_cycle = 209;  // column 9
  in.commit_cycle = 12;
  in.fr = 1;
  in.fr_cycle = 12;  // loses against "r" at the same column
  in.frcm = 1;
  // Each cycle marks one letter in a 100-column strip: issue 105 lands at 5, write 209 at 9. The
  // fr mark at column 12 gives way to the commit "r".
  std::string cols(100, '.');
  cols[5] = 'd';
  cols[7] = 'i';
  cols[9] = 'c';
  cols[12] = 'r';
  swt_switches_t s;
  s.profile = s.fr = true;
  // Profile mode puts tabs and the strip in place of the operand fields and keeps only the FR
  // flags.
  EXPECT_EQ(swt_line(in, s), "Mc [500]\t\t\t" + cols + "   " + pad30("add") + " FRE0 FRCM\n");
}

// A "%n" time stamp, an "s" word conversion, a "d" text conversion and an XLEN of 65 are each
// refused when the formatter is built.
TEST(SwtFormatter, RefusesBadConversionsAndWidths) {
  EXPECT_THROW(
      et_swt_formatter_t(64, 64, 40, true, true, false, false, false, "%n", "08lx", "-30s"),
      std::invalid_argument);
  EXPECT_THROW(et_swt_formatter_t(64, 64, 40, true, true, false, false, false, "10ld", "s", "-30s"),
               std::invalid_argument);
  EXPECT_THROW(et_swt_formatter_t(64, 64, 40, true, true, false, false, false, "10ld", "08lx", "d"),
               std::invalid_argument);
  EXPECT_THROW(
      et_swt_formatter_t(65, 64, 40, false, false, false, false, false, "10ld", "08lx", "-30s"),
      std::invalid_argument);
}

// The message time stamp and the "swt" column are one column.
TEST(FormatterInterface, TimestampColumn) {
  char out[et_timestamp_column_t::max_size];
  // A default or hidden column writes nothing and returns the buffer start.
  const et_timestamp_column_t none;
  EXPECT_EQ(none.put(out, 5), out);
  const et_timestamp_column_t hidden(false, "10ld");
  EXPECT_EQ(hidden.put(out, 5), out);
  const et_timestamp_column_t shown(true, "10ld");
  EXPECT_EQ(std::string(out, shown.put(out, 42)), "<         42 > ");
  // All ones prints as -1 because the "ld" conversion is signed.
  EXPECT_EQ(std::string(out, shown.put(out, ~std::uint64_t(0))), "<         -1 > ");
  EXPECT_THROW(et_timestamp_column_t(false, "%n"), std::invalid_argument);

  et_insn_t in = insn_with_text(0x100, 0x13, 0, "nop");
  in.commit_cycle = 42;
  swt_switches_t s;
  s.ts = true;
  // Checking rfind from position 0 tests for a prefix: the time stamp comes before the privilege
  // letter.
  EXPECT_EQ(swt_line(in, s).rfind("<         42 > Mc", 0), 0u);
}

}  // namespace
