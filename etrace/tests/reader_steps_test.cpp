#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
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
using et_test::bits;
using et_test::hex_of;
using et_test::init;
using et_test::make_insn;
using et_test::objects;
using et_test::open_reader;
using et_test::parse;
using et_test::read_error;
using et_test::reader_options_t;
using et_test::run_steps;
using et_test::source_name;
using et_test::source_t;
using et_test::step_t;
using et_test::temp_file_t;
using et_test::trace_builder_t;
using et_test::trace_config_t;
using et_test::window;
using et_test::words;
using et_test::write_numbered_rvts;

// ---------------------------------------------------------------------------
// Errors

TEST(ReaderErrors, InconsistentStreams) {
  struct case_t {
    const char* name;
    void (*build)(trace_builder_t&);
    std::string error;
  } cases[] = {
      {"first issue with piid 1", [](trace_builder_t& t) { t.issue(make_insn(1, 0, 0x13)); },
       "Non-sequential uiids: cycle: 0, hart: 0, last issued uiid: 0xffffffffffffffff, "
       "current piid: 0x1"},
      {"gap after uiid 0x400",
       [](trace_builder_t& t) {
         for (uint64_t u = 0; u <= 0x400; ++u) t.issue(make_insn(u, 0, 0x13));
         t.advance(300).hart(0).issue(make_insn(0x402, 0, 0x13));
       },
       "Non-sequential uiids: cycle: 300, hart: 0, last issued uiid: 0x400, current piid: 0x2"},
      {"commit without issue",
       [](trace_builder_t& t) {
         t.advance(5).writer().record_swt_cm(3, 0x80, false, false, 0, false);
       },
       "Missing issue record for piid: current record: SWT_CM, cycle: 5, hart: 0, piid: 3, "
       "last issued uiid: 18446744073709551615"},
      {"register value for a piid never issued on hart 2",
       [](trace_builder_t& t) {
         t.insn(make_insn(0, 0, 0x13)).hart(2).tsd1(9).writer().record_swt_irfwd(0, 1);
       },
       "Missing issue record for piid: current record: SWT_IRFWD, cycle: 9, hart: 2, piid: 0, "
       "last issued uiid: 18446744073709551615"},
      {"invalid header code at the start", [](trace_builder_t& t) { t.record(17, {}); },
       // The writer completes the file to 8 bytes, less than a 16-byte block.
       "Unknown header: 17 approximately at position 8!"},
      {"invalid header code after 20 bytes",
       [](trace_builder_t& t) {
         for (int k = 0; k < 10; ++k) t.tsd1(1);
         t.record(0, {}).rvt(0).rvt(0);
       },
       "Unknown header: 0 approximately at position 32!"},
      {"invalid header code 255 at byte 32",
       [](trace_builder_t& t) {
         for (int k = 0; k < 16; ++k) t.tsd1(1);
         t.record(255, {}).rvt(0).rvt(0);
       },
       "Unknown header: 255 approximately at position 48!"},
  };
  for (const case_t& c : cases) {
    trace_builder_t trace;
    c.build(trace);
    ::testing::internal::CaptureStdout();
    const std::string error = read_error(*open_reader(trace));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// The one diagnostic on standard output is written when the bad record is
// found; the exception follows the instruction made before it.
// Both ways of decoding, a batch ahead and one object at a time, must give
// the same objects, errors and NOTE lines at the same calls.
class ReaderFailures : public ::testing::TestWithParam<source_t> {};

TEST_P(ReaderFailures, MissingIssueRecordPrintsNote) {
  trace_builder_t trace;
  trace.insn(make_insn(0, 0, 0x13))
      .advance(5)
      .writer()
      .record_swt_cm(3, 0x80, false, false, 0, false);
  auto reader = open_reader(trace, GetParam());
  ::testing::internal::CaptureStdout();
  const et_object_t* first = reader->get_next_object();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "NOTE etrace/src/mh_swt_reader:270: SWT_CM: cycle: 5, hid: 0, missing issue record "
            "for piid 0x3\n");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->insn.uiid, 0u);
  EXPECT_THROW(reader->get_next_object(), std::runtime_error);
}

// A bad record ends the parsing like the end of the data: every object made
// before it is handed out, in order, and only then does the error come, the
// same at every later call.
TEST_P(ReaderFailures, ObjectsBeforeABadRecordAreHandedOutFirst) {
  const unsigned good = 300;
  struct case_t {
    const char* name;
    std::function<void(trace_builder_t&)> bad_record;
    const char* error_start;
  } cases[] = {
      {"unknown header", [](trace_builder_t& t) { t.record(200, {}); }, "Unknown header: 200"},
      {"uiid gap", [](trace_builder_t& t) { t.issue(make_insn(good + 1, 0, 0x13)); },
       "Non-sequential uiids"},
      {"commit without issue",
       [](trace_builder_t& t) { t.writer().record_swt_cm(good + 7, 0x80, false, false, 0, false); },
       "Missing issue record for piid"},
      {"selected hart above 7", [](trace_builder_t& t) { t.hart(8); }, "Hart #8 is found"},
  };
  for (const case_t& c : cases) {
    trace_builder_t trace;
    for (unsigned i = 0; i < good; ++i) trace.insn(make_insn(i, 0x1000 + 4 * i, 0x13));
    c.bad_record(trace);
    trace.insn(make_insn(good, 0x9000, 0x13));  // after the bad record: never read
    reader_options_t options;
    options.hart_mask = 0x1ff;
    auto reader = open_reader(trace, options, GetParam());
    ::testing::internal::CaptureStdout();
    std::vector<uint64_t> pcs;
    std::string error = "(no error)";
    try {
      while (const et_object_t* object = reader->get_next_object()) pcs.push_back(object->insn.pc);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(pcs.size(), good) << c.name;
    EXPECT_EQ(pcs.front(), 0x1000u) << c.name;
    EXPECT_EQ(pcs.back(), 0x1000u + 4 * (good - 1)) << c.name;
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.name << ": " << error;
    for (int again = 0; again < 2; ++again) {
      try {
        reader->get_next_object();
        ADD_FAILURE() << c.name << ": no error at a later call";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), error) << c.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, ReaderFailures,
                         ::testing::Values(source_t::file, source_t::memory), source_name);

TEST(ReaderErrors, UnopenableFile) {
  trace_config_t c;
  try {
    open_reader("/nonexistent/trace.bin", c);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Error: fail to open trace file: /nonexistent/trace.bin: "
                 "No such file or directory");
  }
}

// A failing read is reported, not taken for the end of the trace.
TEST(ReaderErrors, ReadErrorIsNoEndOfData) {
  auto reader = open_reader("/", trace_config_t());  // a directory opens but cannot be read
  EXPECT_EQ(read_error(*reader), "Error: fail to read trace file: / at position 0: Is a directory");
}

// A configuration the stream cannot have is refused before the file is
// touched (the path does not exist: the configuration error comes first).
TEST(ReaderErrors, BadConfigurationIsRejectedWhenBuilt) {
  struct case_t {
    int xlen, flen;
    unsigned long paddr, irf, cl_width, cl_chunks;
    std::string message_part;
  } cases[] = {
      {0, 64, 56, 64, 512, 1, "Invalid XLEN: 0"},
      {65, 64, 56, 64, 512, 1, "Invalid XLEN: 65"},
      {64, -3, 56, 64, 512, 1, "Invalid FLEN: -3"},
      {64, 64, 0, 64, 512, 1, "Invalid PADDR_WIDTH: 0"},
      {64, 64, 56, 65, 512, 1, "Invalid IRF_DATA_WIDTH: 65"},
      {64, 64, 56, 64, 512, 0, "Invalid CL_CHUNKS: 0"},
      {64, 64, 56, 64, 576, 1, "CL_WIDTH 576 in CL_CHUNKS 1 gives 9 data words"},
      {64, 64, 56, 64, 4096, 4, "CL_WIDTH 4096 in CL_CHUNKS 4 gives 16 data words"},
  };
  for (const case_t& c : cases) {
    try {
      mh_swt_reader_t reader("/nonexistent/trace.bin", 1, false, false, false, c.xlen, c.flen,
                             c.paddr, c.irf, c.cl_width, c.cl_chunks, false);
      ADD_FAILURE() << "no error for " << c.message_part;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << e.what() << " / " << c.message_part;
    }
  }
}

// ---------------------------------------------------------------------------
// The caller's own steps: get_bits and parse_more, alone and between calls of
// get_next_object, on each kind of input

namespace {

// The inputs a reader can be given: the path of a regular file, which the
// reader decodes a batch ahead, a caller's stream of the same file, which it
// decodes so too, a pipe handed over as a caller's stream (as from popen),
// a stream in memory (fmemopen), and the path of a FIFO.
enum class input_kind_t { file, file_stream, pipe, memory, fifo };
constexpr input_kind_t every_input[] = {input_kind_t::file, input_kind_t::file_stream,
                                        input_kind_t::pipe, input_kind_t::memory,
                                        input_kind_t::fifo};

const char* input_name(input_kind_t kind) {
  static const char* const names[] = {"file", "file stream", "pipe", "memory", "fifo"};
  return names[int(kind)];
}

// A trace given to a reader as one kind of input; made before the reader and
// gone after it. A pipe and a FIFO are fed by a thread; a reader is to be
// opened on each once.
class trace_input_t {
public:
  trace_input_t(trace_builder_t& trace, input_kind_t kind) : bytes_(trace.bytes()) {
    switch (kind) {
      case input_kind_t::file: path_ = trace.path(); return;
      case input_kind_t::file_stream: stream_ = std::fopen(trace.path().c_str(), "rb"); break;
      case input_kind_t::memory: stream_ = fmemopen(bytes_.data(), bytes_.size(), "rb"); break;
      case input_kind_t::pipe: {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        stream_ = fdopen(fds[0], "rb");
        feed(fds[1]);
        break;
      }
      case input_kind_t::fifo:
        path_ = fifo_.path();
        std::remove(path_.c_str());
        if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        // Opening the FIFO waits for the reader's end.
        feed(-1);
        return;
    }
    if (stream_ == nullptr) throw std::runtime_error("no stream");
  }
  ~trace_input_t() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (writer_.joinable()) writer_.join();
  }

  std::unique_ptr<mh_swt_reader_t> open(const trace_config_t& c) const {
    if (stream_ == nullptr) return open_reader(path_, c);
    return std::make_unique<mh_swt_reader_t>(stream_, all_harts, false, false, false, c.geometry());
  }

private:
  // Writes the bytes to fd (-1: the FIFO, opened for it) from a thread, then
  // closes it.
  void feed(int fd) {
    // A reader that stops early closes nothing: the writer stops at the
    // closed pipe (EPIPE, the signal ignored), not in a write for ever.
    std::signal(SIGPIPE, SIG_IGN);
    writer_ = std::thread([this, fd]() mutable {
      if (fd < 0) fd = ::open(path_.c_str(), O_WRONLY);
      for (std::size_t done = 0; fd >= 0 && done < bytes_.size();) {
        const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
      }
      if (fd >= 0) close(fd);
    });
  }

  std::vector<uint8_t> bytes_;
  temp_file_t fifo_;
  std::string path_;
  FILE* stream_ = nullptr;
  std::thread writer_;
};

// Destroys the reader, failing when that takes a second or more: a reader
// left waiting for input would hold it for ever, so the test ends.
void destroy_within_a_second(std::unique_ptr<mh_swt_reader_t> reader, const std::string& what) {
  std::promise<void> done;
  std::future<void> destroyed = done.get_future();
  std::thread([&reader, &done] {
    reader.reset();
    done.set_value();
  }).detach();
  if (destroyed.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
    ADD_FAILURE() << what << ": the reader's destruction did not return";
    std::abort();
  }
}

// Steps of a caller and what they give, each with what it wrote on standard
// output in front, on every kind of input; then the reader's destruction.
struct steps_case_t {
  const char* name;
  std::vector<step_t> steps;
  std::string want;
};

void expect_steps_on_every_input(trace_builder_t& trace, const std::vector<steps_case_t>& cases) {
  for (const input_kind_t kind : every_input) {
    for (const steps_case_t& c : cases) {
      const std::string what = std::string(input_name(kind)) + ", " + c.name;
      trace_input_t input(trace, kind);
      auto reader = input.open(trace.config());
      std::string got;
      for (const step_t& step : c.steps) {
        ::testing::internal::CaptureStdout();
        const std::string out = run_steps(*reader, {step});
        got += ::testing::internal::GetCapturedStdout() + out;
      }
      EXPECT_EQ(got, c.want) << what;
      destroy_within_a_second(std::move(reader), what);
    }
  }
}

}  // namespace

// A caller's own steps see the stream exactly where a reader decoding one
// object at a time stands: before any object; after the first call of
// get_next_object, which decodes a full window (objects 0 to window - 1), and
// after parse_more, one object further; then the objects go on behind the
// bits taken. The same on every input, whether the reader decodes a batch
// ahead (a file) or not.
TEST(ReaderCallersSteps, TheStreamIsWhereOneObjectAtATimeWouldStand) {
  const uint64_t last = window + 3;  // the word after the TSD1 record
  const std::string tail = words(last, last, 7) + "end ";
  const std::vector<steps_case_t> cases = {
      {"bits first: the first record",
       {bits(8), bits(64), objects(all)},
       "1f 0 " + words(1, window + 2, 0) + tail},
      {"one object, then the record after the window",
       {objects(1), bits(8), bits(64), objects(all)},
       words(0, 0, 0) + "1f " + hex_of(window) + words(1, window - 1, 0) +
           words(window + 1, window + 2, 0) + tail},
      {"parse_more after one object decodes one more",
       {objects(1), parse, bits(8), bits(64), objects(all)},
       words(0, 0, 0) + "parsed 1f " + hex_of(window + 1) + words(1, window, 0) +
           words(window + 2, window + 2, 0) + tail},
      {"objects after parse_more each decode one more",
       {objects(1), parse, objects(2), bits(8), bits(64), objects(all)},
       words(0, 0, 0) + "parsed " + words(1, 2, 0) + "1f " + hex_of(window + 2) +
           words(3, window + 1, 0) + tail},
      {"three objects, then a record in two parts",
       {objects(3), bits(5), bits(3), bits(64), objects(all)},
       words(0, 2, 0) + "1f 0 " + hex_of(window + 2) + words(3, window + 1, 0) + tail},
      {"after the end",
       {objects(all), bits(1), parse, bits(1), objects(1)},
       words(0, window + 2, 0) + tail + "underflow underflow underflow end "},
  };
  trace_builder_t trace;
  write_numbered_rvts(trace, window + 3);
  trace.tsd1(7).rvt(last);
  expect_steps_on_every_input(trace, cases);
}

// The bits themselves, least-significant first, up to the end of the data,
// which stands for every later step; and records read on from a bit that is
// no byte boundary. Sixteen bytes: a record whose bits from bit 3 on are a
// TSD1 record adding 7 (header 0x85, then 0x38 0x00), an RVT record, and the
// two TSD1 records of delta 0 that complete the writer's last word.
TEST(ReaderCallersSteps, BitsAndTheEndOfTheData) {
  const std::vector<steps_case_t> cases = {
      {"fields of any width up to the end",
       {bits(12), bits(16), bits(64), bits(32), bits(5), bits(4), parse, objects(1)},
       "885 f003 1223344556677881 1000101 underflow underflow underflow end "},
      {"the last bits exactly",
       {bits(32), bits(64), bits(32), bits(1)},
       "1f003885 1122334455667788 100010 underflow "},
      {"records from bit 3",
       {bits(3), objects(all)},
       "5 " + words(0x1122334455667788, 0x1122334455667788, 7) + "end "},
      {"records from bit 3, parsed first",
       {bits(3), parse, objects(all)},
       "5 underflow " + words(0x1122334455667788, 0x1122334455667788, 7) + "end "},
  };
  trace_builder_t trace;
  trace.record(0x85, {{0x38, 8}, {0, 8}}).rvt(0x1122334455667788);
  ASSERT_EQ(trace.bytes().size(), 16u);
  expect_steps_on_every_input(trace, cases);
}

// init() drops the window (the objects made but not handed out) and the
// open instructions, keeps each hart's last uiid, the running cycle and the
// current hart, and goes on decoding from where a reader decoding one object
// at a time stands: the same objects and errors from every input, whether
// the reader has decoded a batch ahead (a file) or not.
TEST(ReaderCallersSteps, InitIsTheSameOnEveryInput) {
  {
    const uint64_t count = 2 * window + 5;
    const std::string rest = words(window + 1, count - 1, 0) + "end ";
    trace_builder_t trace;
    write_numbered_rvts(trace, count);
    expect_steps_on_every_input(
        trace, {
                   {"after an object",
                    {objects(1), init, objects(1), objects(all)},
                    words(0, 0, 0) + "init " + words(window, window, 0) + rest},
                   {"after parse_more",
                    {objects(1), parse, init, objects(all)},
                    words(0, 0, 0) + "parsed init " + rest},
                   {"after the caller's bits, which it goes on from",
                    {bits(8), bits(64), init, objects(1), bits(8), bits(64), objects(1)},
                    "1f 0 init " + words(1, 1, 0) + "1f " + hex_of(window + 1) + words(2, 2, 0)},
                   {"twice, and again a window later",
                    {objects(1), init, init, objects(1), init, objects(all)},
                    words(0, 0, 0) + "init init " + words(window, window, 0) + "init " +
                        words(2 * window, count - 1, 0) + "end "},
                   {"after the end",
                    {objects(all), init, objects(1), parse, bits(1)},
                    words(0, count - 1, 0) + "end init end underflow underflow "},
               });
  }
  {
    // An instruction of hart 1 at cycle 5, words up to the window's end and
    // three after it, then the next instruction at cycle 12: the words keep
    // their cycle and the instruction its hart and uiid.
    trace_builder_t trace;
    trace.advance(5).hart(1).insn(make_insn(0, 0x80, 0x13));
    write_numbered_rvts(trace, window + 3);
    trace.advance(7).insn(make_insn(1, 0x84, 0x13));
    expect_steps_on_every_input(
        trace, {{"uiid, cycle and hart kept",
                 {objects(1), init, objects(all)},
                 "i0@80 init " + words(window - 1, window + 2, 5) + "i1@84 end "}});
  }
  {
    // An instruction issued before init, committed after it.
    trace_builder_t trace;
    trace.issue(make_insn(0, 0, 0x13));
    write_numbered_rvts(trace, window - 1);
    trace.writer().record_swt_cm(0, 0x80, false, false, 0, false);
    trace.rvt(window);
    const std::string error =
        "Missing issue record for piid: current record: SWT_CM, cycle: 0, hart: 0, piid: 0, "
        "last issued uiid: 0 ";
    expect_steps_on_every_input(
        trace, {{"its commit record finds no open instruction",
                 {objects(1), init, objects(all), objects(1)},
                 "i0@0- init NOTE etrace/src/mh_swt_reader:270: SWT_CM: cycle: 0, hid: 0, missing "
                 "issue record for piid 0x0\n" +
                     error + error}});
  }
}

TEST(ReaderCallersSteps, BitCountsOutsideOneTo64AreRefused) {
  trace_builder_t trace;
  trace.rvt(1);
  auto reader = open_reader(trace);
  for (const int n : {0, -1, 65}) EXPECT_THROW(reader->get_bits(n), std::invalid_argument) << n;
  EXPECT_EQ(reader->get_bits(8), 0x1fu);  // nothing taken
}

// The records after the caller's bits are read from where those bits end,
// inside a byte: here an issue record 4 bits into a byte that would itself
// begin a TSD1 record.
TEST(ReaderCallersSteps, RecordsReadOnFromInsideAByte) {
  trace_builder_t trace;
  // Header 0x10, then the issue record's header (33) goes on with its high
  // nibble, its piid 0, pril 3 and chunk.
  trace.record(ET_TSD1, {{ET_SWT_IS >> 4, 4}, {0, 10}, {3, 2}, {0x13, 64}});
  trace.writer().record_swt_cm(0, 0x80, false, false, 0, false);
  trace.rvt(5);
  expect_steps_on_every_input(trace, {{"bits(4)", {bits(4), objects(all)}, "0 i0@80 5-5@0 end "}});
}

// ---------------------------------------------------------------------------
// After an error: the first error met stands for every later step, and every
// object made before it is handed out exactly once, in order

TEST(ReaderCallersSteps, AfterAnErrorNothingIsDecodedTwice) {
  {
    // Ten RVT words 0 to 9, then the header code 255.
    trace_builder_t trace;
    write_numbered_rvts(trace, 10);
    trace.record(255, {});
    const std::string bad = "Unknown header: 255 approximately at position 96! ";
    expect_steps_on_every_input(trace, {
                                           {"parse_more after an object",
                                            {objects(1), parse, objects(all), parse},
                                            words(0, 0, 0) + bad + words(1, 9, 0) + bad + bad},
                                           {"bits after an object",
                                            {objects(1), bits(8), bits(8), objects(all)},
                                            words(0, 0, 0) + bad + bad + words(1, 9, 0) + bad},
                                           {"parse_more first",
                                            {parse, parse, bits(1), objects(all), objects(1)},
                                            bad + bad + bad + words(0, 9, 0) + bad + bad},
                                           {"every object, then the caller's steps",
                                            {objects(all), parse, bits(8), objects(1)},
                                            words(0, 9, 0) + bad + bad + bad + bad},
                                       });
  }
  {
    // Three words, five instructions, then the header code 255: decoding
    // again would meet the instructions' uiids a second time.
    trace_builder_t trace;
    write_numbered_rvts(trace, 3);
    for (uint64_t u = 0; u < 5; ++u) trace.insn(make_insn(u, 0x100 + 4 * u, 0x13));
    trace.record(255, {});
    const std::string bad = "Unknown header: 255 approximately at position " +
                            std::to_string(trace.bytes().size()) + "! ";
    const std::string insns = "i0@100 i1@104 i2@108 i3@10c i4@110 ";
    expect_steps_on_every_input(trace, {
                                           {"parse_more after an object",
                                            {objects(1), parse, objects(all)},
                                            words(0, 0, 0) + bad + words(1, 2, 0) + insns + bad},
                                           {"parse_more after the instructions",
                                            {objects(8), parse, bits(3)},
                                            words(0, 2, 0) + insns + bad + bad},
                                       });
  }
}

// The NOTE line of a missing issue record is on standard output before the
// error leaves the reader, whichever call meets the record, and only once.
TEST(ReaderCallersSteps, MissingIssueRecordNotesBeforeEveryWayOut) {
  const std::string note =
      "NOTE etrace/src/mh_swt_reader:270: SWT_CM: cycle: 5, hid: 0, missing issue record for "
      "piid 0x3\n";
  const std::string error =
      "Missing issue record for piid: current record: SWT_CM, cycle: 5, hart: 0, piid: 3, "
      "last issued uiid: 0 ";
  trace_builder_t trace;
  trace.insn(make_insn(0, 0, 0x13))
      .advance(5)
      .writer()
      .record_swt_cm(3, 0x80, false, false, 0, false);
  expect_steps_on_every_input(
      trace,
      {
          {"parse_more first",
           {parse, objects(all), parse},
           note + error + "i0@0 " + error + error},
          {"an object first", {objects(1), parse, objects(all)}, note + "i0@0 " + error + error},
          {"bits after an object",
           {objects(1), bits(8), objects(all)},
           note + "i0@0 " + error + error},
      });
}
