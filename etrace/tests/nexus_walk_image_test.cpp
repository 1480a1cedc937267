// The walk through an ELF image: the program counters decode() lists for the
// messages' counts, branch history and addresses, and where a walk stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "disasm/disassembler.h"
#include "disasm/insn.h"
#include "disasm/insn_ids.h"
#include "etrace/nexus/nexus_decoder.h"
#include "etrace_support/heap_counter.h"  // this program's operator new
#include "etrace_support/nexus_decode_harness.h"
#include "nexus/nexus_walk.h"

namespace {

using namespace et_test;

TEST(NexusImageWalk, WalksTheLoopProgramMessageByMessage) {
  struct case_t {
    const char* what;
    std::function<void(messages_t&)> build;
    std::string listing;
    std::string error;
  };
  const case_t cases[] = {
      {"a Synchronization walks nothing and sets the address",
       [](messages_t& m) { m.sync(0x1004); }, "", ""},
      {"a Direct Branch ends on its taken bne",
       [](messages_t& m) { m.sync(0x1004).direct(8).resource_full(0, 2); },
       "1004\n1008\n100C\n1010\n1004\n", ""},
      {"a Repeat Branch walks the saved count B-CNT times",
       [](messages_t& m) { m.sync(0x1004).direct(8).repeat(3); },
       "1004\n1008\n100C\n1010\n1004\n1008\n100C\n1010\n1004\n1008\n100C\n1010\n1004\n1008\n100C\n1"
       "010\n",
       ""},
      {"a Repeat Branch of 0 walks nothing",
       [](messages_t& m) { m.sync(0x1004).direct(8).repeat(0).resource_full(0, 2); },
       "1004\n1008\n100C\n1010\n1004\n", ""},
      {"HIST 101: the beq is taken, the bne not, then the indirect target",
       [](messages_t& m) { m.sync(0x1004).history(9, 0x1040 ^ 0x1004, 0b110).resource_full(0, 2); },
       "1004\n1008\n1010\n1014\n1016\n1040\n", ""},
      {"HIST 1: every conditional branch falls through",
       [](messages_t& m) { m.sync(0x1004).history(11, 0x1040 ^ 0x1004, 1); },
       "1004\n1008\n100C\n1010\n1014\n1016\n", ""},
      {"an indirect branch XORs the unique address into the last full one",
       [](messages_t& m) {
         m.sync(0x1040)
             .indirect(6, 0x1000 ^ 0x1040)
             .indirect(0, 0x1040 ^ 0x1000)
             .resource_full(0, 2);
       },
       "1040\n1044\n1054\n1040\n", ""},
      {"a Resource Full with RCODE 0 walks its whole count with HIST 1",
       [](messages_t& m) { m.sync(0x1004).resource_full(0, 8); }, "1004\n1008\n100C\n1010\n", ""},
      {"a Resource Full with RCODE 1 stops when HIST runs out",
       [](messages_t& m) { m.sync(0x1004).resource_full(1, 0b110).resource_full(0, 1); },
       "1004\n1008\n1010\n1014\n", ""},
      {"a Resource Full with RCODE 1 and HIST 1 walks one instruction",
       [](messages_t& m) { m.sync(0x1004).resource_full(1, 1).resource_full(0, 2); },
       "1004\n1008\n", ""},
      {"a Resource Full with RCODE 1 and HIST 1 on a beq: not taken, and the walk stops",
       [](messages_t& m) { m.sync(0x1008).resource_full(1, 1).correlation(2); }, "1008\n100C\n",
       ""},
      {"a Resource Full with RCODE 0 goes on after its last instruction",
       [](messages_t& m) { m.sync(0x1004).resource_full(0, 2).correlation(2); }, "1004\n1008\n",
       ""},
      {"a Resource Full with RCODE 0 ending on a beq: not taken",
       [](messages_t& m) { m.sync(0x1004).resource_full(0, 4).correlation(2); },
       "1004\n1008\n100C\n", ""},
      {"a Resource Full with RCODE 0 ending on a jal: its offset",
       [](messages_t& m) { m.sync(0x1040).resource_full(0, 4).correlation(2); },
       "1040\n1044\n1054\n", ""},
      {"a Resource Full with RCODE 0 ending on a c.addi: its length",
       [](messages_t& m) { m.sync(0x1010).resource_full(0, 3).correlation(2); },
       "1010\n1014\n1016\n", ""},
      {"a count ending inside an instruction ends the block",
       [](messages_t& m) { m.sync(0x1000).resource_full(0, 3).ownership(0x1C); }, "1000\n1004\n",
       ""},
      {"no walk before the first synchronisation",
       [](messages_t& m) { m.direct(8).resource_full(0, 4).sync(0x1004).resource_full(0, 2); },
       "1004\n", ""},
      {"an Ownership or Error message after a block walks nothing",
       [](messages_t& m) { m.sync(0x1004).direct(8).ownership(0x1C).resource_full(2, 0); },
       "1004\n1008\n100C\n1010\n", ""},
      {"a Repeat Branch of 2^32-1 block ends over a count of 0 after a sync",
       [](messages_t& m) { m.sync(0x1004).repeat(0xFFFFFFFF).resource_full(0, 2); }, "1004\n", ""},
      {"a Repeat Branch of 2^32-1 taken branches over a count of 0",
       [](messages_t& m) {
         m.sync(0x1004).direct(8).direct(0).repeat(0xFFFFFFFF).resource_full(0, 2);
       },
       "1004\n1008\n100C\n1010\nFFFFFFF400001004",
       // 0x1004 - 12 - 12 * (2^32 - 1)
       "Failed to get chunk from pc. pc = 0xfffffff400001004"},
      {"the walk leaves the image", [](messages_t& m) { m.sync(0x2000).resource_full(0, 2); },
       "2000", "Failed to get chunk from pc. pc = 0x2000"},
      {"a Direct Branch ending on an instruction that is no branch",
       [](messages_t& m) { m.sync(0x1000).direct(2); }, "1000\n",
       "Taken direct branch failed! topc=0x" +
           [] {
             std::ostringstream s;
             s << std::hex << insn_id("addi");
             return s.str();
           }() +
           " pc=0x1000 chunk=0x200093\n"},
      {"a Direct Branch ending on a jump is refused",
       [](messages_t& m) { m.sync(0x1044).direct(2); }, "1044\n",
       "Taken direct branch failed! topc=0x" +
           [] {
             std::ostringstream s;
             s << std::hex << insn_id("jal");
             return s.str();
           }() +
           " pc=0x1044 chunk=0x100006f\n"},
      {"an unknown TCODE",
       [](messages_t& m) { m.sync(0x1004).direct(8).enc.message(5, 0, {var(1)}); },
       "1004\n1008\n100C\n1010\n", "Unknown tcode: 0x5\n"},
      {"an Error message stops the run",
       [](messages_t& m) { m.sync(0x1004).direct(8).error().direct(8); },
       "1004\n1008\n100C\n1010\n", "Detected Nexus Error message"},
      {"a file that ends inside a message",
       [](messages_t& m) { m.sync(0x1004).direct(8).enc.tcode(3).put(fixed(1, 4)); },
       "1004\n1008\n100C\n1010\n", "Nexus trace ends inside a message"},
  };
  for (const auto& c : cases) {
    messages_t m;
    c.build(m);
    const run_t run = decode_loop(m);
    EXPECT_EQ(run.out, c.listing) << c.what;
    EXPECT_EQ(run.error, c.error) << c.what;
  }
}

TEST(NexusImageWalk, WalkCapThrowsWithTheProgramCounter) {
  // A count of 100 halfwords over a jal to itself takes 50 steps.
  program_t spin(0x3000);
  spin.w32(jal(0, 0));
  const elf_file_t elf(spin);
  messages_t m;
  m.sync(0x3000).direct(100);
  decoder_setup_t setup;
  setup.walk_cap = 5;
  const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
  EXPECT_EQ(run.out, "3000\n3000\n3000\n3000\n3000\n");
  EXPECT_EQ(run.error, "Nexus walk does not reach its block end after 5 steps. pc = 0x3000");

  // The cap counts block ends too: saved count 2 and B-CNT 4 make 8 steps.
  messages_t r;
  r.sync(0x1004, 2).repeat(4);
  setup.walk_cap = 6;
  const run_t repeated = decode_loop(r, setup);
  EXPECT_EQ(repeated.out, "1004\n1004\n1004\n");
  EXPECT_EQ(repeated.error, "Nexus walk does not reach its block end after 6 steps. pc = 0x1004");
}

// A Resource Full that carries history walks until HIST runs out. Over a loop
// with no conditional branch that never happens: the walk comes back to a
// program counter with the same HIST, and must stop there at once.
TEST(NexusImageWalk, ResourceFullWalkThatCannotEndThrowsAtOnce) {
  //   3000 addi x1,x1,1 ; 3004 j .-4 ; 3008 jal x0,-8
  program_t spin(0x3000);
  spin.w32(addi(1, 1, 1)).w32(jal(0, -4)).w32(jal(0, -8));
  //   3000 addi x1,x1,1 ; 3004 bne x1,x0,-4 ; 3008 addi x1,x1,2
  program_t branchy(0x3000);
  branchy.w32(addi(1, 1, 1)).w32(bne(1, 0, -4)).w32(addi(1, 1, 2));
  struct case_t {
    const char* what;
    const program_t& program;
    uint64_t pc;
    std::string listing;
    std::string error;
  };
  const case_t cases[] = {
      {"addi and a jump back, no history bit used", spin, 0x3000, "3000\n3004\n",
       "Nexus walk loops without using its history. pc = 0x3000"},
      {"the pc named is the one the walk comes back to", spin, 0x3008, "3008\n3000\n3004\n",
       "Nexus walk loops without using its history. pc = 0x3000"},
      // HIST 101: the bne is taken, then falls through, and HIST is out.
      {"a loop whose branch uses history bits ends", branchy, 0x3000, "3000\n3004\n3000\n3004\n",
       ""},
  };
  for (const auto& c : cases) {
    const elf_file_t elf(c.program);
    messages_t m;
    m.sync(c.pc).resource_full(1, 0b110);
    decoder_setup_t setup;
    setup.walk_cap = 1000;  // without the check the walk lists up to the cap
    const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
    EXPECT_EQ(run.out, c.listing) << c.what;
    EXPECT_EQ(run.error, c.error) << c.what;
  }
}

// The check above keeps the program counters a walk has come to: their room
// grows with the program, not with the steps.
TEST(NexusImageWalk, ResourceFullWalkAllocatesNothingPerStep) {
  //   3000 addi x1,x1,1 ; 3004 bne x1,x0,-4 ; 3008 addi x1,x1,2
  program_t p(0x3000);
  p.w32(addi(1, 1, 1)).w32(bne(1, 0, -4)).w32(addi(1, 1, 2));
  const elf_file_t elf(p);
  const disassembler_t disassembler(64);
  struct discard_t : std::streambuf {
    int overflow(int c) override { return c; }
  };
  // HIST of `taken` outcomes, all taken: 2 * taken steps.
  const auto allocations = [&](unsigned taken) {
    messages_t m;
    m.sync(0x3000).resource_full(1, (uint64_t(2) << taken) - 1);
    temp_file_t nx;
    std::ofstream(nx.path(), std::ios::binary) << m.enc.str();
    discard_t discard;
    std::ostream out(&discard);
    nexus_decoder_t nexus(64, false, 0);
    nexus.use_disassembler(&disassembler);
    const uint64_t before = et_test::heap_allocations.load();
    nexus.decode(1, out, nx.path(), {elf.path()}, nullptr, true);
    return et_test::heap_allocations.load() - before;
  };
  EXPECT_EQ(allocations(62), allocations(2));
}

TEST(NexusImageWalk, BlockEndsBeforeTheFirstSyncTakeOneStep) {
  // Before a Sync the source has no program counter, so the 2^32 - 1 block
  // ends of the Repeat Branch walk nothing; they must not take a round each.
  messages_t m;
  m.direct(5).repeat(0xffffffff).sync(0x1004).direct(8).resource_full(0, 2);
  EXPECT_EXIT(
      {
        alarm(10);
        const run_t run = decode_loop(m);
        std::exit(run.out == "1004\n1008\n100C\n1010\n1004\n" && run.error.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Blocks before the first Sync are not walked through an image, so the
// history they would have used up must not decide the branches after it.
TEST(NexusImageWalk, HistoryOfBlocksBeforeTheFirstSyncIsDropped) {
  const elf_file_t elf(two_branch_program());
  struct case_t {
    const char* what;
    std::function<void(messages_t&)> before_sync;
  };
  const case_t cases[] = {
      {"a Resource Full with history",
       [](messages_t& m) { m.resource_full(1, 0b11).sync(0x1000); }},
      {"a History Branch with Sync whose block has instructions",
       [](messages_t& m) {
         m.enc.message(29, 0, {fixed(1, 4), fixed(0, 2), var(4), var(0x1000 >> 1), var(0b11)});
       }},
  };
  for (const auto& c : cases) {
    messages_t m;
    c.before_sync(m);
    m.direct(6).direct(6);
    const run_t run = decode_bytes(m.enc.str(), {elf.path()});
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, "1000\n1004\n1008\n1000\n1004\n1008\n") << c.what;
  }
}

TEST(NexusImageWalk, CompressedInstructionsAndTheirOffsets) {
  //   2000 c.beqz x8,+6 ; 2002 c.nop ; 2004 c.j +4 ; 2006 c.nop ; 2008 c.bnez x8,-8
  program_t p(0x2000);
  p.w16(c_branch(6, 0, 6)).w16(c_nop).w16(c_j(4)).w16(c_nop).w16(c_branch(7, 0, -8));
  const elf_file_t elf(p);
  struct case_t {
    const char* what;
    std::function<void(messages_t&)> build;
    std::string listing;
  };
  const case_t cases[] = {
      {"c.beqz not taken, c.j inside, c.bnez taken at the end",
       [](messages_t& m) { m.sync(0x2000).direct(4).resource_full(0, 1); },
       "2000\n2002\n2004\n2008\n2000\n"},
      {"c.beqz taken by HIST",
       [](messages_t& m) { m.sync(0x2000).history(3, 0x2000 ^ 0x2002, 0b11).resource_full(0, 1); },
       "2000\n2006\n2008\n2002\n"},
  };
  for (const auto& c : cases) {
    messages_t m;
    c.build(m);
    const run_t run = decode_bytes(m.enc.str(), {elf.path()});
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, c.listing) << c.what;
  }
}

TEST(NexusImageWalk, WordsAreLookedUpInTheCallersDisassembler) {
  // 2000 holds c.jal +8 for RV32, c.addiw for RV64: a jump only for a
  // 32-bit disassembler.
  const uint16_t c_jal = uint16_t((c_j(8) & 0x1fff) | 1u << 13);
  program_t p(0x2000);
  p.w16(c_jal).w16(c_nop).w16(c_nop).w16(c_nop).w16(c_nop);
  const elf_file_t elf(p);
  messages_t m;
  m.sync(0x2000).resource_full(0, 2);
  const disassembler_t rv32(32);
  decoder_setup_t setup;
  EXPECT_EQ(decode_bytes(m.enc.str(), {elf.path()}, setup).out, "2000\n2002\n");
  setup.disassembler = &rv32;
  EXPECT_EQ(decode_bytes(m.enc.str(), {elf.path()}, setup).out, "2000\n2008\n");
}

TEST(NexusImageWalk, UnknownWordsHaveALengthAndNoBranch) {
  program_t p(0x1000);
  p.w32(unknown_word).w32(addi(1, 1, 1));
  const elf_file_t elf(p);
  messages_t m;
  m.sync(0x1000).resource_full(0, 4).sync(0x1000).direct(2);
  decoder_setup_t setup;
  setup.disasm_log = true;
  const run_t run = decode_bytes(m.enc.str(), {elf.path()}, setup);
  EXPECT_EQ(run.out,
            "1000\t|fffffffb|\t unknown\n1004\t|00108093|\t " +
                disassembler_t(64).get_disasm(addi(1, 1, 1))->to_string(insn_t(addi(1, 1, 1))) +
                "\n1000\t|fffffffb|\t unknown\n");
  EXPECT_EQ(run.error,
            "Taken direct branch failed! topc=0xffffffffffffffff pc=0x1000 chunk=0xfffffffb\n");
}

// The edge case of the text: sync to 0x80000000, then a Direct Branch of two
// 32-bit instructions ending in bne -8.
TEST(NexusImageWalk, DirectBranchBackFromTheSyncAddress) {
  program_t p(0x7FFFFFF0);
  p.at(0x7FFFFFFC).w32(beq(0, 0, 12)).w32(addi(1, 1, 1)).w32(bne(1, 0, -8)).w32(addi(1, 1, 2));
  const elf_file_t elf(p);
  messages_t m;
  m.sync(0x80000000).direct(4).direct(2).resource_full(0, 2);
  const run_t run = decode_bytes(m.enc.str(), {elf.path()});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.out, "80000000\n80000004\n7FFFFFFC\n80000008\n");
}

// A Repeat Branch repeats a branch; after a message with Sync it repeats the
// walk alone, and the program counter stays on the block's last instruction.
TEST(NexusImageWalk, RepeatBranchAfterASyncFormLeavesThePcWhereTheWalkEnds) {
  program_t p(0x80000180);
  p.w32(addi(1, 1, 1)).w32(jalr(0, 1));
  p.at(0x80000200).w32(addi(1, 1, 1)).w32(jalr(0, 1));
  const elf_file_t elf(p);
  const uint64_t target = 0x80000200;
  const struct {
    unsigned tcode;
    std::vector<et_test::nexus_value_t> fields;  // I-CNT 4, F-ADDR for target
  } forms[] = {
      {9, {fixed(1, 4), var(4), var(target >> 1)}},
      {11, {fixed(1, 4), var(4), var(target >> 1)}},
      {12, {fixed(1, 4), fixed(0, 2), var(4), var(target >> 1)}},
      {29, {fixed(1, 4), fixed(0, 2), var(4), var(target >> 1), var(1)}},
  };
  for (const auto& form : forms) {
    messages_t m;
    m.sync(0x80000180);
    m.enc.tcode(form.tcode);
    for (const auto& f : form.fields) m.enc.put(f);
    m.enc.end();
    m.repeat(1).indirect(2, 0);
    const run_t run = decode_bytes(m.enc.str(), {elf.path()});
    EXPECT_EQ(run.error, "") << form.tcode;
    EXPECT_EQ(run.out, "80000180\n80000184\n80000200\n80000204\n80000204\n") << form.tcode;
  }
}

TEST(NexusImageWalk, EndToEndProgramListing) {
  messages_t m;
  m.sync(0x1004)                           // loop head
      .direct(8)                           // one turn, bne taken
      .repeat(3)                           // three more turns
      .history(9, 0x1040 ^ 0x1004, 0b110)  // beq taken, bne falls through, jalr
      .indirect(6, 0x1000 ^ 0x1040)        // addi, jal inside, jalr back
      .resource_full(0, 4);                // from the program start
  const run_t run = decode_loop(m);
  EXPECT_EQ(run.error, "");
  const std::string turn = "1004\n1008\n100C\n1010\n";
  EXPECT_EQ(run.out, turn + turn + turn + turn + "1004\n1008\n1010\n1014\n1016\n" +
                         "1040\n1044\n1054\n" + "1000\n1004\n");
}

// A Resource Full lists each instruction once, whether it carries a count or
// an empty history, and the next message goes on after it.
TEST(NexusImageWalk, ResourceFullListsEachInstructionOnce) {
  //   80000000 addi x5,x5,1 ; 80000004 addi x5,x5,2 ; 80000008 jal x0,. ; 8000000C nop
  program_t p(0x80000000);
  p.w32(addi(5, 5, 1)).w32(addi(5, 5, 2)).w32(jal(0, 0)).w32(addi(0, 0, 0));
  const elf_file_t elf(p);
  struct case_t {
    const char* what;
    unsigned rcode;
    uint64_t value;  // I-CNT, or HIST as sent
    std::vector<uint8_t> bytes;
    std::string listing;
  };
  const case_t cases[] = {
      {"a count of two instructions",
       0,
       4,
       {0x24, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x6c, 0x00, 0x07, 0x84, 0x00, 0x0b},
       "80000000\n80000004\n80000008\n"},
      {"an empty history",
       1,
       1,
       {0x24, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x6c, 0x47, 0x84, 0x00, 0x0b},
       "80000000\n80000004\n"},
  };
  for (const auto& c : cases) {
    messages_t m;
    m.enc.message(9, 0, {fixed(0, 4), var(0), var(0x80000000 >> 1)});
    m.resource_full(c.rcode, c.value).correlation(2);
    EXPECT_EQ(m.enc.bytes(), c.bytes) << c.what;
    const run_t run = decode_bytes(m.enc.str(), {elf.path()});
    EXPECT_EQ(run.error, "") << c.what;
    EXPECT_EQ(run.out, c.listing) << c.what;
  }
}

// The walk reads message values alone: values built here walk as the
// decoder's would, the targets of indirect branches kept by the walk.
TEST(NexusImageWalk, WalksFromMessageValuesAlone) {
  // The words of a program, looked up by address.
  struct words_t : nexus_word_source_t {
    program_t program = loop_program();
    bool next_word(uint64_t pc, nexus_word_t& w) override {
      if (pc < program.base || pc + 4 > program.base + program.bytes.size()) return false;
      w = nexus_word_t();
      for (int i = 0; i < 4; ++i) w.word |= uint64_t(program.bytes[pc - program.base + i]) << 8 * i;
      return true;
    }
    bool follows_pc() const override { return true; }
  } words;
  struct pcs_t : nexus_insn_consumer_t {
    std::ostringstream text;
    void at(uint64_t pc) override { text << std::hex << std::uppercase << pc << '\n'; }
    void executed(const nexus_executed_t&) override {}
    void words_ran_out() override {}
  } pcs;
  const disassembler_t disassembler(64);
  nexus_walker_t walker(words, disassembler, pcs, nexus_decoder_t::default_walk_cap);

  const auto message = [](uint8_t tcode, uint64_t icnt, uint64_t full, uint64_t unique) {
    nexus_message_t m;
    m.tcode = tcode;
    m.icnt = icnt;
    m.full_address = full;  // the last F-ADDR, as the messages left it
    m.unique_address = unique;
    return m;
  };
  walker.walk_message(message(9, 0, 0x1040, 0));
  // addi, jal inside, jalr: to 0x40 ^ 0x1040; then back by the same U-ADDR.
  walker.walk_message(message(4, 6, 0x1040, 0x1000 ^ 0x1040));
  walker.walk_message(message(4, 0, 0x1040, 0x1000 ^ 0x1040));
  nexus_message_t count = message(27, 2, 0x1040, 0x1000 ^ 0x1040);
  count.hist_use = nexus_hist_use_t::set;
  count.hist = 1;
  walker.walk_message(count);
  EXPECT_EQ(pcs.text.str(), "1040\n1044\n1054\n1040\n");
}

}  // namespace
