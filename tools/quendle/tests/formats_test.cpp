// quendle end to end: traces written with the stream writer, run through the
// program, output files checked for each output format and each option that
// changes the output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "etrace/records/dct_object.h"
#include "etrace/records/l2t_object.h"
#include "quendle_support/quendle_run.h"
#include "etrace_support/trace_builder.h"

using namespace quendle_test;
using et_test::make_insn;

namespace {

// One ISA string serves both the SoC configuration and text_column, so the disassembly the tests
// expect matches what the program prints.
const char* const isa = "rv64imafdc_zba_zbb";

// Instruction words used below.
constexpr uint64_t addi_a0_a0_1 = 0x00150513;
constexpr uint64_t add_a0_a0_a1 = 0x00b50533;
constexpr uint64_t sw_a1_4_a0 = 0x00b52223;
constexpr uint64_t lw_a0_0_a1 = 0x0005a503;
constexpr uint64_t beq_a0_a1_16 = 0x00b50863;
constexpr uint64_t fadd_s_fa0 = 0x00b57553;
constexpr uint64_t mret = 0x30200073;

et_reg_t reg(uint64_t addr, uint64_t data) { return et_reg_t{1, addr, 1, data}; }

// Each test gets a fresh trace builder, SoC configuration and output path. A test may build its
// trace once and then run the program several times over it with different options.
class Quendle : public ::testing::Test {
protected:
  // The builder and the configuration are made from trace_config_, so the width is set first. With
  // 40 bits, a physical address prints as ten hex digits, as in PA=0080001004.
  Quendle() {
    trace_config_.paddr_width = 40;
    trace_ = std::make_unique<et_test::trace_builder_t>(trace_config_);
    config_ = std::make_unique<soc_config_t>(trace_config_, isa);
  }

  et_test::trace_builder_t& trace() { return *trace_; }

  // Runs quendle on the trace built so far with the given extra options.
  run_result_t run(const std::vector<std::string>& extra) {
    // Trace, configuration and output come first, and the test's options are appended after them.
    std::vector<std::string> args{"-t", trace_->finish(), "-c", config_->path(), "-o", out_.path()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_program(built_program("quendle"), args);
  }
  // Runs and expects success; returns the output file.
  std::string output_of(const std::vector<std::string>& extra) {
    // Failures are recorded rather than fatal, so the output file is still read and returned. A
    // later comparison then shows what was written.
    run_result_t r = run(extra);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return read_text(out_.path());
  }

  // The disassembly column of a word, as the program's disassembler prints it.
  static std::string text_column(uint64_t word) { return quendle_test::text_column(word, isa); }

  // out_ is one path reused by every run in a test, so each run overwrites the listing of the one
  // before.
  et_test::trace_config_t trace_config_;
  std::unique_ptr<et_test::trace_builder_t> trace_;
  std::unique_ptr<soc_config_t> config_;
  output_path_t out_;
};

// The operand values agree with addi a0,a0,1: register 10 is read as 5 and written as 6.
et_insn_t addi(uint64_t uiid, uint64_t pc) {
  et_insn_t in = make_insn(uiid, pc, addi_a0_a0_1);
  in.rs1 = reg(10, 5);
  in.rd = reg(10, 6);
  return in;
}

TEST_F(Quendle, SwtListingAndStandardOutput) {
  et_insn_t store = make_insn(1, 0x80000004, sw_a1_4_a0);
  store.rs1 = reg(10, 0x80001000);
  store.rs2 = reg(11, 0x77);
  store.sd_valid = 1;
  store.sd = 0x77;
  store.ea_valid = store.pa_valid = 1;
  store.ea = store.pa = 0x80001004;
  trace().insn(addi(0, 0x80000000)).insn(store);
  run_result_t r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without --hmask, both harts are selected, shown as mask 0x3.
  EXPECT_EQ(r.out, "Load configuration from '" + config_->path() + "'\nSelected harts mask: 0x3\n");
  EXPECT_EQ(read_text(out_.path()),
            "Mc [80000000] " + text_column(addi_a0_a0_1) +
                " RS1[0a]=0000000000000005 RD[0a]=0000000000000006\n"
                "Mc [80000004] " +
                text_column(sw_a1_4_a0) +
                " RS1[0a]=0000000080001000 RS2[0b]=0000000000000077 EA=80001004 PA=0080001004\n");
}

// Setting fr and frcm makes the FRE0 and FRCM columns appear with --fr. advance(7) puts the
// instruction at cycle 7.
TEST_F(Quendle, SwtColumnsFromSwitchesAndFormats) {
  et_insn_t in = addi(0, 0x80000000);
  in.fr = 1;
  in.frcm = 1;
  trace().advance(7).insn(in);
  const std::string rest = "Mc [80000000] |00150513| " + text_column(addi_a0_a0_1) +
                           " RS1[0a]=0000000000000005 RD[0a]=0000000000000006 FRE0 FRCM\n";
  // The default formats pad the cycle to eleven characters and the uiid to eight digits.
  EXPECT_EQ(output_of({"--ts", "--uiid", "--cc", "--fr"}), "<          7 > ( 00000000.0 ) " + rest);
  // Each option value is the part of a printf conversion after the %. "x" prints the cycle 7 as
  // "7", and "-4lu" left-aligns uiid 0 in four columns as "0   ".
  EXPECT_EQ(output_of({"--ts", "--uiid", "--cc", "--fr", "--swt-ts-format", "x",
                       "--swt-uiid-format", "-4lu"}),
            "< 7 > ( 0   .0 ) " + rest);
  // Text around the conversion, and "%%", as sprintf writes them.
  EXPECT_EQ(output_of({"--ts", "--uiid", "--cc", "--fr", "--swt-ts-format", "ld cycles",
                       "--swt-uiid-format", "%uiid %lx%%"}),
            "< 7 cycles > ( %uiid 0%.0 ) " + rest);
  // Without --uiid the parenthesised column is left out. "d%%" prints cycle 7 as "7%".
  EXPECT_EQ(output_of({"--ts", "--cc", "--fr", "--swt-ts-format", "d%%"}), "< 7% > " + rest);
  // Without --ts and --fr only the raw-word column added by --cc remains.
  EXPECT_EQ(output_of({"--cc"}), "Mc [80000000] |00150513| " + text_column(addi_a0_a0_1) +
                                     " RS1[0a]=0000000000000005 RD[0a]=0000000000000006\n");
}

TEST_F(Quendle, ProfileColumns) {
  trace().advance(42).insn(addi(0, 0x80000000));
  std::string cols(100, '.');
  // Column 42 of the 100 is the cycle set by advance(42).
  cols[42] = 'r';  // issue, read, write and commit share one cycle; commit wins
  EXPECT_EQ(output_of({"--profile"}),
            "Mc [80000000]\t\t\t" + cols + "   " + text_column(addi_a0_a0_1) + "\n");
}

TEST_F(Quendle, PcOnlyAndRawFormats) {
  trace().insn(addi(0, 0x80000000)).insn(addi(1, 0x80000abc));
  // The pconly format prints each pc in upper-case hex without leading zeros.
  EXPECT_EQ(output_of({"-f", "pconly"}), "80000000\n80000ABC\n");
  const std::string raw = output_of({"--format", "raw"});
  // The raw format widens the pc and the word to sixteen digits. The leading field follows uiid 0
  // and 1.
  EXPECT_EQ(raw,
            "(       0.0) Mc [0000000080000000]  (008) |0000000000150513|"
            " RS1[0a]=0000000000000005 RD[0a]=0000000000000006\n"
            "(       1.0) Mc [0000000080000abc]  (008) |0000000000150513|"
            " RS1[0a]=0000000000000005 RD[0a]=0000000000000006\n");
}

TEST_F(Quendle, IngressFormat) {
  et_insn_t add = make_insn(0, 0x80000000, add_a0_a0_a1);
  et_insn_t beq = make_insn(1, 0x80000004, beq_a0_a1_16);
  beq.rs1 = reg(10, 3);
  beq.rs2 = reg(11, 3);
  et_insn_t load = make_insn(2, 0x80000014, lw_a0_0_a1);
  load.trap = 1;
  load.cause = 5;
  load.ea_valid = 1;
  load.ea = 0x1234;
  trace().insn(add).insn(beq).insn(load);
  const std::string bin = output_of({"-f", "ingress"});
  // The untrapped add and beq take 16 bytes each. The trapped load takes 24, the extra 8 holding
  // tval.
  ASSERT_EQ(bin.size(), 16u + 16u + 24u);
  // Reads eight bytes in host byte order at a byte offset into the output.
  auto u64 = [&](std::size_t at) {
    uint64_t v;
    std::memcpy(&v, bin.data() + at, 8);
    return v;
  };
  EXPECT_EQ(bin.substr(0, 8), std::string("\0\0\0\3\0\0\0\2", 8));  // hart 0, itype 0, M, 32-bit
  EXPECT_EQ(u64(8), 0x80000000u);
  EXPECT_EQ(bin[16 + 2], 5);  // beq taken
  EXPECT_EQ(bin[32 + 2], 1);  // exception
  EXPECT_EQ(bin[32 + 4], 5);
  EXPECT_EQ(u64(32 + 8), 0x80000014u);
  EXPECT_EQ(u64(32 + 16), 0x1234u);  // tval: the faulting address
}

TEST_F(Quendle, HartMaskSelectsHarts) {
  // Harts are switched between instructions. The listing keeps trace order across harts: 100, 200,
  // 104.
  trace().hart(0).insn(addi(0, 0x100)).hart(1).insn(addi(0, 0x200)).hart(0).insn(addi(1, 0x104));
  EXPECT_EQ(output_of({"-f", "pconly"}), "100\n200\n104\n");
  // Bit 0 of the mask selects hart 0 and bit 1 selects hart 1.
  EXPECT_EQ(output_of({"-f", "pconly", "--hmask", "1"}), "100\n104\n");
  EXPECT_EQ(output_of({"-f", "pconly", "--hmask", "2"}), "200\n");
  run_result_t r = run({"--hmask", "2"});
  // Stdout reports the mask given on the command line.
  EXPECT_EQ(r.out.substr(r.out.find("Selected")), "Selected harts mask: 0x2\n");
}

TEST_F(Quendle, ModeMaskSelectsPrivilegeLevels) {
  // The fourth argument of make_insn is the privilege level. Each pc equals that level, so the
  // pconly lines show which levels each mask lets through.
  trace().insn(make_insn(0, 0x3, 0x13, 3)).insn(make_insn(1, 0x1, 0x13, 1));
  trace().insn(make_insn(2, 0x0, 0x13, 0)).insn(make_insn(3, 0x2, 0x13, 2));
  EXPECT_EQ(output_of({"-f", "pconly"}), "3\n1\n0\n2\n");
  EXPECT_EQ(output_of({"-f", "pconly", "-m", "M"}), "3\n2\n");
  EXPECT_EQ(output_of({"-f", "pconly", "--mode", "su"}), "1\n0\n2\n");
  EXPECT_EQ(output_of({"-f", "pconly", "-m", "msu"}), "3\n1\n0\n2\n");
  EXPECT_EQ(output_of({"-f", "pconly", "-m", "x"}), "2\n");
}

TEST_F(Quendle, UncommittedInstructionsAreNotWritten) {
  et_insn_t pending = make_insn(1, 0x104, 0x13);
  // The instruction is in the trace but not committed, so only the first pc is listed.
  pending.committed = 0;
  trace().insn(make_insn(0, 0x100, 0x13)).insn(pending);
  EXPECT_EQ(output_of({"-f", "pconly"}), "100\n");
}

TEST_F(Quendle, DisableInterruptsDropsTheHandler) {
  et_insn_t intr = make_insn(1, 0x104, 0x13);
  intr.trap = intr.interrupt = 1;
  intr.cause = 7;
  trace().insn(make_insn(0, 0x100, 0x13)).insn(intr);
  // 0x800 and 0x804 form the handler entered by the interrupt at 0x104. Its mret returns to 0x104.
  trace().insn(make_insn(2, 0x800, 0x13)).insn(make_insn(3, 0x804, mret));
  trace().insn(make_insn(4, 0x104, 0x13)).insn(make_insn(5, 0x108, mret));
  EXPECT_EQ(output_of({"-f", "pconly"}), "100\n104\n800\n804\n104\n108\n");
  // The mret after the handler's return, at depth 0, is written.
  EXPECT_EQ(output_of({"-f", "pconly", "--disable-interrupts"}), "100\n104\n108\n");
  // An interrupt row has blank pc and word columns. Its cause is printed with the top bit set, so
  // cause 7 reads 8000000000000007.
  EXPECT_NE(output_of({}).find("Mc [        ] " + std::string("intr") + std::string(26, ' ') +
                               " CAUSE=8000000000000007\n"),
            std::string::npos);
}

// Each hart keeps its own count: hart 1 goes on while hart 0 is in its
// handler, and hart 0 while hart 1 is in its own.
TEST_F(Quendle, DisableInterruptsDropsOnlyTheInterruptedHartsHandler) {
  // The same interrupt as above, at a given uiid and pc, for either hart.
  auto intr = [](uint64_t uiid, uint64_t pc) {
    et_insn_t i = make_insn(uiid, pc, 0x13);
    i.trap = i.interrupt = 1;
    i.cause = 7;
    return i;
  };
  // The handlers of the two harts overlap in trace order: hart 1 is interrupted while hart 0 is
  // still in its handler at 0x800.
  trace().hart(0).insn(make_insn(0, 0x100, 0x13)).insn(intr(1, 0x104));
  trace().hart(1).insn(make_insn(0, 0x200, 0x13));
  trace().hart(0).insn(make_insn(2, 0x800, 0x13));
  trace().hart(1).insn(intr(1, 0x204));
  trace().hart(0).insn(make_insn(3, 0x804, mret));
  trace().hart(1).insn(make_insn(2, 0x900, 0x13));
  trace().hart(0).insn(make_insn(4, 0x104, 0x13));
  trace().hart(1).insn(make_insn(3, 0x904, mret)).insn(make_insn(4, 0x204, 0x13));
  trace().hart(0).insn(make_insn(5, 0x108, mret));
  const struct {
    std::vector<std::string> options;
    const char* want;
  } cases[] = {
      {{}, "100\n104\n200\n800\n204\n804\n900\n104\n904\n204\n108\n"},
      {{"--disable-interrupts"}, "100\n200\n104\n204\n108\n"},
      {{"--disable-interrupts", "--hmask", "1"}, "100\n104\n108\n"},
      {{"--disable-interrupts", "--hmask", "2"}, "200\n204\n"},
  };
  // Each case adds its options to pconly output, and the failure message names them.
  for (const auto& c : cases) {
    std::vector<std::string> options{"-f", "pconly"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(output_of(options), c.want) << ::testing::PrintToString(c.options);
  }
}

TEST_F(Quendle, HwtInputDerivesDestinations) {
  // Register 10 is given as a source, and the destination has a value but no number.
  et_insn_t a = make_insn(0, 0x100, addi_a0_a0_1);
  a.rs1 = reg(10, 5);
  a.rd.data_valid = 1;  // an FPGA trace has the value but not the number
  a.rd.data = 6;
  et_insn_t f = make_insn(1, 0x104, fadd_s_fa0);
  f.frd.data_valid = 1;
  f.frd.data = 0x40;
  et_insn_t s = make_insn(2, 0x108, sw_a1_4_a0);
  s.rs1 = reg(10, 0x1000);
  trace().insn(a).insn(f).insn(s);
  // As hwt input, the destination number is taken from the instruction word, giving RD[0a] and
  // FRD[0a]. The source operands are not printed, and the store line has no operand columns.
  EXPECT_EQ(output_of({"--iformat", "hwt"}),
            "Mc [100] " + text_column(addi_a0_a0_1) + " RD[0a]=0000000000000006\n" + "Mc [104] " +
                text_column(fadd_s_fa0) + " FRD[0a]=0000000000000040\n" + "Mc [108] " +
                text_column(sw_a1_4_a0) + "\n");
  // The same trace as "swt" input keeps the operand fields it has.
  EXPECT_NE(output_of({}).find("RS1[0a]=0000000000000005 RD[??]=0000000000000006"),
            std::string::npos);
}

TEST_F(Quendle, MessageLines) {
  l2t_object_t l2t{};
  l2t.letter = 0x44;  // URL
  l2t.rl.id = 5;
  dct_object_t dct{};
  dct.letter = 'R';  // WUP
  dct.wup.gv = 1;
  // The first RVT comes at cycle 42, before the instruction. The L2T and DCT objects come at cycle
  // 45, after advance(3).
  trace().advance(42).rvt(0xdeadbeef).insn(addi(0, 0x100)).advance(3).l2t(l2t).dct(dct);
  // A second RVT, also at cycle 45, follows the message objects.
  trace().rvt(1);

  // Without the show switches, the messages print nothing.
  EXPECT_EQ(output_of({"-f", "pconly"}), "100\n");
  const std::string rvt = "RVT D=00000000deadbeef\n";
  EXPECT_EQ(output_of({"-f", "pconly", "--show-rvt"}), rvt + "100\nRVT D=0000000000000001\n");
  // The cycle fields are set to 45 so that to_string matches the objects as the program reads them
  // back.
  l2t.cycle = dct.cycle = 45;
  EXPECT_EQ(output_of({"-f", "pconly", "--show-l2t", "--show-dct", "--ts"}),
            "100\n<         45 > L2T " + l2t.to_string() + "\n<         45 > DCT " +
                dct.to_string() + "\n");
  // "#x" prints cycles 42 and 45 as 0x2a and 0x2d.
  EXPECT_EQ(output_of({"-f", "pconly", "--show-rvt", "--ts", "--swt-ts-format", "#x"}),
            "< 0x2a > " + rvt + "100\n< 0x2d > RVT D=0000000000000001\n");
  // In the raw format too, a shown message line starts with the cycle column.
  EXPECT_EQ(output_of({"-f", "raw", "--show-rvt", "--ts", "--swt-ts-format", "ld cycles"})
                .rfind("< 42 cycles > " + rvt, 0),
            0u);
}

TEST_F(Quendle, RvtExtraction) {
  // The instruction and the tsd1 object between the two RVT records are left out of the
  // extraction.
  trace().rvt(0x0102030405060708).insn(addi(0, 0x100)).tsd1(1).rvt(0x1112131415161718);
  const std::string bin = output_of({"--iformat", "rvt"});
  // Each RVT value is written as eight bytes, least significant first, in trace order.
  EXPECT_EQ(bin,
            std::string("\x08\x07\x06\x05\x04\x03\x02\x01\x18\x17\x16\x15\x14\x13\x12\x11", 16));

  // Extraction makes no formatter: the output format and the message
  // switches change nothing, the ingress one included.
  const std::vector<std::string> switches[] = {
      {"--show-rvt"},
      {"-f", "ingress", "--show-rvt", "--show-l2t", "--show-dct"},
      {"-f", "ingress", "--show-dct"},
      {"-f", "pconly", "--show-l2t", "--ts"},
  };
  // Each switch set is added to rvt input, and the output must equal the extraction alone.
  for (const auto& extra : switches) {
    std::vector<std::string> args{"--iformat", "rvt"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(output_of(args), bin) << extra[0] << " " << extra.back();
  }
}

// A trace read from a pipe is decoded one object at a time, one from a file
// a batch ahead: the listings are the same, across the look-ahead window and
// with messages between the instructions.
TEST_F(Quendle, TraceFromAPipeGivesTheSameListing) {
  // 140000 instructions, one cycle apart, with an RVT message before every thousandth one. This
  // spans many batches of the file reader.
  for (unsigned i = 0; i < 140000; ++i) {
    if (i % 1000 == 0) trace().rvt(i);
    trace().advance(1).insn(addi(i, 0x1000 + 4 * i));
  }
  const std::vector<std::string> options{"-f", "swt", "--ts", "--uiid", "--cc", "--show-rvt"};
  const std::string from_file = output_of(options);
  // Each instruction line is more than 60 bytes, so a short or truncated listing fails here.
  ASSERT_GT(from_file.size(), 140000u * 60);

  char dir[] = "/tmp/quendle_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/trace.bin";
  // The trace is read from a named pipe. A pipe cannot be read ahead the way a file can.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes = read_text(trace().finish());
  // Opening a fifo for writing blocks until the program opens it to read, so the writer runs on
  // its own thread.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << bytes; });
  std::vector<std::string> args{"-t", fifo, "-c", config_->path(), "-o", out_.path()};
  args.insert(args.end(), options.begin(), options.end());
  const run_result_t r = run_program(built_program("quendle"), args);
  // The writer is joined only after the program has read the whole pipe and exited.
  writer.join();
  unlink(fifo.c_str());
  rmdir(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(read_text(out_.path()) == from_file);
}

// An empty trace ends without error: the output is created, or emptied.
TEST_F(Quendle, EmptyTraceGivesEmptyOutput) {
  // Each output format is tried, plus RVT extraction.
  const std::vector<std::string> runs[] = {
      {"-f", "swt"}, {"-f", "ingress"}, {"-f", "pconly"}, {"-f", "raw"}, {"--iformat", "rvt"}};
  for (const std::vector<std::string>& extra : runs) {
    // The output is removed first, so the check below shows the program creating it.
    std::remove(out_.path().c_str());
    EXPECT_EQ(output_of(extra), "") << extra.back();
    EXPECT_TRUE(file_exists(out_.path())) << extra.back();
    // The output is filled with earlier text, so the next run must empty it.
    std::ofstream(out_.path()) << "an earlier listing\n";
    EXPECT_EQ(output_of(extra), "") << extra.back();
  }
}

}  // namespace
