#include "et_chunk_ring.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "etrace/stream/et_reader.h"

et_chunk_ring_t::source_t et_chunk_ring_t::source_of(int fd, bool input_is_ours) {
  struct stat status;
  if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return source_t::regular_file;
  return fd >= 0 && input_is_ours ? source_t::pipe : source_t::stream;
}

et_chunk_ring_t::et_chunk_ring_t(FILE* input, const std::string& path, long start_offset,
                                 bool input_is_ours)
    : input_(input),
      fd_(fileno(input)),
      source_(source_of(fd_, input_is_ours)),
      path_(path),
      start_offset_(start_offset),
      // One huge page where the system grants it: one page fault instead of
      // hundreds, each dearer than decoding a page of input.
      mapping_(buffer_count * stride),
      buffers_(reinterpret_cast<uint8_t*>(mapping_.data())) {
  static_assert(buffer_count * stride <= et_huge_mapping_t::huge_page,
                "the buffers fit a huge page");
}

void et_chunk_ring_t::rewind() {
  taken_ = bytes_read_ = 0;
  ended_ = false;
  error_ = nullptr;
}

et_chunk_ring_t::chunk_t et_chunk_ring_t::next() {
  if (error_) std::rethrow_exception(error_);
  uint8_t* const data = buffer(taken_);
  if (ended_) return chunk_t{data, 0, true};
  ++taken_;
  const std::size_t wanted =
      source_ == source_t::stream && fd_ >= 0 ? block_bytes : chunk_bytes;
  const std::size_t got = read_some(data, wanted);
  const int read_errno = errno;
  bytes_read_ += got;
  std::memset(data + got, 0, slack_bytes);
  // A short chunk of a regular file or a stream is its last, as is an empty
  // one from a pipe.
  ended_ = source_ == source_t::pipe ? got == 0 : got < wanted;
  // A failing read is no end of the data: the rest of the trace is lost.
  if (failed_) {
    error_ = std::make_exception_ptr(
        et_reader_t::read_error(path_, uint64_t(start_offset_) + bytes_read_, read_errno));
    std::rethrow_exception(error_);
  }
  return chunk_t{data, got, ended_};
}

std::size_t et_chunk_ring_t::read_some(uint8_t* data, std::size_t n) {
  errno = 0;
  failed_ = false;
  switch (source_) {
    case source_t::regular_file: {
      // Whole chunks: as many bytes as asked for, up to the end of the file.
      std::size_t got = 0;
      while (got < n) {
        const ssize_t r =
            pread(fd_, data + got, n - got, off_t(start_offset_) + off_t(bytes_read_ + got));
        if (r > 0) {
          got += std::size_t(r);
        } else if (r == 0) {
          break;
        } else if (errno != EINTR) {
          failed_ = true;
          break;
        }
      }
      return got;
    }
    case source_t::pipe:
      for (;;) {
        const ssize_t r = read(fd_, data, n);
        if (r >= 0) return std::size_t(r);
        if (errno != EINTR) {
          failed_ = true;
          return 0;
        }
      }
    case source_t::stream: {
      const std::size_t got = fread(data, 1, n, input_);
      failed_ = got < n && ferror(input_);
      return got;
    }
  }
  return 0;
}
