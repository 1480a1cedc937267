// Standard output of the programs. Its stream keeps a failed write to
// itself: a report lost on a full disk would end as if it had been written.
// While a watch lives, std::cout writes through it, and the first write that
// fails ends the program at once, with status 1 and the reason on standard
// error: the work still to come would be lost with its output.
#pragma once

#include <streambuf>

class standard_output_watch_t {
public:
  // `failure` opens the message of a failed write: "ERROR: " + failure +
  // ": " + the reason.
  explicit standard_output_watch_t(const char* failure);
  // std::cout writes to its own buffer again.
  ~standard_output_watch_t();
  standard_output_watch_t(const standard_output_watch_t&) = delete;
  standard_output_watch_t& operator=(const standard_output_watch_t&) = delete;

  // Flushes standard output, also what was written through C stdio, and
  // returns status when everything reached it; else ends the program as a
  // failed write does.
  int checked(int status);

private:
  // Passes every write on to std::cout's own buffer at once (lines written
  // through C stdio, such as the reader's notes, stay in order) and ends the
  // program at the first one that fails, while errno still holds its reason.
  class buffer_t : public std::streambuf {
  public:
    buffer_t(std::streambuf* target, const char* failure) : target_(target), failure_(failure) {}
    // error is 0 when the reason is not known.
    [[noreturn]] void fail(int error);

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

  private:
    std::streambuf* const target_;
    const char* const failure_;
  };

  std::streambuf* const previous_;
  buffer_t buffer_;
};
