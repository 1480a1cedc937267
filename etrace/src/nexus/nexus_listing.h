#pragma once
// The listing of a Nexus decoding run on the caller's stream: one line per
// executed instruction (its program counter, then the disassembly and the
// walk's Nexus state when those logs are on), each message's raw bytes and
// log line with the Nexus log, and the metrics on standard output.
//
// Numbers go out in the stream's hexadecimal digits; they turn upper-case
// with the first program counter and stay so.
//
//   nexus_listing_t listing(out, disassembler, {disasm_log, nexus_log});
//   nexus_walker_t walker(words, disassembler, listing, cap);
#include <cstdint>
#include <iosfwd>
#include <string>

#include "nexus_insn_consumer.h"

class disassembler_t;

class nexus_listing_t : public nexus_insn_consumer_t {
public:
  struct options_t {
    bool disasm_log;
    bool nexus_log;
  };

  nexus_listing_t(std::ostream& out, const disassembler_t& disasm, const options_t& options);

  void at(uint64_t pc) override;
  void executed(const nexus_executed_t& insn) override;
  void words_ran_out() override;

  // A byte of the coming message as the file holds it.
  void raw_byte(uint8_t byte);
  // Around the walk of a selected source's message: its log text before,
  // a newline after (both with the Nexus log only).
  void begin_message(const std::string& log);
  void end_message();
  // The metrics lines, on standard output in decimal.
  void write_metrics(uint64_t file_bytes, uint64_t messages) const;

  uint64_t instructions() const { return instructions_; }

private:
  std::ostream& out_;
  const disassembler_t& disasm_;
  const options_t options_;
  uint64_t instructions_ = 0;
};
