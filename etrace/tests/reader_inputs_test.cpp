#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "etrace/mh_swt_reader.h"
#include "etrace/stream/et_record.h"
#include "etrace_support/reader_harness.h"
#include "etrace_support/reader_steps.h"
#include "etrace_support/trace_builder.h"

using et_test::all;
using et_test::all_harts;
using et_test::hex_of;
using et_test::make_insn;
using et_test::objects;
using et_test::open_reader;
using et_test::parse;
using et_test::read_all;
using et_test::read_error;
using et_test::reader_options_t;
using et_test::run_steps;
using et_test::temp_file_t;
using et_test::trace_builder_t;
using et_test::trace_config_t;
using et_test::window;
using et_test::words;
using et_test::write_numbered_rvts;

namespace {

// A file holding the first n bytes of another.
void write_prefix(const std::vector<uint8_t>& bytes, std::size_t n, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(n));
}

}  // namespace

// ---------------------------------------------------------------------------
// End of data

TEST(ReaderEnd, EmptyFileAndCallsAfterTheEnd) {
  temp_file_t file;
  auto reader = open_reader(file.path(), trace_config_t());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(reader->get_next_object(), nullptr);
}

// A short text of each object, enough to see what a cut record left.
std::string summary(const std::vector<et_object_t>& objects) {
  std::ostringstream out;
  for (const et_object_t& o : objects) {
    if (out.tellp() > 0) out << " | ";
    if (o.kind == et_object_t::KIND_INSN)
      out << 'I' << o.insn.uiid << " p" << o.insn.pril << " c" << std::hex << o.insn.chunk
          << std::dec << (o.insn.committed ? " C" : " -") << " pc" << std::hex << o.insn.pc << " rd"
          << std::dec << int(o.insn.rd.data_valid) << ':' << o.insn.rd.data;
    else if (o.kind == et_object_t::KIND_RVT)
      out << 'R' << o.rvt.data;
    else
      out << o.to_string();
  }
  return out.str();
}

// A record cut by the end of the data: one that makes an object keeps what
// was read; any other has no effect.
TEST(ReaderEnd, CutLastRecord) {
  struct case_t {
    const char* name;
    void (*last)(et_writer_t&, trace_builder_t&);
    std::size_t keep_bytes;  // of the last record, header included
    std::string want;
  } cases[] = {
      {"issue cut inside the word",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_is(1, 2, 0x1122334455667788); }, 6,
       "I0 p3 c13 - pc0 rd0:0 | I1 p2 c0 - pc0 rd0:0"},
      {"issue cut inside the piid",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_is(1, 2, 0x11); }, 2,
       "I0 p3 c13 - pc0 rd0:0"},
      {"register value cut", [](et_writer_t& w, trace_builder_t&) { w.record_swt_irfwd(0, 0xff); },
       10, "I0 p3 c13 - pc0 rd0:0"},
      {"register value whole",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_irfwd(0, 0xff); }, 11,
       "I0 p3 c13 - pc0 rd1:255"},
      {"commit cut after the header",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_cm(0, 0x44, true, false, 0, false); }, 1,
       "I0 p3 c13 - pc0 rd0:0"},
      {"commit cut inside the flags",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_cm(0, 0x44, true, false, 0, false); },
       11, "I0 p3 c13 - pc0 rd0:0"},
      {"commit whole",
       [](et_writer_t& w, trace_builder_t&) { w.record_swt_cm(0, 0x44, true, false, 0, false); },
       12, "I0 p3 c13 C pc44 rd0:0"},
      {"rvt cut", [](et_writer_t&, trace_builder_t& t) { t.rvt(0x1234); }, 5,
       "I0 p3 c13 - pc0 rd0:0 | R0"},
      {"l2t cut after the header",
       [](et_writer_t&, trace_builder_t& t) {
         l2t_object_t m{};
         m.letter = ET_SWT_L2T_URL;
         m.rl.id = 9;
         t.l2t(m);
       },
       1, "I0 p3 c13 - pc0 rd0:0 | L2T URL ID=0"},
  };
  // The stream starts with an issue record of 11 bytes (XLEN 64).
  const std::size_t issue_bytes = 11;
  for (const case_t& c : cases) {
    trace_builder_t trace;
    trace.issue(make_insn(0, 0, 0x13));
    c.last(trace.writer(), trace);
    const std::vector<uint8_t> bytes = trace.bytes();
    ASSERT_LE(issue_bytes + c.keep_bytes, bytes.size()) << c.name;
    temp_file_t cut;
    write_prefix(bytes, issue_bytes + c.keep_bytes, cut.path());
    EXPECT_EQ(summary(read_all(*open_reader(cut.path(), trace.config()))), c.want) << c.name;
  }
}

// Every prefix of a valid trace reads without an error, and a longer prefix
// never yields fewer objects.
TEST(ReaderEnd, EveryPrefixOfATraceReads) {
  trace_config_t config;
  config.cl_width = 512;
  config.cl_chunks = 2;
  config.poison_enable = true;
  trace_builder_t trace(config);
  et_insn_t insn = make_insn(0, 0x80000000, 0x00a50533);
  insn.rs1 = et_reg_t{1, 10, 1, 0x1234};
  insn.rd = et_reg_t{1, 10, 1, 0x2468};
  insn.ea_valid = 1;
  insn.ea = 0x4000;
  l2t_object_t wd{};
  wd.letter = ET_SWT_L2T_UWD;
  wd.wd.count = 4;
  dct_object_t brq{};
  brq.letter = ET_SWT_DCT_BRQ;
  trace.insn(insn).rvt(1).l2t(wd).dct_hart(2).dct(brq);
  insn.uiid = 1;
  trace.tsd1(3).insn(insn);
  const std::vector<uint8_t> bytes = trace.bytes();
  const std::size_t all = read_all(*open_reader(trace.path(), config)).size();
  std::size_t previous = 0;
  temp_file_t cut;
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    write_prefix(bytes, n, cut.path());
    std::size_t count = 0;
    ASSERT_NO_THROW(count = read_all(*open_reader(cut.path(), config)).size()) << n;
    EXPECT_GE(count, previous) << n;
    previous = count;
  }
  EXPECT_EQ(previous, all);
  EXPECT_EQ(all, 5u);
}

// Random bytes end either in objects or in a std::runtime_error, never in a
// crash or a hang.
TEST(ReaderEnd, GarbageNeverCrashes) {
  std::mt19937 random(12345);
  temp_file_t file;
  int errors = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes(random() % 400);
    // Mostly valid header codes, so that decoding gets somewhere.
    for (uint8_t& b : bytes) b = random() % 3 ? uint8_t(16 + random() % 73) : uint8_t(random());
    write_prefix(bytes, bytes.size(), file.path());
    trace_config_t config;
    config.xlen = round % 2 ? 32 : 64;
    config.cl_chunks = 1ul << (round % 4);
    config.poison_enable = round % 3 == 0;
    reader_options_t options;
    options.hart_mask = round % 5 == 0 ? ~0ul : 0xff;
    auto reader = open_reader(file.path(), config, options);
    ::testing::internal::CaptureStdout();
    try {
      read_all(*reader);
    } catch (const std::runtime_error&) {
      ++errors;
    }
    ::testing::internal::GetCapturedStdout();
  }
  EXPECT_GT(errors, 0);
}

// ---------------------------------------------------------------------------
// A stream handed over by the caller

TEST(ReaderStream, CallersStreamStaysOpenAndPositionsCountFromWhereItStood) {
  trace_builder_t trace;
  trace.rvt(42).record(17, {}).rvt(0).rvt(0);
  const std::vector<uint8_t> bytes = trace.bytes();
  temp_file_t file;
  {
    std::ofstream out(file.path(), std::ios::binary);
    out << "\xee\xee\xee\xee\xee";
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  FILE* stream = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(std::fseek(stream, 5, SEEK_SET), 0);
  {
    trace_config_t c;
    mh_swt_reader_t reader(stream, 1, false, false, false, c.xlen, c.flen, c.paddr_width,
                           c.irf_data_width, c.cl_width, c.cl_chunks, c.poison_enable);
    // The bad header is at byte 9 of the trace: in its first 16-byte block.
    EXPECT_EQ(read_error(reader), "Unknown header: 17 approximately at position 21!");
  }
  EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);  // still open
  EXPECT_EQ(std::fgetc(stream), 0xee);
  std::fclose(stream);
}

// ---------------------------------------------------------------------------
// A live producer: a FIFO whose writer keeps it open after the bytes it wrote

namespace {

// How long a step may wait for bytes that are already in the FIFO: far more
// than it takes on a loaded machine, far less than for ever.
constexpr auto live_bound = std::chrono::seconds(30);

// A FIFO fed by a thread that writes the bytes and keeps its end open until
// release() or the bound, then closes it.
class live_fifo_t {
public:
  explicit live_fifo_t(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    std::remove(file_.path().c_str());
    if (mkfifo(file_.path().c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // A reader done before the last bytes ends the writes (EPIPE), not the test.
    std::signal(SIGPIPE, SIG_IGN);
    writer_ = std::thread([this] {
      const int fd = ::open(file_.path().c_str(), O_WRONLY);
      for (std::size_t done = 0; fd >= 0 && done < bytes_.size();) {
        const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
      }
      released_.get_future().wait_for(live_bound);
      closed_ = true;
      if (fd >= 0) close(fd);
    });
  }
  ~live_fifo_t() {
    release();
    writer_.join();
  }
  const std::string& path() const { return file_.path(); }
  // The writer has closed its end.
  bool closed() const { return closed_; }
  void release() {
    if (!released_once_) released_.set_value();
    released_once_ = true;
  }

private:
  temp_file_t file_;
  std::vector<uint8_t> bytes_;
  std::promise<void> released_;
  bool released_once_ = false;
  std::atomic<bool> closed_{false};
  std::thread writer_;
};

}  // namespace

// The reader takes the bytes that are there and waits for more only when a
// step needs them: 16 bytes give their first field, and a full window of
// objects the first object, while the writer still holds the FIFO open.
TEST(ReaderLiveInput, StepsReturnWhileTheWriterKeepsTheFifoOpen) {
  struct case_t {
    const char* name;
    uint64_t words;
    std::function<std::string(mh_swt_reader_t&)> step;
    std::string want;
  } cases[] = {
      {"8 bits of 16 bytes", 1, [](mh_swt_reader_t& r) { return hex_of(r.get_bits(8)); }, "1f "},
      {"the first object of a full window", window + 3928,
       [](mh_swt_reader_t& r) { return run_steps(r, {objects(1)}); }, words(0, 0, 0)},
      {"parse_more after the first object", window + 3928,
       [](mh_swt_reader_t& r) {
         return run_steps(r, {objects(1), parse, objects(1)});
       },
       words(0, 0, 0) + "parsed " + words(1, 1, 0)},
  };
  for (const case_t& c : cases) {
    trace_builder_t trace;
    write_numbered_rvts(trace, c.words);
    live_fifo_t fifo(trace.bytes());
    auto reader = open_reader(fifo.path(), trace.config());
    EXPECT_EQ(c.step(*reader), c.want) << c.name;
    EXPECT_FALSE(fifo.closed()) << c.name << ": the step waited for the writer to close";
    fifo.release();
  }
}

// Reading starts at the first call, not when the reader is made: records
// that reach the file in between are read, whatever the file held before.
TEST(ReaderLiveInput, BytesWrittenBeforeTheFirstCallAreRead) {
  for (const uint64_t before : {uint64_t(0), uint64_t(50), uint64_t(100)}) {
    trace_builder_t trace;
    write_numbered_rvts(trace, 100);
    const std::vector<uint8_t> bytes = trace.bytes();
    const std::size_t cut = std::size_t(before) * 9;  // an RVT record is nine bytes
    temp_file_t file;
    write_prefix(bytes, cut, file.path());
    auto reader = open_reader(file.path(), trace.config());
    {
      std::ofstream out(file.path(), std::ios::binary | std::ios::app);
      out.write(reinterpret_cast<const char*>(bytes.data() + cut),
                std::streamsize(bytes.size() - cut));
    }
    EXPECT_EQ(run_steps(*reader, {objects(all)}), words(0, 99, 0) + "end ")
        << before << " records there when the reader was made";
  }
}

// A bad header code is reported at the end of the 16-byte block that holds
// it, or at the end of the data when that comes first: from a file, and from
// a FIFO however the producer's writes fall.
TEST(ReaderLiveInput, BadHeaderPositionDoesNotDependOnHowWritesFall) {
  // The code 17 at byte 13, in forty bytes.
  trace_builder_t trace;
  trace.rvt(1).tsd1(0).tsd1(0).record(17, {}).rvt(2).rvt(3).tsd1(0).tsd1(0).tsd1(0).tsd1(0);
  const std::vector<uint8_t> bytes = trace.bytes();
  ASSERT_EQ(bytes.size(), 40u);
  ASSERT_EQ(bytes[13], 17);
  const std::string in_block = "Unknown header: 17 approximately at position 16!";
  EXPECT_EQ(read_error(*open_reader(trace.path(), trace.config())), in_block) << "file";
  temp_file_t short_file;
  write_prefix(bytes, 14, short_file.path());
  EXPECT_EQ(read_error(*open_reader(short_file.path(), trace.config())),
            "Unknown header: 17 approximately at position 14!")
      << "file ending inside the block";

  // The producer writes the first `first` bytes, pauses, then writes the
  // rest of the `total` bytes and closes.
  struct case_t {
    std::size_t first, total;
    std::string want;
  } cases[] = {
      {1, 40, in_block},
      {13, 40, in_block},
      {14, 40, in_block},
      {15, 40, in_block},
      {16, 40, in_block},
      {40, 40, in_block},
      {14, 14, "Unknown header: 17 approximately at position 14!"},
      {14, 15, "Unknown header: 17 approximately at position 15!"},
  };
  std::signal(SIGPIPE, SIG_IGN);
  for (const case_t& c : cases) {
    temp_file_t fifo;
    std::remove(fifo.path().c_str());
    ASSERT_EQ(mkfifo(fifo.path().c_str(), 0600), 0);
    std::thread producer([&] {
      const int fd = ::open(fifo.path().c_str(), O_WRONLY);
      if (fd < 0) return;
      if (write(fd, bytes.data(), c.first) == ssize_t(c.first)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (c.total > c.first) {
          const ssize_t ignored = write(fd, bytes.data() + c.first, c.total - c.first);
          (void)ignored;
        }
      }
      close(fd);
    });
    EXPECT_EQ(read_error(*open_reader(fifo.path(), trace.config())), c.want)
        << c.first << " bytes first, " << c.total << " in all";
    producer.join();
  }
}

// A caller's stream over a pipe that has already buffered bytes beyond what
// the caller took: the reader goes on from the caller's position, through
// the stream.
TEST(ReaderLiveInput, CallersPipeStreamGoesOnFromWhatTheCallerTook) {
  trace_builder_t trace;
  write_numbered_rvts(trace, 1000);
  const std::vector<uint8_t> bytes = trace.bytes();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread producer([&] {
    const uint8_t junk[5] = {0xee, 0xee, 0xee, 0xee, 0xee};
    bool ok = write(fds[1], junk, sizeof junk) == ssize_t(sizeof junk);
    for (std::size_t done = 0; ok && done < bytes.size();) {
      const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
      ok = n > 0;
      done += ok ? std::size_t(n) : 0;
    }
    close(fds[1]);
  });
  FILE* stream = fdopen(fds[0], "rb");
  ASSERT_NE(stream, nullptr);
  char junk[5];
  ASSERT_EQ(std::fread(junk, 1, sizeof junk, stream), sizeof junk);
  {
    mh_swt_reader_t reader(stream, all_harts, false, false, false, trace.config().geometry());
    EXPECT_EQ(run_steps(reader, {objects(all)}), words(0, 999, 0) + "end ");
  }
  std::fclose(stream);
  producer.join();
}
