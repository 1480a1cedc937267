/*
 * Round-trip tests for the trace reader: each case builds a trace with trace_builder_t from known
 * instructions or messages, reads it back through read_all or open_reader, and compares the result
 * field by field or byte by byte with what went in. Two parameterized suites sweep register widths
 * and cache-line geometries. The remaining tests pin the cycle each record stamps, the skip flags,
 * hart masks and their errors, and that fields a caller writes into a handed-out object are
 * cleared before the next one. fields() renders every stream-filled instruction field on one line
 * so a mismatch shows which field differs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "etrace/mh_swt_reader.h"
#include "etrace/stream/et_record.h"
#include "etrace_support/reader_harness.h"
#include "etrace_support/trace_builder.h"

using et_test::all_harts;
using et_test::make_insn;
using et_test::open_reader;
using et_test::read_all;
using et_test::read_error;
using et_test::reader_options_t;
using et_test::trace_builder_t;
using et_test::trace_config_t;

namespace {

// Widths of 64 or more return the value whole, because shifting 1 by 64 is undefined;
// low_bits(0xff, 3) is 7 and any value with width 0 gives 0.
uint64_t low_bits(uint64_t value, uint64_t bits) {
  return bits >= 64 ? value : value & ((uint64_t(1) << bits) - 1);
}

// Every field that the stream fills, one line, so a mismatch shows which.
std::string fields(const et_insn_t& i) {
  std::ostringstream out;
  // Prints valid:addr/valid:data with data in hex, switching back to decimal so the next field is
  // not affected by the sticky base.
  auto reg = [&out](const char* name, const et_reg_t& r) {
    out << ' ' << name << '=' << int(r.addr_valid) << ':' << r.addr << '/' << int(r.data_valid)
        << ':' << std::hex << r.data << std::dec;
  };
  // The base flag persists on the stream, so each std::hex is paired with std::dec: pc and chunk
  // in hex, hart, uiid and cycles in decimal.
  out << "hart=" << i.hart << " uiid=" << i.uiid << " cycles=" << i.issue_cycle << ','
      << i.read_cycle << ',' << i.write_cycle << ',' << i.commit_cycle << " pc=" << std::hex << i.pc
      << " chunk=" << i.chunk << std::dec << " pril=" << i.pril;
  reg("rs1", i.rs1);
  reg("rs2", i.rs2);
  reg("rs3", i.rs3);
  reg("rsd", i.rsd);
  reg("rd", i.rd);
  reg("frs1", i.frs1);
  reg("frs2", i.frs2);
  reg("frs3", i.frs3);
  reg("frd", i.frd);
  // Each stamped value is followed by its cycle after '@', so a right value at a wrong cycle still
  // shows as a mismatch.
  out << std::hex << " ea=" << int(i.ea_valid) << ':' << i.ea << std::dec << '@' << i.va_cycle
      << std::hex << " trap=" << int(i.trap) << " cause=" << i.cause << " int=" << int(i.interrupt)
      << " pa=" << int(i.pa_valid) << ':' << i.pa << std::dec << '@' << i.pa_cycle << std::hex
      << " sd=" << int(i.sd_valid) << ':' << i.sd << std::dec << '@' << i.sd_cycle
      << " committed=" << int(i.committed) << " fr=" << int(i.fr) << '@' << i.fr_cycle
      << " frcm=" << int(i.frcm) << " trig=" << int(i.trig);
  return out.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Instruction round trips over the width parameters

struct width_case_t {
  // Bit widths of the integer registers, floating-point registers, integer register-file data and
  // physical addresses.
  int xlen, flen, irf_data_width, paddr_width;
};

class ReaderWidths : public ::testing::TestWithParam<width_case_t> {};

// Random instructions using every instruction record, with values as wide as
// the fields, come back exactly (cycles included).
TEST_P(ReaderWidths, InstructionsRoundTrip) {
  const width_case_t w = GetParam();
  trace_config_t config;
  config.xlen = w.xlen;
  config.flen = w.flen;
  config.irf_data_width = w.irf_data_width;
  config.paddr_width = w.paddr_width;
  trace_builder_t trace(config);

  // The seed is derived from the widths, so each case draws a different but repeatable sequence.
  std::mt19937_64 random(w.xlen * 1000 + w.flen * 100 + w.paddr_width);
  auto bit = [&random]() { return uint8_t(random() & 1); };
  // Addresses fall in 0 to 31 and data is trimmed to the field width; invalid fields stay zero, as
  // the reader leaves them.
  auto reg = [&](et_reg_t& r, uint64_t width) {
    r.addr_valid = bit();
    r.addr = r.addr_valid ? random() % 32 : 0;
    r.data_valid = bit();
    r.data = r.data_valid ? low_bits(random(), width) : 0;
  };
  const uint64_t xlen = uint64_t(w.xlen), flen = uint64_t(w.flen);
  const uint64_t irf = uint64_t(w.irf_data_width), paddr = uint64_t(w.paddr_width);

  std::vector<et_insn_t> expected;
  uint64_t cycle = 0;
  for (uint64_t uiid = 0; uiid < 300; ++uiid) {
    // Up to 299 cycles pass between instructions and the running total is kept in cycle, so every
    // stamp the reader should produce is known.
    const uint64_t delta = random() % 300;
    trace.advance(delta);
    cycle += delta;
    et_insn_t insn{};
    insn.uiid = uiid;
    insn.issue_cycle = cycle;
    insn.pril = random() % 4;
    insn.chunk = random();
    // Integer registers are trimmed to the register-file data width, floating-point ones to flen.
    for (et_reg_t* r : {&insn.rs1, &insn.rs2, &insn.rs3, &insn.rsd, &insn.rd}) reg(*r, irf);
    for (et_reg_t* r : {&insn.frs1, &insn.frs2, &insn.frs3, &insn.frd}) reg(*r, flen);
    // All of one instruction's records share its issue cycle, so every expected stamp equals
    // cycle, and read_cycle is expected only when some source carries data.
    if (insn.rs1.data_valid || insn.rs2.data_valid || insn.rs3.data_valid || insn.rsd.data_valid ||
        insn.frs1.data_valid || insn.frs2.data_valid || insn.frs3.data_valid)
      insn.read_cycle = cycle;
    if (insn.rd.data_valid || insn.frd.data_valid) insn.write_cycle = cycle;
    if ((insn.fr = bit())) insn.fr_cycle = cycle;
    if ((insn.ea_valid = bit())) insn.ea = low_bits(random(), xlen), insn.va_cycle = cycle;
    if ((insn.pa_valid = bit())) insn.pa = low_bits(random(), paddr), insn.pa_cycle = cycle;
    // Store data is trimmed to the wider of xlen and flen.
    if ((insn.sd_valid = bit()))
      insn.sd = low_bits(random(), std::max(xlen, flen)), insn.sd_cycle = cycle;
    // Every seventh instruction (uiid 3, 10, 17 and so on) is left uncommitted, so it has no
    // commit cycle, pc, trap or cause.
    if ((insn.committed = uiid % 7 != 3)) {
      insn.commit_cycle = cycle;
      insn.pc = low_bits(random(), xlen);
      insn.frcm = bit();
      insn.trig = bit();
      insn.trap = bit();
      // An interrupt is only drawn together with a trap.
      insn.interrupt = insn.trap & bit();
      insn.cause = random() % 64;
    }
    trace.insn(insn);
    // The writer gets the plain cause; the reader is expected to add bit xlen-1 for an interrupt,
    // so 5 with xlen 32 reads back as 0x80000005, and with xlen 7 as 0x45.
    if (insn.interrupt) insn.cause |= uint64_t(1) << (xlen - 1);
    expected.push_back(insn);
  }

  const std::vector<et_object_t> objects = read_all(trace);
  // A record the reader merged or split would shift every later comparison, so the count is
  // asserted first.
  ASSERT_EQ(objects.size(), expected.size());
  for (std::size_t k = 0; k < objects.size(); ++k) {
    ASSERT_EQ(objects[k].kind, et_object_t::KIND_INSN);
    EXPECT_EQ(fields(objects[k].insn), fields(expected[k])) << "instruction " << k;
  }
}

// The odd widths 33, 7 and 1 place fields off byte boundaries; the name function turns {64, 64,
// 64, 56} into "X64F64I64P56".
INSTANTIATE_TEST_SUITE_P(Widths, ReaderWidths,
                         ::testing::Values(width_case_t{64, 64, 64, 56},
                                           width_case_t{32, 32, 32, 32},
                                           width_case_t{32, 64, 32, 34},
                                           width_case_t{64, 32, 64, 40},
                                           width_case_t{64, 64, 32, 64},
                                           width_case_t{32, 16, 33, 1}, width_case_t{7, 1, 1, 1}),
                         [](const ::testing::TestParamInfo<width_case_t>& info) {
                           const width_case_t& w = info.param;
                           return "X" + std::to_string(w.xlen) + "F" + std::to_string(w.flen) +
                                  "I" + std::to_string(w.irf_data_width) + "P" +
                                  std::to_string(w.paddr_width);
                         });

// Each record stamps its own cycle field; selectors outside their list only
// consume their fields.
TEST(ReaderRecords, CycleStampsAndSelectors) {
  trace_builder_t trace;
  et_writer_t& w = trace.writer();
  // The clock steps give each record its own cycle: issue at 10, rsd at 11, the stray read at 12,
  // the floating-point reads at 13, rd at 14, fr at 15, va at 16, pa at 17, store data at 18, frd
  // at 19 and the commit at 20.
  trace.advance(10);
  w.record_swt_is(0, 1, 0xabc);
  trace.advance(1);
  // Selector 13 names the rsd source.
  w.record_swt_irfra(0, 13, 7);  // rsd
  w.record_swt_irfrd(0, 13, 0x77);
  trace.advance(1);
  w.record_swt_irfrd(0, 4, 0x1234);  // no such source: only the cycle
  trace.advance(1);
  w.record_swt_frfra(0, 1, 9);  // the integer source 1
  w.record_swt_frfrd(0, 1, 0x99);
  w.record_swt_frfra(0, 2, 3);  // no floating-point selector 2
  trace.advance(1);
  // A write value with no address record: rd keeps addr_valid 0 but receives the data.
  w.record_swt_irfwd(0, 0x55);
  trace.advance(1);
  w.record_swt_fr(0, false);  // the bit is 0 but the cycle is stamped
  trace.advance(1);
  w.record_swt_va(0, 0x1000);
  trace.advance(1);
  w.record_swt_pa(0, 0x2000);
  trace.advance(1);
  w.record_swt_std(0, 0x3000);
  trace.advance(1);
  w.record_swt_frfwa(0, 4);
  w.record_swt_frfwd(0, 0x44);
  trace.advance(1);
  // Flag bit 2 without the trap bit 1 is no interrupt.
  w.record_swt_cm(0, 0x80000000, false, false, (uint64_t(1) << 63) | 5, true);

  const std::vector<et_object_t> objects = read_all(trace);
  ASSERT_EQ(objects.size(), 1u);
  const et_insn_t& i = objects[0].insn;
  EXPECT_EQ(i.issue_cycle, 10u);
  // The stray read at cycle 12 is overwritten by the later read records at 13: each read record
  // restamps read_cycle, and the last one wins.
  EXPECT_EQ(i.read_cycle, 13u);   // the FRFRD record, the last read
  // Likewise the integer write at 14 is overwritten by the floating-point write at 19.
  EXPECT_EQ(i.write_cycle, 19u);  // the FRFWD record, the last write
  EXPECT_EQ(i.fr_cycle, 15u);
  EXPECT_EQ(i.fr, 0);
  EXPECT_EQ(i.va_cycle, 16u);
  EXPECT_EQ(i.pa_cycle, 17u);
  EXPECT_EQ(i.sd_cycle, 18u);
  EXPECT_EQ(i.commit_cycle, 20u);
  EXPECT_EQ(i.rsd.addr, 7u);
  EXPECT_EQ(i.rsd.data, 0x77u);
  EXPECT_EQ(i.rs1.addr, 9u);
  EXPECT_EQ(i.rs1.data, 0x99u);
  // None of these sources got a record whose selector reaches them, so both valid bits stay clear.
  for (const et_reg_t* r : {&i.rs2, &i.rs3, &i.frs1, &i.frs2, &i.frs3})
    EXPECT_FALSE(r->addr_valid || r->data_valid);
  EXPECT_EQ(i.frd.addr, 4u);
  EXPECT_EQ(i.frd.data, 0x44u);
  EXPECT_EQ(i.rd.addr_valid, 0);
  EXPECT_EQ(i.rd.data, 0x55u);
  EXPECT_EQ(i.trap, 0);
  EXPECT_EQ(i.interrupt, 0);
  EXPECT_EQ(i.cause, 5u);
  EXPECT_EQ(i.trig, 1);
}

// An interrupt sets bit XLEN-1 of the cause.
TEST(ReaderRecords, InterruptCauseFollowsXlen) {
  // Cause 7 reads back as 0x80000007 for xlen 32 and 0x8000000000000007 for xlen 64.
  for (int xlen : {32, 64}) {
    trace_config_t config;
    config.xlen = xlen;
    trace_builder_t trace(config);
    et_insn_t insn = make_insn(0, 0x100, 0x13);
    insn.trap = 1;
    insn.interrupt = 1;
    insn.cause = 7;
    trace.insn(insn);
    const std::vector<et_object_t> objects = read_all(trace);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].insn.cause, (uint64_t(1) << (xlen - 1)) | 7) << "xlen " << xlen;
    EXPECT_EQ(objects[0].insn.interrupt, 1);
  }
}

// ---------------------------------------------------------------------------
// Messages over the cache-line geometries

struct geometry_case_t {
  unsigned long cl_width, cl_chunks;
  bool poison;
};

class ReaderMessages : public ::testing::TestWithParam<geometry_case_t> {};

// Every L2T and DCT code with all field bits set, each followed by an RVT
// sentinel that shows the record was consumed to its last bit.
TEST_P(ReaderMessages, EveryMessageRoundTrips) {
  const geometry_case_t g = GetParam();
  trace_config_t config;
  config.cl_width = g.cl_width;
  config.cl_chunks = g.cl_chunks;
  config.poison_enable = g.poison;
  trace_builder_t trace(config);
  // Data words per chunk: 512/2/64 gives 4, 575/1/64 gives 8 by integer division, 64/2/64 gives
  // none.
  const unsigned words = unsigned(g.cl_width / g.cl_chunks / 64);
  // For a power-of-two chunk count this is its log2: 1 chunk needs no chunk-number bits, 8 chunks
  // need 3.
  const int cn_bits = __builtin_ctzl(g.cl_chunks);

  auto fill_wd = [&](l2t_wd_t& wd) {
    wd.count = uint8_t(words);
    for (unsigned k = 0; k < words; ++k) wd.d[k] = ~uint64_t(0) - k;
    // One poison bit per data word when poison is enabled, so 4 words give 0xf.
    wd.psn = g.poison ? uint8_t(low_bits(0xff, words)) : 0;
    // The chunk number is all ones in its width: 7 for 3 bits, 0 when there is one chunk.
    wd.cn = uint8_t(low_bits(0xff, uint64_t(cn_bits)));
  };
  // Field by field: the expected objects are compared byte for byte, padding
  // included, so no temporaries are copied in.
  auto fill_rq = [](l2t_rq_t& rq) {
    // Each field gets all ones, with some a step below, so a field shifted by one bit or read into
    // its neighbour changes the bytes.
    rq.a = 0xffffffffff, rq.u = 0xfffff, rq.rid = 7, rq.id = 0xff, rq.t = 0x1f, rq.f = 0x7f;
  };
  auto fill_rs = [](l2t_rs_t& rs) { rs.rid = 7, rs.mid = 0xff, rs.sid = 0xfe, rs.f = 0x1f; };
  auto fill_sr = [](l2t_sr_t& sr) { sr.a = 0xfffffffffe, sr.m = 0xff, sr.id = 0xfd, sr.t = 7; };
  auto fill_group = [](l2t_hm2_group_t& g) {
    g.value4 = 0xf, g.bit_a = 1, g.bit_b = 1, g.value8 = 0xff;
  };
  auto fill_hm2 = [&](l2t_hm2_t& h) {
    h.a = 0xffffffffff, h.vca = 0xfffffffffe, h.op = 0x1fff, h.we0 = 0xffff, h.we1 = 0xfffe;
    h.id = 0xff, h.ser = 1, h.hv = 1, h.iv = 1;
    fill_group(h.hv_group);
    fill_group(h.iv_group);
    for (uint8_t& bit : h.fen) bit = 1;
    h.fl[0] = 1, h.fl[1] = 1, h.fl[2] = 0xff;
  };
  auto fill_brq = [](dct_brq_t& b) {
    b.a = 0xffffffffff, b.wrd = ~uint64_t(0), b.ldd = ~uint64_t(1), b.hid = 0xee, b.kl = 1;
    b.stlb = 1, b.op = 7, b.f = 0xff, b.wrm = 0xff, b.psn = 3, b.scf = 1, b.fs = 7;
    b.blk_valid = 1, b.blk_kind = 3, b.blk_id = 0x3f;
  };
  auto fill_wup = [](dct_wup_t& u) { u.hid = 0xee, u.gv = 1, u.v = 1, u.v_data = 0x3f, u.fs = 7; };

  std::vector<et_object_t> expected;
  // Each message is followed by its sentinel RVT, which carries the same cycle 3 and is zeroed
  // with memset so its padding compares equal too.
  auto expect = [&expected](const et_object_t& object) {
    expected.push_back(object);
    et_object_t sentinel;
    std::memset(static_cast<void*>(&sentinel), 0, sizeof sentinel);
    sentinel.kind = et_object_t::KIND_RVT;
    sentinel.rvt.cycle = 3;
    sentinel.rvt.data = 0x5a5a5a5a5a5a5a5a;
    expected.push_back(sentinel);
  };
  // Every expected object carries cycle 3, the value given to tsd1; the DCT hart 0xee matches the
  // hid filled into the BRQ and WUP shapes.
  trace.tsd1(3).dct_hart(0xee);
  // Codes up to HM2 are L2T messages and the rest DCT; codes with no payload shape are skipped.
  for (unsigned code = ET_SWT_L2T_URQ; code <= ET_SWT_DCT_DSR; ++code) {
    const et_payload_shape_t shape = et_message_shape(code);
    if (shape == ET_SHAPE_NONE) continue;
    et_object_t o;
    std::memset(static_cast<void*>(&o), 0, sizeof o);
    const bool l2t = code <= ET_SWT_L2T_HM2;
    o.kind = l2t ? et_object_t::KIND_L2T : et_object_t::KIND_DCT;
    if (l2t) {
      l2t_object_t& m = o.l2t;
      m.letter = uint8_t(code);
      m.cycle = 3;
      switch (shape) {
        case ET_SHAPE_RQ: fill_rq(m.rq); break;
        case ET_SHAPE_WD: fill_wd(m.wd); break;
        case ET_SHAPE_RS: fill_rs(m.rs); break;
        case ET_SHAPE_RL: m.rl.id = 0xff; break;
        case ET_SHAPE_SR: fill_sr(m.sr); break;
        case ET_SHAPE_HM2: fill_hm2(m.hm2); break;
        // A shape not listed for this message family means the test itself no longer covers the
        // code.
        default: FAIL() << code;
      }
      trace.l2t(m);
    } else {
      dct_object_t& m = o.dct;
      m.letter = uint8_t(code);
      m.cycle = 3;
      switch (shape) {
        case ET_SHAPE_BRQ: fill_brq(m.brq); break;
        case ET_SHAPE_WUP: fill_wup(m.wup); break;
        case ET_SHAPE_RQ: fill_rq(m.rq); break;
        case ET_SHAPE_WD: fill_wd(m.wd); break;
        case ET_SHAPE_RS: fill_rs(m.rs); break;
        case ET_SHAPE_RL: m.rl.id = 0xff; break;
        case ET_SHAPE_SR: fill_sr(m.sr); break;
        default: FAIL() << code;
      }
      trace.dct(m);  // the hart comes from the DCT hart record
    }
    // Were the message read a bit short or long, this word would be decoded from the wrong bits
    // and the sentinel would not match.
    trace.rvt(0x5a5a5a5a5a5a5a5a);
    expect(o);
  }

  const std::vector<et_object_t> objects = read_all(trace);
  ASSERT_EQ(objects.size(), expected.size());
  // The whole object is compared, so padding and unused payload bytes the reader writes must be
  // zero as in the memset expectations.
  for (std::size_t k = 0; k < objects.size(); ++k)
    EXPECT_EQ(std::memcmp(&objects[k], &expected[k], sizeof(et_object_t)), 0)
        << "object " << k << "\n got  " << objects[k].to_string() << "\n want "
        << expected[k].to_string();

  // Skipped, the same records leave only the sentinels.
  reader_options_t skip_all;
  // Both message kinds are skipped, yet their records must still be consumed to the last bit for
  // the sentinels to read correctly.
  skip_all.skip_l2t = skip_all.skip_dct = true;
  const std::vector<et_object_t> rvt_only = read_all(*open_reader(trace.path(), config, skip_all));
  // Half the expected objects are sentinels, one per message, so exactly those remain.
  EXPECT_EQ(rvt_only.size(), expected.size() / 2);
  for (const et_object_t& object : rvt_only) EXPECT_EQ(object.rvt.data, 0x5a5a5a5a5a5a5a5au);
}

// 575 bits give 8 words with 63 bits left over, and a width of 0 has no data at all; names read
// like "W512C2Poison".
INSTANTIATE_TEST_SUITE_P(Geometries, ReaderMessages,
                         ::testing::Values(geometry_case_t{512, 1, false},  // 8 words, no CN
                                           geometry_case_t{512, 2, true},   // 4 words, CN 1 bit
                                           geometry_case_t{512, 8, true},   // 1 word, CN 3 bits
                                           geometry_case_t{256, 4, false},
                                           geometry_case_t{575, 1, true},  // 8 words
                                           geometry_case_t{64, 2, true},   // no data words
                                           geometry_case_t{0, 1, false}),
                         [](const ::testing::TestParamInfo<geometry_case_t>& info) {
                           const geometry_case_t& g = info.param;
                           return "W" + std::to_string(g.cl_width) + "C" +
                                  std::to_string(g.cl_chunks) + (g.poison ? "Poison" : "");
                         });

// The three skip flags each drop their own kind and nothing else; the DCT
// hart record is read even when DCT messages are skipped.
TEST(ReaderSkips, EachFlagDropsItsKind) {
  trace_builder_t trace;
  l2t_object_t l2t{};
  l2t.letter = ET_SWT_L2T_URL;
  l2t.rl.id = 5;
  dct_object_t wup{};
  wup.letter = ET_SWT_DCT_WUP;
  // The DCT hart record makes no object, so the stream yields RVT, L2T, instruction, DCT, RVT,
  // whose kind digits are "23142".
  trace.rvt(1).l2t(l2t).dct_hart(3).insn(make_insn(0, 0x10, 0x13)).dct(wup).rvt(2);
  trace.finish();

  struct case_t {
    reader_options_t options;
    // From the cases, the first flag drops RVT ("314"), the second L2T ("2142") and the third DCT
    // ("2312"); all three leave only the instruction, "1".
    std::string kinds;  // one digit per object
  } cases[] = {
      {{all_harts, false, false, false}, "23142"}, {{all_harts, true, false, false}, "314"},
      {{all_harts, false, true, false}, "2142"},   {{all_harts, false, false, true}, "2312"},
      {{all_harts, true, true, true}, "1"},
  };
  for (const case_t& c : cases) {
    std::string kinds;
    for (const et_object_t& object : read_all(trace, c.options)) {
      kinds += char('0' + object.kind);
      if (object.kind == et_object_t::KIND_DCT) {
        // The WUP was written with no hart of its own; hid 3 comes from the DCT hart record, which
        // is read even when DCT messages are dropped.
        EXPECT_EQ(object.dct.wup.hid, 3);
      }
    }
    EXPECT_EQ(kinds, c.kinds);
  }
}

// ---------------------------------------------------------------------------
// Hart selection

TEST(ReaderHarts, MaskSelectsInstructionsAndKeepsMessages) {
  trace_builder_t trace;
  et_insn_t a = make_insn(0, 0xa0, 0x13), b = make_insn(0, 0xb0, 0x13);
  // Instructions before the first hart record belong to hart 0.
  trace.insn(a).hart(1).insn(b).rvt(7);
  // Each hart counts its own uiids, so hart 1's second instruction is 1 and, after switching back,
  // hart 0's second is 1 too.
  b.uiid = 1;
  trace.insn(b).hart(0);
  a.uiid = 1;
  trace.insn(a);
  trace.finish();

  struct case_t {
    unsigned long mask;
    std::vector<std::string> want;  // "hart.uiid" or "rvt"
  } cases[] = {
      {1, {"0.0", "rvt", "0.1"}},
      {2, {"1.0", "rvt", "1.1"}},
      {3, {"0.0", "1.0", "rvt", "1.1", "0.1"}},
      {0x101, {"0.0", "rvt", "0.1"}},  // bits above the eight harts select nothing here
      {0, {"rvt"}},
  };
  for (const case_t& c : cases) {
    std::vector<std::string> got;
    reader_options_t options;
    options.hart_mask = c.mask;
    for (const et_object_t& object : read_all(trace, options)) {
      if (object.kind == et_object_t::KIND_RVT)
        got.push_back("rvt");
      else
        got.push_back(std::to_string(object.insn.hart) + "." + std::to_string(object.insn.uiid));
    }
    EXPECT_EQ(got, c.want) << "mask " << c.mask;
  }
}

// A dropped hart's issue records are not counted: its uiids may even be
// inconsistent without an error.
TEST(ReaderHarts, UnselectedHartIsNotChecked) {
  trace_builder_t trace;
  // Hart 1 issues uiid 5 but completes uiid 9; with hart 1 unselected this mismatch raises
  // nothing.
  trace.hart(1).issue(make_insn(5, 0, 0x13)).complete(make_insn(9, 0, 0x13));
  trace.hart(0).insn(make_insn(0, 0x10, 0x13));
  reader_options_t options;
  options.hart_mask = 1;
  const std::vector<et_object_t> objects = read_all(trace, options);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].insn.pc, 0x10u);
}

TEST(ReaderHarts, HartAboveSevenIsAnErrorOnlyWhenSelected) {
  struct case_t {
    unsigned hart;
    unsigned long mask;
    std::string error;
  } cases[] = {
      {9, 1ul << 9, "Hart #9 is found, but trace reader is compiled to read up to 8 harts only"},
      {9, 1, "(no error)"},
      {8, 1ul << 8, "Hart #8 is found, but trace reader is compiled to read up to 8 harts only"},
      // Hart numbers from 64 up are tested against bit (number mod 64).
      {65, 2, "Hart #65 is found, but trace reader is compiled to read up to 8 harts only"},
      {65, 1, "(no error)"},
      {7, 1ul << 7, "(no error)"},
  };
  for (const case_t& c : cases) {
    trace_builder_t trace;
    trace.hart(uint8_t(c.hart)).insn(make_insn(0, 0, 0x13));
    reader_options_t options;
    options.hart_mask = c.mask;
    // read_error gives "(no error)" when the whole trace reads without throwing.
    EXPECT_EQ(read_error(*open_reader(trace, options)), c.error) << "hart " << c.hart;
  }
}

// ---------------------------------------------------------------------------
// The object handed out

// The caller may fill in the object it is handed (quendle adds the
// disassembly fields): the next object has only what the stream gave it, the
// disassembly fields zero, after an instruction as after a message.
TEST(ReaderObject, WhatTheCallerWroteDoesNotCarryOver) {
  trace_builder_t trace;
  et_insn_t first = make_insn(0, 0x100, 0x13);
  first.rd = et_reg_t{1, 5, 1, 7};
  first.ea_valid = 1;
  first.ea = 0x4000;
  et_insn_t second = make_insn(1, 0x104, 0x33);
  second.rs2 = et_reg_t{0, 0, 1, 3};
  et_insn_t third = make_insn(2, 0, 0x13, 1);
  third.committed = 0;  // no commit record, no pc
  trace.insn(first).insn(second).rvt(0x99).insn(third);
  auto reader = open_reader(trace);

  // Writes the disassembly fields, leaving the last byte of disasm as its terminator, and sets
  // stream fields that the next instruction may not set itself.
  auto scribble = [](et_object_t* object) {
    et_insn_t& insn = object->insn;
    insn.disasm_known = 1;
    insn.flags = ~uint64_t(0);
    insn.insn_id = 42;
    std::memset(insn.disasm, 'x', sizeof insn.disasm - 1);
    insn.rd = et_reg_t{1, 31, 1, ~uint64_t(0)};
    insn.frs3 = et_reg_t{1, 31, 1, ~uint64_t(0)};
    insn.ea_valid = insn.pa_valid = insn.sd_valid = insn.trap = insn.interrupt = insn.trig = 1;
    insn.cause = insn.pa = insn.sd = insn.fr_cycle = ~uint64_t(0);
  };
  // The next instruction must match what the stream gave it and have every disassembly field zero.
  auto expect_insn = [](const et_object_t* object, const et_insn_t& want) {
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->kind, et_object_t::KIND_INSN);
    EXPECT_EQ(fields(object->insn), fields(want));
    EXPECT_EQ(object->insn.disasm_known, 0);
    EXPECT_EQ(object->insn.flags, 0u);
    EXPECT_EQ(object->insn.insn_id, 0u);
    const char zeros[sizeof object->insn.disasm] = {};
    EXPECT_EQ(std::memcmp(object->insn.disasm, zeros, sizeof zeros), 0);
  };

  et_object_t* object = reader->get_next_object();
  expect_insn(object, first);
  scribble(object);
  object = reader->get_next_object();
  expect_insn(object, second);
  scribble(object);
  object = reader->get_next_object();
  ASSERT_NE(object, nullptr);
  // The RVT object must equal a zeroed one byte for byte, so nothing the scribble wrote into the
  // previous object survives anywhere in it.
  et_object_t rvt;
  std::memset(static_cast<void*>(&rvt), 0, sizeof rvt);
  rvt.kind = et_object_t::KIND_RVT;
  rvt.rvt.data = 0x99;
  EXPECT_EQ(std::memcmp(object, &rvt, sizeof rvt), 0) << object->to_string();
  scribble(object);
  // Scribbling on a message must not reach the next instruction either; then the data ends with
  // nullptr.
  expect_insn(reader->get_next_object(), third);
  EXPECT_EQ(reader->get_next_object(), nullptr);
}
