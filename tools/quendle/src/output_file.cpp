#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

output_file_t::output_file_t(const std::string& path, std::ios::openmode mode)
    : path_(path), buffer_(new char[block_bytes]) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | ((mode & std::ios::app) ? O_APPEND : O_TRUNC);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0)
    throw std::runtime_error("cannot open output file '" + path + "': " + std::strerror(errno));
}

output_file_t::~output_file_t() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (const std::exception&) {
    // An error on the way out: the failure is the caller's to report.
  }
  ::close(fd_);
}

void output_file_t::write_record(et_buffered_formatter_t& formatter, const et_insn_t& insn) {
  char* const at = room(et_buffered_formatter_t::max_record);
  used_ += formatter.build_record(at, insn);
}

void output_file_t::write(const char* data, std::size_t n) {
  if (failure_ != 0) throw write_error();
  if (block_bytes - used_ < n) {
    flush();
    // More than the buffer holds goes out as it stands.
    if (n >= block_bytes) return write_out(data, n);
  }
  std::memcpy(buffer_.get() + used_, data, n);
  used_ += n;
}

char* output_file_t::room(std::size_t n) {
  if (failure_ != 0) throw write_error();
  if (block_bytes - used_ < n) flush();
  return buffer_.get() + used_;
}

void output_file_t::flush() {
  write_out(buffer_.get(), used_);
  used_ = 0;
}

void output_file_t::close() {
  flush();
  if (::close(fd_) != 0 && failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  fd_ = -1;
  if (failure_ != 0) throw write_error();
}

std::runtime_error output_file_t::write_error() const {
  return std::runtime_error("cannot write output file '" + path_ + "': " +
                            std::strerror(failure_));
}

void output_file_t::write_out(const char* data, std::size_t n) {
  while (n != 0 && failure_ == 0) {
    const ssize_t done = ::write(fd_, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write that takes nothing and gives no reason: the device is full.
      failure_ = done < 0 && errno != 0 ? errno : ENOSPC;
      throw write_error();
    }
    data += done;
    n -= std::size_t(done);
  }
}

output_file_stream_t::output_file_stream_t(output_file_t& file)
    : std::ostream(nullptr), buffer_(file) {
  rdbuf(&buffer_);
  // A failed write leaves the stream with its own error, not a bad bit.
  exceptions(std::ios::badbit);
}

// No put area: every character goes to the file as it comes, so that the
// stream holds nothing back from what is written to the file directly.
output_file_stream_t::buffer_t::int_type output_file_stream_t::buffer_t::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  file_.write(&ch, 1);
  return c;
}

std::streamsize output_file_stream_t::buffer_t::xsputn(const char* s, std::streamsize n) {
  file_.write(s, std::size_t(n));
  return n;
}

int output_file_stream_t::buffer_t::sync() {
  file_.flush();
  return 0;
}
