// How decode() fails, or goes on, on its inputs: Error messages, files it
// cannot read, a walk with no words to read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "etrace/nexus/nexus_decoder.h"
#include "etrace_support/nexus_decode_harness.h"

namespace {

using namespace et_test;

// With stop_on_error false, the Error message between the Sync and the Direct Branch is passed
// over. There is no error text, and the block still walks 0x1004 to 0x1010.
TEST(NexusDecodeErrors, ErrorMessagesPassWithoutStopOnError) {
  messages_t m;
  m.sync(0x1004).error().direct(8);
  decoder_setup_t setup;
  setup.stop_on_error = false;
  const run_t run = decode_loop(m, setup);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.out, "1004\n1008\n100C\n1010\n");
}

TEST(NexusDecodeErrors, RawListingNeedsASeekableFile) {
  // mkdtemp makes a private directory for the FIFO. The FIFO and the directory are removed only
  // after the writer thread has joined.
  char dir[] = "/tmp/nexus_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/trace.nx";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  messages_t m;
  m.sync(0x1004);
  const std::string bytes = m.enc.str();
  // The reader may close before the writer writes.
  std::signal(SIGPIPE, SIG_IGN);
  // Opening a FIFO for writing blocks until a reader opens it, so this thread returns only once
  // decode() has opened the path.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << bytes; });
  nexus_decoder_t nexus(64, false, 0);
  nexus.enable_nexus_log();
  std::ostringstream out;
  std::string error;
  try {
    // The Nexus log turns on the raw-byte listing, and that listing is why decode() checks whether
    // the file can seek.
    nexus.decode(1, out, fifo, {}, nullptr, true);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  writer.join();
  unlink(fifo.c_str());
  rmdir(dir);
  EXPECT_EQ(error, "Nexus trace file is not seekable, which the raw-byte listing needs: " + fifo);
}

TEST(NexusDecodeErrors, NeitherElfNorHwtTraceThrows) {
  messages_t m;
  m.sync(0x100).resource_full(0, 2);
  // The Sync gives the pc, so 100 is written. The Resource Full block then has nowhere to read
  // words from, so decode() throws before the newline.
  const run_t run = decode_bytes(m.enc.str(), {});
  EXPECT_EQ(run.out, "100");
  EXPECT_EQ(run.error,
            "Nexus walk has neither an ELF file nor an HWT trace to read instructions from");
  messages_t no_walk;
  no_walk.sync(0x100);
  // A run that never walks needs no words, so it ends without an error.
  EXPECT_EQ(decode_bytes(no_walk.enc.str(), {}).error, "");
}

TEST(NexusDecodeErrors, FilesThatCannotBeRead) {
  nexus_decoder_t nexus(64, false, 0);
  std::ostringstream out;
  std::string error;
  try {
    nexus.decode(1, out, "/nonexistent/trace.nx", {}, nullptr, true);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Failed to read Nexus trace file: /nonexistent/trace.nx");
  // A directory opens, but cannot be read.
  const std::string dir = ::testing::TempDir();
  error.clear();
  try {
    nexus.decode(1, out, dir, {}, nullptr, true);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Failed to read Nexus trace file: " + dir);
  error.clear();
  try {
    nexus.open(dir);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  // A missing path and a directory fail with the same text, whether through decode() or open().
  EXPECT_EQ(error, "Failed to read Nexus trace file: " + dir);
  messages_t m;
  m.sync(0x1004);
  temp_file_t not_elf;
  std::ofstream(not_elf.path()) << "text";
  // A file that is not ELF fails with its own message naming the path.
  EXPECT_EQ(decode_bytes(m.enc.str(), {not_elf.path()}).error,
            "Can't find or process ELF file: " + not_elf.path());
}

}  // namespace
