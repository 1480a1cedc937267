// The ingress records: instruction types, record bytes, trap values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

#include "disasm/disasm_insn.h"
#include "disasm/insn_ids.h"
#include "etrace/formatters/et_ingress_formatter.h"
#include "etrace_support/formatter_records.h"

using namespace insn_flag;
using et_test::insn_with_text;

namespace {

// A row of the itype table: the record's id, the values put in rs1.data and rs2.data, the XLEN the
// formatter is built with, and the itype that convert() must produce.
struct ingress_case_t {
  const char* what;
  unsigned long id;
  uint64_t r1, r2;
  uint64_t xlen;
  uint8_t itype;
};

// Read off the rows: add and an id that no table holds give 0, the returns give 3, jumps and taken
// branches give 5, branches that fall through give 4, and the jalr forms give 6. Whether a branch
// is taken comes from the rs1 and rs2 values. 0x80000000 is below 0 for blt only when XLEN is 32.
// bltu with XLEN 32 still sees 0x100000000 as larger than 1.
TEST(IngressFormatter, InstructionTypes) {
  const ingress_case_t cases[] = {
      {"add", insn_id("add"), 0, 0, 64, 0},
      {"jalr", insn_id("jalr"), 0, 0, 64, 6},
      {"c.jr", insn_id("c_jr"), 0, 0, 64, 6},
      {"c.jalr", insn_id("c_jalr"), 0, 0, 64, 6},
      {"mret", insn_id("mret"), 0, 0, 64, 3},
      {"sret", insn_id("sret"), 0, 0, 64, 3},
      {"uret", insn_id("uret"), 0, 0, 64, 3},
      {"jal", insn_id("jal"), 0, 0, 64, 5},
      {"c.j", insn_id("c_j"), 0, 0, 64, 5},
      {"c.jal", insn_id("c_jal"), 0, 0, 64, 5},
      {"beq taken", insn_id("beq"), 3, 3, 64, 5},
      {"beq not taken", insn_id("beq"), 3, 4, 64, 4},
      {"bne taken", insn_id("bne"), 3, 4, 64, 5},
      {"bne not taken", insn_id("bne"), 3, 3, 64, 4},
      {"blt rv32 negative", insn_id("blt"), 0x80000000, 0, 32, 5},
      {"blt rv64 positive", insn_id("blt"), 0x80000000, 0, 64, 4},
      {"bge rv64", insn_id("bge"), ~uint64_t(0), 0, 64, 4},
      {"bge equal", insn_id("bge"), 7, 7, 64, 5},
      {"bltu", insn_id("bltu"), 1, ~uint64_t(0), 64, 5},
      {"bltu rv32 all 64 bits", insn_id("bltu"), 0x100000000, 1, 32, 4},
      {"bgeu", insn_id("bgeu"), 1, ~uint64_t(0), 64, 4},
      {"c.beqz", insn_id("c_beqz"), 0, 9, 64, 5},
      {"c.beqz not taken", insn_id("c_beqz"), 1, 0, 64, 4},
      {"c.bnez", insn_id("c_bnez"), 1, 0, 64, 5},
      {"unknown", ~0ul, 0, 0, 64, 0},
  };
  for (const auto& c : cases) {
    et_insn_t in = insn_with_text(0x1000, 0x33, 0, "");
    in.insn_id = c.id;
    in.rs1.data = c.r1;
    in.rs2.data = c.r2;
    et_ingress_formatter_t::ingress_op_t op;
    // convert() fills the op without writing to a stream, so the itype is checked before any
    // record bytes exist. A formatter is built for each row because XLEN is a constructor
    // argument.
    et_ingress_formatter_t(c.xlen).convert(op, in);
    EXPECT_EQ(op.itype, c.itype) << c.what;
  }
}

TEST(IngressFormatter, ShortRecordBytes) {
  // Every byte of the pc differs, so the expected record below shows the byte order.
  et_insn_t in = insn_with_text(0x0123456789abcdef, 0x00c58533, RS1 | RS2 | RD, "add");
  in.insn_id = insn_id("add");
  in.hart = 0x0102;
  in.cause = 0x55;  // not a trap: no cause in the record
  std::ostringstream os;
  et_ingress_formatter_t(64).format(os, in);
  // The record is sixteen bytes: hart 0x0102 low byte first, byte 7 set to 2 for this 32-bit word,
  // and bytes 8 to 15 holding the pc low byte first.
  const unsigned char want[16] = {0x02, 0x01, 0,    3,    0,    0,    0,    2,
                                  0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01};
  EXPECT_EQ(os.str(), std::string(reinterpret_cast<const char*>(want), 16));

  in.chunk = 0x9532;  // c.add: retires as one half-size unit
  os.str("");
  et_ingress_formatter_t(64).format(os, in);
  // Changing only the word keeps the record at 16 bytes and moves byte 7 from 2 to 1.
  ASSERT_EQ(os.str().size(), 16u);
  EXPECT_EQ(os.str()[7], 1);
}

TEST(IngressFormatter, TrapRecordsCarryTval) {
  struct {
    uint64_t cause;
    uint64_t tval;
  } cases[] = {{0, 0x2000},  {1, 0x2000}, {3, 0x2000}, {2, 0xdeadbeef}, {4, 0x5000},
               {5, 0x5000},  {6, 0x5000}, {7, 0x5000}, {12, 0x5000},    {13, 0x5000},
               {15, 0x5000}, {8, 0},      {9, 0},      {11, 0}};
  // Every row is a trap at pc 0x2000 with word 0xdeadbeef and ea 0x5000, so each expected tval
  // shows its source. Causes 0, 1 and 3 take the pc, cause 2 takes the word, causes 4 to 7, 12, 13
  // and 15 take the ea, and causes 8, 9 and 11 take zero.
  for (const auto& c : cases) {
    et_insn_t in = insn_with_text(0x2000, 0xdeadbeef, 0, "");
    in.trap = 1;
    in.cause = c.cause;
    in.ea = 0x5000;
    std::ostringstream os;
    et_ingress_formatter_t(64).format(os, in);
    const std::string rec = os.str();
    // A trap record is 24 bytes instead of 16: byte 2 is 1, byte 4 holds the cause, and bytes 16
    // to 23 hold the tval, copied out in host byte order.
    ASSERT_EQ(rec.size(), 24u) << c.cause;
    EXPECT_EQ(rec[2], 1);
    EXPECT_EQ(uint8_t(rec[4]), c.cause);
    uint64_t tval;
    std::memcpy(&tval, rec.data() + 16, 8);
    EXPECT_EQ(tval, c.tval) << "cause " << c.cause;
  }
  // Causes outside the table make format() throw before any byte reaches the stream.
  for (uint64_t cause : {10, 14, 16, 63}) {
    et_insn_t in = insn_with_text(0x2000, 0x13, 0, "");
    in.trap = 1;
    in.cause = cause;
    std::ostringstream os;
    EXPECT_THROW(et_ingress_formatter_t(64).format(os, in), std::runtime_error) << cause;
    EXPECT_TRUE(os.str().empty());
  }
}

TEST(IngressFormatter, InterruptRecord) {
  et_insn_t in = insn_with_text(0x3000, 0x13, 0, "");
  in.interrupt = in.trap = 1;
  in.cause = 0x8000000000000007;
  et_ingress_formatter_t::ingress_op_t op;
  // The interrupt keeps only the low cause bits, so 0x8000000000000007 gives 7. It gets itype 2
  // and a tval of zero, and its record is still 24 bytes.
  et_ingress_formatter_t(64).convert(op, in);
  EXPECT_EQ(op.itype, 2);
  EXPECT_EQ(op.cause, 7);
  EXPECT_EQ(op.tval, 0u);
  EXPECT_EQ(et_ingress_formatter_t::record_size(op), 24u);
}

}  // namespace
