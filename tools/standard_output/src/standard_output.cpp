/*
 * Sends std::cout through a buffer that forwards every write straight to the stream buffer it
 * replaced. When a write or sync fails, it puts that buffer back, prints the failure text and the
 * system's reason on standard error, and exits with status 1. checked() also flushes C stdout and
 * tests the error flags, so a caller can return its status through it.
 */
#include "standard_output/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

standard_output_watch_t::standard_output_watch_t(const char* failure)
    : previous_(std::cout.rdbuf()), buffer_(previous_, failure) {
  std::cout.rdbuf(&buffer_);
}

standard_output_watch_t::~standard_output_watch_t() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

int standard_output_watch_t::checked(int status) {
  std::cout.flush();
  // Cleared so that a failure which sets no errno reports "unknown error", not a stale reason.
  errno = 0;
  if (std::fflush(stdout) != 0) buffer_.fail(errno);
  if (std::ferror(stdout) || !std::cout) buffer_.fail(0);
  return status;
}

void standard_output_watch_t::buffer_t::fail(int error) {
  // The exit's own flush of std::cout must not come back here.
  std::cout.rdbuf(target_);
  std::cerr << "ERROR: " << failure_ << ": "
            << (error != 0 ? std::strerror(error) : "unknown error") << std::endl;
  std::exit(1);
}

standard_output_watch_t::buffer_t::int_type standard_output_watch_t::buffer_t::overflow(
    int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
  errno = 0;
  const int_type written = target_->sputc(traits_type::to_char_type(c));
  if (traits_type::eq_int_type(written, traits_type::eof())) fail(errno);
  return written;
}

std::streamsize standard_output_watch_t::buffer_t::xsputn(const char* text, std::streamsize size) {
  errno = 0;
  const std::streamsize written = target_->sputn(text, size);
  if (written != size) fail(errno);
  return written;
}

int standard_output_watch_t::buffer_t::sync() {
  errno = 0;
  if (target_->pubsync() != 0) fail(errno);
  return 0;
}
