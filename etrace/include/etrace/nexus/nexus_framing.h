#pragma once
// The byte framing of Nexus messages: where a message ends, which bytes are
// idle, and the bytes of one message read from a stream.
//
// Every byte holds 6 data bits (MDO, bits 7..2) and 2 framing bits (MSEO,
// bits 1..0): MSEO bit 0 ends a variable field, MSEO 3 ends the message. An
// 0xFF byte between messages is idle.
//
//   nexus_framer_t framer;
//   framer.attach(file.rdbuf());
//   while (framer.next_frame() != nexus_frame_t::end) ...
#include <cstdint>
#include <ios>
#include <stdexcept>
#include <streambuf>

namespace nexus_framing {

constexpr unsigned mdo_bits = 6;

constexpr uint8_t mdo(uint8_t byte) { return byte >> 2; }
constexpr bool ends_field(uint8_t byte) { return (byte & 1) != 0; }
constexpr bool ends_message(uint8_t byte) { return (byte & 3) == 3; }
constexpr bool is_idle(uint8_t byte) { return byte == 0xFF; }

}  // namespace nexus_framing

// What comes next between two messages.
enum class nexus_frame_t : uint8_t { end, idle, message };

class nexus_framer_t {
public:
  void attach(std::streambuf* in) { in_ = in; }
  bool attached() const { return in_ != nullptr; }

  // Between messages: an idle byte (used up), a message (its first byte
  // read, in byte()), or the end of the input.
  nexus_frame_t next_frame() {
    const auto c = in_->sbumpc();
    if (c == traits::eof()) return nexus_frame_t::end;
    byte_ = static_cast<uint8_t>(c);
    if (nexus_framing::is_idle(byte_)) return nexus_frame_t::idle;
    end_of_message_ = nexus_framing::ends_message(byte_);
    return nexus_frame_t::message;
  }

  // The next byte of the message; a message cut off by the end of the input
  // throws.
  uint8_t next_byte() {
    const auto c = in_->sbumpc();
    if (c == traits::eof()) throw std::runtime_error("Nexus trace ends inside a message");
    byte_ = static_cast<uint8_t>(c);
    end_of_message_ = nexus_framing::ends_message(byte_);
    return byte_;
  }

  // The last byte read, and whether it ended its message.
  uint8_t byte() const { return byte_; }
  bool end_of_message() const { return end_of_message_; }

  // Whether peek_frame can return to where it started.
  bool seekable() const {
    return in_->pubseekoff(0, std::ios_base::cur, std::ios_base::in) != no_position();
  }

  // Gives each byte of the coming frame to f: an idle byte alone, or a
  // message up to its last byte or the end of the input; then returns to the
  // frame's start. False at the end of the input.
  template <class F>
  bool peek_frame(F&& f) {
    const auto start = in_->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    bool any = false;
    for (;;) {
      const auto c = in_->sbumpc();
      if (c == traits::eof()) break;
      any = true;
      f(static_cast<uint8_t>(c));
      if (nexus_framing::ends_message(static_cast<uint8_t>(c))) break;
    }
    if (any) in_->pubseekpos(start, std::ios_base::in);
    return any;
  }

private:
  using traits = std::char_traits<char>;
  static std::streampos no_position() { return std::streampos(std::streamoff(-1)); }

  std::streambuf* in_ = nullptr;
  uint8_t byte_ = 0;
  bool end_of_message_ = false;
};
