// The walk over the words of an HWT trace: fused pairs, skipped records, the
// end of the trace, and the words blocks before the first Sync use up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disasm/disassembler.h"
#include "disasm/insn_ids.h"
#include "etrace/mh_swt_reader.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace/records/et_insn.h"
#include "etrace_support/nexus_decode_harness.h"
#include "etrace_support/trace_builder.h"

namespace {

using namespace et_test;

// Takes the record by value and returns the copy with rd and rs1 marked valid and set, so the
// caller's record is left as it was.
et_insn_t with_regs(et_insn_t insn, unsigned rd, unsigned rs1) {
  insn.rd.addr_valid = 1;
  insn.rd.addr = uint8_t(rd);
  insn.rs1.addr_valid = 1;
  insn.rs1.addr = uint8_t(rs1);
  return insn;
}

// lui x5 and addi x5,x5 fused into one record at 0x100.
et_insn_t fused_pair(bool trap) {
  // The two halves sit 4 bytes apart, so the fused record spans 0x100 to 0x107 and the next
  // instruction starts at 0x108.
  const et_insn_t lui = with_regs(et_test::make_insn(0, 0x100, 0x123452b7), 5, 0);
  et_insn_t add = with_regs(et_test::make_insn(1, 0x104, addi(5, 5, 0x678)), 5, 5);
  et_insn_t fused{};
  // The test expects fuse to return 0 for this pair; any other result fails the test that built
  // the record.
  EXPECT_EQ(fused.fuse(lui, add), 0u);
  // The fused record starts at uiid 0 as the first record of a trace; the second test renumbers it
  // anyway.
  fused.uiid = 0;
  fused.trap = trap;
  fused.cause = trap ? 5 : 0;
  return fused;
}

// Call only after every record is added: finish() hands the built trace to the reader, which reads
// it with the builder's own geometry.
std::unique_ptr<mh_swt_reader_t> reader_of(et_test::trace_builder_t& trace) {
  return std::make_unique<mh_swt_reader_t>(trace.finish(), 1, true, true, true,
                                           trace.config().geometry());
}
// The counts are in halfwords. A fused pair plus an addi is 6 halfwords (0x100 to 0x10B), giving
// 100, 104 and 108. A trapped pair counts 4 but hands back its first half, so the next record at
// 0x100 lists 100 again.
TEST(NexusHwtWords, WordsFromAnHwtTrace) {
  struct case_t {
    const char* what;
    std::vector<et_insn_t> records;
    uint64_t icnt;
    std::string listing;
  };
  std::vector<et_insn_t> skipped_then_plain;
  {
    et_insn_t trapped = et_test::make_insn(0, 0x100, addi(1, 1, 1));
    trapped.trap = 1;
    trapped.cause = 2;
    et_insn_t uncommitted = et_test::make_insn(1, 0x100, addi(1, 1, 1));
    uncommitted.committed = 0;
    skipped_then_plain = {trapped, uncommitted, et_test::make_insn(2, 0x100, addi(1, 1, 1))};
  }
  et_insn_t ecall = et_test::make_insn(0, 0x100, 0x00000073);
  ecall.trap = 1;
  ecall.cause = 11;
  const case_t cases[] = {
      {"a fused pair of two 32-bit instructions moves on to 0x108",
       {fused_pair(false), et_test::make_insn(1, 0x108, addi(1, 1, 1))},
       6,
       "100\n104\n108\n"},
      {"a fused pair that trapped gives back its first half",
       {fused_pair(true), et_test::make_insn(1, 0x100, addi(1, 1, 1))},
       4,
       "100\n100\n"},
      {"the end of the trace ends the block", {}, 4, "100\n"},
      {"trapped and uncommitted records are skipped", skipped_then_plain, 2, "100\n"},
      {"an environment call is no exception", {ecall}, 2, "100\n"},
  };
  for (const auto& c : cases) {
    et_test::trace_builder_t trace;
    trace.hart(0);
    for (const auto& r : c.records) trace.insn(r);
    const auto reader = reader_of(trace);
    messages_t m;
    // The Sync sets the pc to 0x100, and the Resource Full with RCODE 0 walks c.icnt halfwords
    // over the reader's words.
    m.sync(0x100).resource_full(0, c.icnt);
    // No ELF is given, so every word comes from the HWT reader.
    const run_t run = decode_bytes(m.enc.str(), {}, {}, reader);
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, c.listing) << c.what;
  }
}

// Before the first Sync the source has no program counter and lists nothing,
// but the instructions its blocks cover ran: their HWT words are used up, so
// that the next block lists its own words.
TEST(NexusHwtWords, BlocksBeforeTheFirstSyncUseUpTheirHwtWords) {
  const uint32_t li1 = addi(1, 0, 1), li2 = addi(2, 0, 2), li3 = addi(3, 0, 3), li4 = addi(4, 0, 4);
  // Every record sits at 0x100, so only the disassembly in the listing shows which word a line was
  // read from.
  const auto plain = [](uint64_t uiid, uint32_t word) {
    return et_test::make_insn(uiid, 0x100, word);
  };
  et_insn_t c_addi = et_test::make_insn(0, 0x100, c_addi_x1_1);
  struct case_t {
    const char* what;
    std::vector<et_insn_t> skipped;  // the words the first block covers
    uint64_t icnt;
  };
  // Halfword counts: two 32-bit words make 4, two 16-bit make 2, and mixed make 3. A fused pair is
  // 8 bytes, so 4. A trapped pair gives back its first half, so 2, then li1 adds 2.
  const case_t cases[] = {
      {"two 32-bit words", {plain(0, li1), plain(1, li2)}, 4},
      {"two 16-bit words", {c_addi, plain(1, c_nop)}, 2},
      {"a 16-bit and a 32-bit word", {c_addi, plain(1, li1)}, 3},
      {"a fused pair covers both its halves", {fused_pair(false)}, 4},
      {"a fused pair that trapped covers its first half", {fused_pair(true), plain(1, li1)}, 4},
  };
  const disassembler_t disasm(64);
  for (const auto& c : cases) {
    et_test::trace_builder_t trace;
    trace.hart(0);
    uint64_t uiid = 0;
    // Records are renumbered in order, overwriting the uiids the cases built them with.
    for (et_insn_t r : c.skipped) {
      r.uiid = uiid++;
      trace.insn(r);
    }
    trace.insn(plain(uiid, li3)).insn(plain(uiid + 1, li4));
    const auto reader = reader_of(trace);
    messages_t m;
    // The first Sync's count covers the skipped words, which are used up without a listing. The
    // second Sync's count of 4 must then list li3 at 100 and li4 at 104.
    m.sync(0x100, c.icnt).sync(0x100, 4);
    decoder_setup_t setup;
    setup.disasm_log = true;
    const run_t run = decode_bytes(m.enc.str(), {}, setup, reader);
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, "100" + nexus_decoder_t::get_pc_disasm(li3, disasm) + "\n104" +
                           nexus_decoder_t::get_pc_disasm(li4, disasm) + "\n")
        << c.what;
  }
}

// A Resource Full whose count ends on a fused pair: the next message goes on
// from the instruction after the pair's second half.
TEST(NexusHwtWords, ResourceFullEndingOnAFusedPairGoesOnAfterIt) {
  et_test::trace_builder_t trace;
  trace.hart(0).insn(fused_pair(false)).insn(et_test::make_insn(1, 0x108, addi(1, 1, 1)));
  const auto reader = reader_of(trace);
  messages_t m;
  // A count of 4 ends exactly on the 8-byte pair, so the Correlation's 2 halfwords list the addi
  // at 0x108.
  m.sync(0x100).resource_full(0, 4).correlation(2);
  const run_t run = decode_bytes(m.enc.str(), {}, {}, reader);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.out, "100\n104\n108\n");
}

TEST(NexusHwtWords, FusedPairWithItsDisassembly) {
  et_test::trace_builder_t trace;
  trace.hart(0).insn(fused_pair(false));
  const auto reader = reader_of(trace);
  messages_t m;
  m.sync(0x100).resource_full(0, 4);
  decoder_setup_t setup;
  setup.disasm_log = true;
  const run_t run = decode_bytes(m.enc.str(), {}, setup, reader);
  // The fused record's chunk holds both halves; it disassembles as fuse_lui_addi and is printed on
  // the 104 line, while the 100 line has no text.
  const uint64_t word = fused_pair(false).chunk;
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.out, "100\n104" + nexus_decoder_t::get_pc_disasm(word, disassembler_t(64)) + "\n");
  EXPECT_EQ(disassembler_t(64).get_disasm(word)->insn_id, insn_id("fuse_lui_addi"));
}

}  // namespace
