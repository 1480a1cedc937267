#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error open_error(const std::string& path, int error) {
  return std::runtime_error("cannot open output file '" + path + "': " + std::strerror(error));
}

// The reason a file that does not exist yet could not be created at path, or
// 0: the folder it goes into must let this process add a name to it.
int creation_error(const std::string& path) {
  if (path.empty()) return ENOENT;
  if (path.back() == '/') return EISDIR;
  const std::size_t slash = path.rfind('/');
  std::string folder = ".";
  if (slash != std::string::npos) folder = path.substr(0, slash == 0 ? 1 : slash);
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

output_file_t::output_file_t(const std::string& path, std::ios::openmode mode)
    : path_(path), append_((mode & std::ios::app) != 0), buffer_(new char[block_bytes]) {
  // Neither O_CREAT nor O_TRUNC: the check leaves the file as it is.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (append_ ? O_APPEND : 0));
  const int error = fd_ >= 0 ? 0 : errno != ENOENT ? errno : creation_error(path);
  if (error != 0) throw open_error(path, error);
}

output_file_t::~output_file_t() {
  try {
    flush();
  } catch (const std::exception&) {
    // An error on the way out: the failure is the caller's to report.
  }
  if (fd_ >= 0) ::close(fd_);
}

void output_file_t::start() {
  started_ = true;
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append_ ? O_APPEND : O_TRUNC),
                 0666);
    if (fd_ < 0) {
      failure_ = errno;
      throw open_error(path_, failure_);
    }
    return;
  }
  // A device or a pipe has nothing to truncate, as with O_TRUNC.
  struct stat status;
  if (!append_ && fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd_, 0) != 0) {
    failure_ = errno;
    throw write_error();
  }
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
  // The run has ended without error: an output with nothing in it is made too.
  if (!started_ && failure_ == 0) start();
  if (fd_ >= 0 && ::close(fd_) != 0 && failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  fd_ = -1;
  if (failure_ != 0) throw write_error();
}

std::runtime_error output_file_t::write_error() const {
  return std::runtime_error("cannot write output file '" + path_ + "': " +
                            std::strerror(failure_));
}

void output_file_t::write_out(const char* data, std::size_t n) {
  if (n != 0 && !started_ && failure_ == 0) start();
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
