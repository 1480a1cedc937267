#include "output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "etrace_support/trace_builder.h"

namespace {

using et_test::temp_file_t;

// A record of pc bytes, each the low byte of the uiid.
class sized_formatter_t : public et_buffered_formatter_t {
public:
  std::size_t build_record(char* out, const et_insn_t& insn) override {
    if (insn.pc > max_record) throw std::runtime_error("too long");
    std::memset(out, char('a' + insn.uiid % 26), insn.pc);
    return insn.pc;
  }
};

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long file_size(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? long(status.st_size) : -1;
}

constexpr std::size_t block = output_file_t::block_bytes;

}  // namespace

// Records and plain writes of every size around the block boundaries come
// out whole and in order, however they fall across the blocks.
TEST(OutputFile, EverythingArrivesInOrder) {
  const std::size_t sizes[] = {0, 1, 7, et_buffered_formatter_t::max_record, 100};
  const std::size_t writes[] = {0, 1, block - 1, block, block + 1, 3 * block + 7};
  for (const std::size_t write_size : writes) {
    temp_file_t file;
    std::string want;
    {
      output_file_t out(file.path(), std::ios::out);
      sized_formatter_t formatter;
      for (unsigned k = 0; k < 3000; ++k) {
        et_insn_t insn{};
        insn.uiid = k;
        insn.pc = sizes[k % 5];
        out.write_record(formatter, insn);
        want.append(insn.pc, char('a' + k % 26));
        if (k % 1000 == 0) {
          const std::string data(write_size, char('A' + k % 26));
          out.write(data.data(), data.size());
          want += data;
        }
      }
      out.close();
    }
    const std::string got = file_text(file.path());
    ASSERT_EQ(got.size(), want.size()) << write_size;
    EXPECT_TRUE(got == want) << write_size;
  }
}

// A flush puts everything written so far into the file at once.
TEST(OutputFile, FlushReachesTheFile) {
  temp_file_t file;
  output_file_t out(file.path(), std::ios::out);
  const std::string line = "one line\n";
  out.write(line.data(), line.size());
  out.flush();
  EXPECT_EQ(file_size(file.path()), long(line.size()));
  const std::string big(2 * block + 3, 'x');
  out.write(big.data(), big.size());
  out.flush();
  EXPECT_EQ(file_size(file.path()), long(line.size() + big.size()));
  out.close();
}

// Dropped without close (an error on the way out), the file keeps what
// was written.
TEST(OutputFile, DestructionKeepsWhatWasWritten) {
  temp_file_t file;
  const std::string data(5 * block + 11, 'y');
  {
    output_file_t out(file.path(), std::ios::out);
    out.write(data.data(), data.size());
  }
  EXPECT_EQ(file_text(file.path()), data);
}

// The file is created or emptied only by the first bytes written out or by
// close(): dropped with nothing written (an error before the first record),
// an existing file stays as it was and a missing one is not created.
TEST(OutputFile, CreatedOrEmptiedOnlyWhenWrittenOrClosed) {
  temp_file_t file;
  const std::string missing = file.path() + ".new";
  const std::string old = "old contents";
  { std::ofstream(file.path()) << old; }
  for (const std::ios::openmode mode : {std::ios::out, std::ios::out | std::ios::app}) {
    {
      output_file_t kept(file.path(), mode), absent(missing, mode);
      kept.flush();
      absent.flush();
    }
    EXPECT_EQ(file_text(file.path()), old);
    EXPECT_EQ(file_size(missing), -1);
  }
  {
    output_file_t out(file.path(), std::ios::out);
    out.write("x", 1);  // in the buffer only
    EXPECT_EQ(file_text(file.path()), old);
    out.flush();
    EXPECT_EQ(file_text(file.path()), "x");
  }
  for (const std::string& path : {file.path(), missing}) {
    output_file_t out(path, std::ios::out);
    out.close();
    EXPECT_EQ(file_size(path), 0) << path;
  }
  std::remove(missing.c_str());
}

// Opening truncates, or appends when asked to.
TEST(OutputFile, TruncatesOrAppends) {
  temp_file_t file;
  { std::ofstream(file.path()) << "old contents"; }
  {
    output_file_t out(file.path(), std::ios::out);
    out.write("new", 3);
    out.close();
  }
  EXPECT_EQ(file_text(file.path()), "new");
  {
    output_file_t out(file.path(), std::ios::out | std::ios::app);
    out.write("er", 2);
    out.close();
  }
  EXPECT_EQ(file_text(file.path()), "newer");
}

// A full disk is reported at the first write that fails, and again by every
// later write and by close: never taken for success, and nothing hangs.
TEST(OutputFile, FailedWritesAreReported) {
  if (file_size("/dev/full") < 0) GTEST_SKIP() << "no /dev/full";
  const std::string error = "cannot write output file '/dev/full': No space left on device";
  output_file_t out("/dev/full", std::ios::out);
  sized_formatter_t formatter;
  et_insn_t insn{};
  insn.pc = 1000;
  unsigned written = 0;
  try {
    for (; written < 10 * block / 1000; ++written) out.write_record(formatter, insn);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), error);
  }
  // At the first buffer full, when it is written out.
  EXPECT_GT(written, 0u);
  EXPECT_LE(written, block / 1000);
  const std::vector<std::function<void()>> later = {
      [&] { out.write_record(formatter, insn); }, [&] { out.write("x", 1); },
      [&] { out.close(); }};
  for (const auto& step : later) {
    try {
      step();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), error);
    }
  }
}

// A formatter writing to the stream onto the file meets the failure as the
// file's own error.
TEST(OutputFile, StreamCarriesTheFailure) {
  if (file_size("/dev/full") < 0) GTEST_SKIP() << "no /dev/full";
  output_file_t out("/dev/full", std::ios::out);
  output_file_stream_t stream(out);
  const std::string line(1000, 'z');
  try {
    for (unsigned k = 0; k < 10 * block / 1000; ++k) stream << line;
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot write output file '/dev/full': No space left on device");
  }
}

// A file that cannot be opened for writing is refused at once, with the
// reason opening it would give, whether it exists or not.
TEST(OutputFile, UnopenableFile) {
  temp_file_t file;
  const std::string dir = ::testing::TempDir();
  const std::pair<std::string, const char*> cases[] = {
      {"/nonexistent/dir/out.txt", "No such file or directory"},
      {dir, "Is a directory"},
      {file.path() + ".new/", "Is a directory"},
      {file.path() + "/out.txt", "Not a directory"},
  };
  for (const auto& [path, reason] : cases) {
    try {
      output_file_t out(path, std::ios::out);
      ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "cannot open output file '" + path + "': " + reason);
    }
  }
}
