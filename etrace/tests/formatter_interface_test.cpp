// What the four formats share: the interface, open modes, the buffer,
// stream and string forms, message lines, and no allocation per record.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "disasm/disasm_insn.h"
#include "disasm/insn_ids.h"
#include "etrace/formatters/et_buffered_formatter.h"
#include "etrace/formatters/et_ingress_formatter.h"
#include "etrace/formatters/et_message_line.h"
#include "etrace/formatters/et_pconly_formatter.h"
#include "etrace/formatters/et_raw_formatter.h"
#include "etrace/formatters/et_swt_formatter.h"
#include "etrace_support/formatter_records.h"
#include "etrace_support/heap_counter.h"  // this program's operator new: formatting must not allocate

using namespace insn_flag;
using et_test::insn_with_text;
using et_test::known_reg;

namespace {

TEST(Formatters, OpenModes) {
  EXPECT_EQ(
      et_swt_formatter_t(64, 64, 40, false, false, false, false, false, "10ld", "08lx", "-30s")
          .get_openmode(),
      std::ios::out);
  EXPECT_EQ(et_ingress_formatter_t(64).get_openmode(), std::ios::openmode());
  EXPECT_EQ(et_pconly_formatter_t().get_openmode(), std::ios::openmode());
  EXPECT_EQ(et_raw_formatter_t().get_openmode(), std::ios::openmode());
}

// The four formats as the formatter program makes them, the "swt" one with
// every column that can be switched on together.
struct all_formats_t {
  et_swt_formatter_t swt{64, 64, 40, true, true, true, true, false, "10ld", "08lx", "-30s"};
  et_swt_formatter_t profile{32, 32, 34, false, false, false, true, true, "10ld", "08lx", "-30s"};
  et_ingress_formatter_t ingress{64};
  et_pconly_formatter_t pconly;
  et_raw_formatter_t raw;
  et_buffered_formatter_t* all[5] = {&swt, &profile, &ingress, &pconly, &raw};
};

// Records that take the formats' different branches: registers, a store,
// a compressed and a fused word, a trap and an interrupt.
std::vector<et_insn_t> interface_records() {
  std::vector<et_insn_t> records;
  et_insn_t add = insn_with_text(0x80000000, 0x00c58533, RS1 | RS2 | RD, "add     a0, a1, a2");
  add.insn_id = insn_id("add");
  add.rs1 = known_reg(11, 0x10);
  add.rs2 = known_reg(12, 0x20);
  add.rd = known_reg(10, 0x30);
  add.commit_cycle = 1234567;
  add.uiid = 0x99;
  records.push_back(add);
  et_insn_t store =
      insn_with_text(0x80000010, 0x00b52223, RS1 | RS2 | MEM | STORE, "sw      a1, 4(a0)");
  store.insn_id = insn_id("sw");
  store.rs1 = known_reg(10, 0x80001000);
  store.sd_valid = store.ea_valid = store.pa_valid = 1;
  store.sd = 0x1234;
  store.ea = store.pa = 0x80001004;
  records.push_back(store);
  et_insn_t branch = insn_with_text(0xabc, 0xc119, RS1, "c.beqz  a0, 8");
  branch.insn_id = insn_id("c_beqz");
  records.push_back(branch);
  et_insn_t fused = insn_with_text(0x1000, 0x8000000000001b9f, RD, "lui.addi");
  fused.hart = 3;
  records.push_back(fused);
  et_insn_t trap = insn_with_text(0x2000, 0x00002503, RS1 | RD | MEM, "lw      a0, 0(zero)");
  trap.trap = 1;
  trap.cause = 5;
  trap.ea = 0x10;
  records.push_back(trap);
  et_insn_t intr = insn_with_text(0x3000, 0x13, 0, "nop");
  intr.interrupt = intr.trap = 1;
  intr.cause = 0x8000000000000007;
  records.push_back(intr);
  et_insn_t zero_pc = insn_with_text(0, 0x13, 0, "nop");
  zero_pc.pril = 1;
  records.push_back(zero_pc);
  return records;
}

// A stream buffer that counts its flushes.
class counting_buffer_t : public std::stringbuf {
public:
  int syncs = 0;

protected:
  int sync() override {
    ++syncs;
    return std::stringbuf::sync();
  }
};

// The buffer form, the stream form and the string form give the same bytes;
// only pconly and raw flush, once per record.
TEST(FormatterInterface, BufferStreamAndStringFormsAgree) {
  all_formats_t formats;
  const std::vector<et_insn_t> records = interface_records();
  for (et_buffered_formatter_t* f : formats.all) {
    counting_buffer_t stream_bytes;
    std::ostream os(&stream_bytes);
    std::string built;
    for (const et_insn_t& in : records) {
      char record[et_buffered_formatter_t::max_record];
      const std::size_t n = f->build_record(record, in);
      ASSERT_GT(n, 0u);
      ASSERT_LE(n, et_buffered_formatter_t::max_record);
      built.append(record, n);
      f->format(os, in);
      EXPECT_EQ(f->record_text(in), std::string(record, n));
    }
    EXPECT_TRUE(os.good());
    EXPECT_EQ(stream_bytes.str(), built);
    EXPECT_EQ(stream_bytes.syncs, f->flushes_every_record() ? int(records.size()) : 0);
  }
  EXPECT_FALSE(formats.swt.flushes_every_record());
  EXPECT_FALSE(formats.ingress.flushes_every_record());
  EXPECT_TRUE(formats.pconly.flushes_every_record());
  EXPECT_TRUE(formats.raw.flushes_every_record());
  EXPECT_EQ(formats.swt.format(records[0]), formats.swt.record_text(records[0]));
}

// A record that the format refuses leaves the stream untouched; a stream
// that has failed takes nothing more and stays failed.
TEST(FormatterInterface, RefusedRecordsAndFailedStreams) {
  et_insn_t refused = insn_with_text(0x2000, 0x13, 0, "");
  refused.trap = 1;
  refused.cause = 10;
  std::ostringstream os;
  EXPECT_THROW(et_ingress_formatter_t(64).format(os, refused), std::runtime_error);
  EXPECT_TRUE(os.str().empty());
  EXPECT_TRUE(os.good());

  all_formats_t formats;
  for (et_base_formatter_t* f : formats.all) {
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    f->format(failed, interface_records()[0]);
    EXPECT_TRUE(failed.str().empty());
    EXPECT_TRUE(failed.bad());
  }
}

// Message lines: an optional time-stamp column in the user's conversion at
// the message's cycle, the kind's tag and the message text.
TEST(FormatterInterface, MessageLines) {
  et_object_t rvt{};
  rvt.kind = et_object_t::KIND_RVT;
  rvt.rvt.cycle = 42;
  rvt.rvt.data = 0xdeadbeef;
  et_object_t l2t{};
  l2t.kind = et_object_t::KIND_L2T;
  l2t.l2t.letter = 0x44;  // URL
  l2t.l2t.rl.id = 5;
  l2t.l2t.cycle = 7;
  et_object_t dct{};
  dct.kind = et_object_t::KIND_DCT;
  dct.dct.letter = 'R';  // WUP
  dct.dct.wup.gv = 1;
  dct.dct.cycle = 0x2d;

  const et_timestamp_column_t stamp(true, "#x");
  const et_timestamp_column_t hidden(false, "#x");
  const et_timestamp_column_t none;
  const std::string want =
      "< 0x2a > RVT D=00000000deadbeef\n"
      "< 0x7 > L2T " +
      l2t.l2t.to_string() +
      "\n"
      "< 0x2d > DCT " +
      dct.dct.to_string() + "\n";
  const std::string want_plain =
      "RVT D=00000000deadbeef\nL2T " + l2t.l2t.to_string() + "\nDCT " + dct.dct.to_string() + "\n";
  const std::pair<const et_timestamp_column_t*, const std::string*> cases[] = {
      {&stamp, &want}, {&hidden, &want_plain}, {&none, &want_plain}};
  for (const auto& [column, expected] : cases) {
    std::string lines;
    for (const et_object_t* m : {&rvt, &l2t, &dct}) append_message_line(lines, *column, *m);
    EXPECT_EQ(lines, *expected);
  }

  et_object_t insn{};
  insn.kind = et_object_t::KIND_INSN;
  std::string line;
  EXPECT_THROW(append_message_line(line, stamp, insn), std::logic_error);
}

// The interface holds nothing but its operations, so a format of one's own
// overrides format() alone (or with get_openmode()) and is used through it.
class pc_words_formatter_t : public et_base_formatter_t {
public:
  void format(std::ostream& os, const et_insn_t& insn) override { os << "pc " << insn.pc << ';'; }
};
static_assert(sizeof(et_base_formatter_t) == sizeof(void*), "the interface has no data");

TEST(FormatterInterface, AFormatOfOnesOwn) {
  pc_words_formatter_t words;
  et_base_formatter_t& f = words;
  std::ostringstream os;
  f.format(os, insn_with_text(12, 0x13, 0, ""));
  f.format(os, insn_with_text(34, 0x13, 0, ""));
  EXPECT_EQ(os.str(), "pc 12;pc 34;");
  EXPECT_EQ(f.get_openmode(), std::ios::openmode());
}

// ---------------------------------------------------------------- hot path

// An output stream over a fixed array: it never allocates.
class fixed_buffer_t : public std::streambuf {
public:
  fixed_buffer_t() { reset(); }
  void reset() { setp(data_, data_ + sizeof data_); }

private:
  char data_[1 << 16];
};

TEST(Formatters, FormattingARecordDoesNotAllocate) {
  et_insn_t in =
      insn_with_text(0x80000000, 0x00b52223, RS1 | RS2 | MEM | STORE, "sw      a1, 4(a0)");
  in.rs1 = known_reg(10, 0x80001000);
  in.rs2 = known_reg(11, 0x9999);
  in.ea_valid = in.pa_valid = in.sd_valid = 1;
  et_swt_formatter_t swt(64, 64, 40, true, true, true, true, false, "10ld", "08lx", "-30s");
  et_swt_formatter_t profile(64, 64, 40, true, true, true, true, true, "10ld", "08lx", "-30s");
  et_ingress_formatter_t ingress(64);
  et_pconly_formatter_t pconly;
  et_raw_formatter_t raw;
  et_base_formatter_t* formatters[] = {&swt, &profile, &ingress, &pconly, &raw};
  fixed_buffer_t buffer;
  std::ostream os(&buffer);
  for (et_base_formatter_t* f : formatters) {
    f->format(os, in);  // the raw formatter sizes its line buffer once
    buffer.reset();
    const uint64_t before = et_test::heap_allocations;
    for (int i = 0; i < 100; ++i) {
      in.commit_cycle = 1000 + i;
      f->format(os, in);
      buffer.reset();
    }
    EXPECT_EQ(et_test::heap_allocations - before, 0u);
    EXPECT_TRUE(os.good());
  }
}

}  // namespace
