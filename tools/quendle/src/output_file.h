#pragma once
// quendle's output file. Records are built in place, straight into the
// file's buffer, and the buffer is written out whole, with one system call
// per half megabyte: copying a listing into the system's file cache is a
// good part of the time it takes to make it.
//
// The file is created or emptied only when the first bytes are written out,
// or at close(): a run that fails before it has anything to write leaves an
// existing file as it was.
//
// The first failed write (a full disk, a file-size limit) throws
// std::runtime_error "cannot write output file '<path>': <reason>", and so
// does every later write and close(): a run ends at its first failed write.
#include <cstddef>
#include <ios>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "etrace/formatters/et_buffered_formatter.h"

class output_file_t {
public:
  // Checks that the file at path can be opened for writing, without creating
  // or truncating it; throws std::runtime_error "cannot open output file
  // '<path>': <reason>". Appends for std::ios::app instead of truncating.
  output_file_t(const std::string& path, std::ios::openmode mode);
  // Writes out what is left, without reporting; close() reports.
  ~output_file_t();
  output_file_t(const output_file_t&) = delete;
  output_file_t& operator=(const output_file_t&) = delete;

  // One record, built by the formatter in place.
  void write_record(et_buffered_formatter_t& formatter, const et_insn_t& insn);
  void write(const char* data, std::size_t n);
  // Everything so far reaches the file before this returns; after a failed
  // write, which has been thrown already, it does nothing.
  void flush();
  // Flushes and closes the file; a write that failed is an error, not
  // success.
  void close();

  // The size of the buffer, written out with one system call.
  static constexpr std::size_t block_bytes = 512 * 1024;

private:
  // Creates or truncates the file, before its first bytes are written out.
  void start();
  // Room for n more bytes in the buffer, writing it out when it has less.
  char* room(std::size_t n);
  // Writes n bytes to the file, unless a write has failed before (so that
  // the file holds no gap); throws at a failure.
  void write_out(const char* data, std::size_t n);
  // The error of the failed write.
  std::runtime_error write_error() const;

  const std::string path_;
  const bool append_;
  // An existing file is open from the start, a new one once it is created.
  int fd_ = -1;
  bool started_ = false;  // created or truncated
  const std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;  // bytes in the buffer
  int failure_ = 0;       // the errno of the write that failed; 0 while none has
};

// A standard output stream onto an output file, for a formatter that writes
// to a stream: what it writes goes into the file's blocks at once, in order
// with what is written to the file directly, and a flush of the stream
// flushes the file.
class output_file_stream_t : public std::ostream {
public:
  explicit output_file_stream_t(output_file_t& file);

private:
  class buffer_t : public std::streambuf {
  public:
    explicit buffer_t(output_file_t& file) : file_(file) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    output_file_t& file_;
  };

  buffer_t buffer_;
};
