// Nexus sources: the mask that selects them for the walk, each one's own
// state, and SRC fields of every width.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "disasm/disassembler.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace_support/heap_counter.h"  // this program's operator new
#include "etrace_support/nexus_decode_harness.h"

namespace {

using namespace et_test;

TEST(NexusSources, SourcesAreSelectedByTheMask) {
  struct case_t {
    const char* what;
    unsigned long mask;
    std::function<void(messages_t&)> build;
    std::string listing;
  };
  const case_t cases[] = {
      {"both sources keep their own program counters", 3,
       [](messages_t& m) {
         m.sync(0x1004, 0, 0).sync(0x1040, 0, 1).direct(8, 0).indirect(6, 0x1000 ^ 0x1040, 1);
       },
       "1004\n1008\n100C\n1010\n1040\n1044\n1054\n"},
      {"an unselected source prints nothing", 1,
       [](messages_t& m) {
         m.sync(0x1004, 0, 0).sync(0x1040, 0, 1).direct(8, 0).indirect(6, 0x1000 ^ 0x1040, 1);
       },
       "1004\n1008\n100C\n1010\n"},
      {"the other source alone", 2,
       [](messages_t& m) {
         m.sync(0x1004, 0, 0).sync(0x1040, 0, 1).direct(8, 0).indirect(6, 0x1000 ^ 0x1040, 1);
       },
       "1040\n1044\n1054\n"},
      {"an unselected message's count does not reach the next selected one", 1,
       [](messages_t& m) {
         m.sync(0x1004, 0, 0).sync(0x1040, 0, 1).direct(8, 1).ownership(0x1C, 0);
       },
       ""},
      {"an unselected message's history does not steer the walk", 1,
       [](messages_t& m) { m.sync(0x1004, 0, 0).history(0, 0, 0b110, 1).direct(8, 0); },
       "1004\n1008\n100C\n1010\n"},
      {"a Repeat Branch follows its own source's last message", 3,
       [](messages_t& m) {
         m.sync(0x1004, 0, 0).sync(0x1040, 0, 1).direct(8, 0).indirect(0, 0, 1).repeat(1, 0);
       },
       "1004\n1008\n100C\n1010\n1004\n1008\n100C\n1010\n"},
  };
  const elf_file_t elf(loop_program());
  for (const auto& c : cases) {
    messages_t m(true, 2);
    c.build(m);
    decoder_setup_t setup;
    setup.has_src = true;
    setup.src_bits = 2;
    setup.src_mask = c.mask;
    const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, c.listing) << c.what;
  }
}

// Each source has its own branch history: a message sets its own source's
// HIST and its walk uses that, so a selected source lists the same walk
// whatever else is selected.
TEST(NexusSources, EachSourceWalksWithItsOwnHistory) {
  //   80000000 c.nop ; 02 c.beqz x8,+8 ; 04..08 c.nop ; 0A c.nop ; 0C addi
  //   80000010 c.bnez x8,+6 ; 12 c.j +14 ; 20 c.nop ; 22 bne x1,x0,-0x22
  program_t p(0x80000000);
  p.w16(c_nop).w16(c_branch(6, 0, 8)).w16(c_nop).w16(c_nop).w16(c_nop).w16(c_nop);
  p.w32(addi(1, 1, 1)).w16(c_branch(7, 0, 6)).w16(c_j(14));
  p.at(0x80000020).w16(c_nop).w32(bne(1, 0, -0x22));
  const elf_file_t elf(p);
  messages_t m(true, 1);
  // HIST 110 from the encoder: c.beqz taken, c.bnez not; source 1's HIST 10
  // would make the c.beqz fall through.
  m.enc.message(29, 0, {fixed(1, 4), fixed(0, 2), var(0), var(0x40000000), var(0b110)});
  m.history(0, 0, 0b10, 1);
  m.direct(10, 0);
  for (unsigned long mask : {1ul, 3ul}) {
    decoder_setup_t setup;
    setup.has_src = true;
    setup.src_bits = 1;
    setup.src_mask = mask;
    const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
    EXPECT_EQ(run.error, "") << "mask " << mask;
    EXPECT_EQ(run.out,
              "80000000\n80000002\n8000000A\n8000000C\n80000010\n80000012\n80000020\n80000022\n")
        << "mask " << mask;
  }
}

// Two sources, 5 and 9, behind SRC fields as wide as the format allows them.
TEST(NexusSources, WideSrcFieldsSelectTheirSources) {
  const elf_file_t elf(loop_program());
  const struct {
    unsigned long mask;
    std::string listing;
  } masks[] = {
      {1ul << 5, "1004\n1008\n100C\n1010\n"},
      {1ul << 9, "1040\n1044\n1054\n"},
      {1ul << 5 | 1ul << 9, "1004\n1008\n100C\n1010\n1040\n1044\n1054\n"},
  };
  for (unsigned bits : {20u, 27u}) {
    messages_t m(true, bits);
    m.sync(0x1004, 0, 5).sync(0x1040, 0, 9).direct(8, 5).indirect(6, 0x1000 ^ 0x1040, 9);
    for (const auto& c : masks) {
      decoder_setup_t setup;
      setup.has_src = true;
      setup.src_bits = bits;
      setup.src_mask = c.mask;
      const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
      EXPECT_EQ(run.error, "") << bits << " bits, mask " << c.mask;
      EXPECT_EQ(run.out, c.listing) << bits << " bits, mask " << c.mask;
    }
  }
}

// A source's state is made when the source first appears, so the memory a
// decoder takes does not depend on how many sources the SRC field could name.
TEST(NexusSources, SourceStateCostsNothingForSourcesThatDoNotAppear) {
  const elf_file_t elf(loop_program());
  const disassembler_t disassembler(64);
  struct measure_t {
    uint64_t heap_bytes;
    std::size_t sources_seen;
  };
  const auto decode_two_sources = [&](unsigned bits) {
    const uint32_t top = uint32_t((uint64_t(1) << bits) - 1);  // 31 and above: never selected
    messages_t m(true, bits);
    m.sync(0x1004, 0, 5).sync(0x1040, 0, top).direct(8, 5).indirect(6, 0x1000 ^ 0x1040, top);
    temp_file_t nx;
    std::ofstream(nx.path(), std::ios::binary) << m.enc.str();
    std::ostringstream out;
    const uint64_t before = et_test::heap_bytes.load();
    nexus_decoder_t nexus(64, true, bits);
    nexus.use_disassembler(&disassembler);
    nexus.decode(~0ul, out, nx.path(), {elf.path()}, nullptr, true);
    const measure_t measure{et_test::heap_bytes.load() - before, nexus.sources_seen()};
    EXPECT_EQ(out.str(), "1004\n1008\n100C\n1010\n") << bits;
    EXPECT_EQ(nexus.full_address(top), 0x1040u) << bits;
    EXPECT_EQ(nexus.unique_address(top), 0x1000u ^ 0x1040u) << bits;
    EXPECT_EQ(nexus.full_address(9), 0u) << bits;
    EXPECT_THROW(nexus.full_address(std::size_t(top) + 1), std::out_of_range) << bits;
    return measure;
  };
  const measure_t narrow = decode_two_sources(5);
  EXPECT_EQ(narrow.sources_seen, 2u);
  for (unsigned bits : {16u, 20u, 27u}) {
    const measure_t wide = decode_two_sources(bits);
    EXPECT_EQ(wide.sources_seen, 2u) << bits;
    // Longer messages, the same state: a table per possible source would
    // take 2^bits entries.
    EXPECT_LT(wide.heap_bytes, narrow.heap_bytes + 4096) << bits;
  }
}

TEST(NexusSources, SourcesAbove30AreNeverSelectedButKeepTheirState) {
  const elf_file_t elf(loop_program());
  for (unsigned src : {31u, 32u, 63u}) {
    messages_t m(true, 6);
    m.sync(0x1004, 0, src).direct(8, src);
    temp_file_t nx;
    std::ofstream(nx.path(), std::ios::binary) << m.enc.str();
    nexus_decoder_t nexus(64, true, 6);
    std::ostringstream out;
    nexus.decode(~0ul, out, nx.path(), {elf.path()}, nullptr, true);
    EXPECT_EQ(out.str(), "") << src;
    EXPECT_EQ(nexus.full_address(src), 0x1004u) << src;
    EXPECT_EQ(nexus.saved_icnt(src), 8u) << src;
  }
}

}  // namespace
