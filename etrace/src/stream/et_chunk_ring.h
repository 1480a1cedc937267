#pragma once
// The input of the stream reader, in chunks of up to 512 KB taken in order,
// so that neither a system call nor a stdio call is made per record.
//
// A regular file is read by position (pread), in whole chunks: reading by
// position leaves the file offset, which a process forked from the reader's
// shares, alone, and lets the reader read the file again from its start. A
// pipe or FIFO the reader opened itself is read for what it holds: a chunk
// may be short, and a read waits only when nothing is there, so a reader of
// a live producer gets the records as they come. Any other stream handed
// over by a caller is read through the stream itself, so that bytes the
// caller's stream has already buffered come first: in 16-byte blocks when it
// has a descriptor (a pipe fills a block as its producer writes), in whole
// chunks when it has none (a stream in memory).
//
// There are two buffers: the chunk taken last and the one read into next.
// Each has room before its bytes for the unread rest of the chunk before
// (less than head_bytes: a decoder asks for at most 64 bits at a time, and
// looks at most one 16-byte block ahead), and zero bytes after them, so that
// a 64-bit load (plus one byte) never leaves the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "et_huge_mapping.h"

class et_chunk_ring_t {
public:
  static constexpr std::size_t chunk_bytes = 512 * 1024;
  static constexpr std::size_t head_bytes = 64;
  static constexpr std::size_t slack_bytes = 64;
  static constexpr std::size_t buffer_count = 2;
  static constexpr std::size_t stride = head_bytes + chunk_bytes + slack_bytes;
  // The unit in which the trace tools have always read the stream: what one
  // read of a caller's stream over a descriptor asks for, and the blocks in
  // which error texts give a position.
  static constexpr std::size_t block_bytes = 16;

  struct chunk_t {
    uint8_t* data;     // the chunk's first byte, head_bytes into its buffer
    std::size_t size;  // bytes; fewer than chunk_bytes in the last, or from a pipe
    bool last;         // nothing follows
  };

  // Reads input from start_offset, where it stands; path names the file in
  // error texts. input_is_ours: the stream was opened for the reader and
  // nothing has been read through it, so its descriptor may be read directly.
  et_chunk_ring_t(FILE* input, const std::string& path, long start_offset, bool input_is_ours);
  et_chunk_ring_t(const et_chunk_ring_t&) = delete;
  et_chunk_ring_t& operator=(const et_chunk_ring_t&) = delete;

  // The input is a regular file: it can be read again from its start.
  bool reads_regular_file() const { return source_ == source_t::regular_file; }

  // Reads the next chunk into the buffer after the one taken last, which
  // stays the caller's until the call after. Throws the std::runtime_error
  // of a failed read, at this call and every later one.
  chunk_t next();
  // Back to where reading began, nothing taken: for a regular file, which
  // is read by position.
  void rewind();

private:
  // How the input is read (see above).
  enum class source_t { regular_file, pipe, stream };

  static source_t source_of(int fd, bool input_is_ours);
  uint8_t* buffer(uint64_t k) const { return buffers_ + (k % buffer_count) * stride + head_bytes; }
  // Up to n bytes into data as the source gives them: 0 only at the end of
  // the data, or after a failed read (failed_ set).
  std::size_t read_some(uint8_t* data, std::size_t n);

  FILE* const input_;
  const int fd_;
  const source_t source_;
  const std::string path_;
  const long start_offset_;
  const et_huge_mapping_t mapping_;
  uint8_t* const buffers_;
  uint64_t taken_ = 0;       // chunks read
  uint64_t bytes_read_ = 0;  // from start_offset_ on
  bool ended_ = false;       // the last chunk has been read
  bool failed_ = false;      // the last read failed
  std::exception_ptr error_;
};
