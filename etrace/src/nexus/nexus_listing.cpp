/*
 * Prints the walk's instructions and the decoder's message log to one stream, and the run's
 * metrics to standard output. For each instruction the walk calls at() with its program counter,
 * then executed() or words_ran_out() to end the line. The decoder brackets each message's log with
 * begin_message and end_message. write_metrics reads the count that executed() keeps.
 */
#include "nexus_listing.h"

#include <iostream>
#include <sstream>

#include "disasm/disassembler.h"
#include "disasm/insn.h"
#include "etrace/nexus/nexus_decoder.h"
#include "records/et_text.h"

nexus_listing_t::nexus_listing_t(std::ostream& out, const disassembler_t& disasm,
                                 const options_t& options)
    : out_(out), disasm_(disasm), options_(options) {
  // Set once here, so every later number on out_ is hexadecimal unless the caller changes the
  // stream.
  out_ << std::hex;
}

void nexus_listing_t::at(uint64_t pc) { out_ << std::uppercase << pc; }

void nexus_listing_t::executed(const nexus_executed_t& insn) {
  // Only a fused pair's first half ran: its line holds the program counter alone.
  if (insn.exception) {
    out_ << '\n';
    return;
  }
  // A fused pair takes two lines: the first half's program counter from at(), then the second
  // half's program counter followed by the shared disassembly.
  if (insn.fused) out_ << '\n' << insn.second_half_pc;
  if (options_.disasm_log) {
    out_ << nexus_decoder_t::get_pc_disasm(insn.word, disasm_);
    if (options_.nexus_log) out_ << "\t\t| ICNT=0x" << insn.icnt << ", HIST=0x" << insn.hist;
  }
  out_ << '\n';
  out_.flush();
  // Only completed instructions are counted: a fused pair counts once, and one that raised an
  // exception does not count.
  ++instructions_;
}

void nexus_listing_t::words_ran_out() { out_ << '\n'; }

void nexus_listing_t::raw_byte(uint8_t byte) { out_ << "0x" << unsigned(byte) << ' '; }

void nexus_listing_t::begin_message(const std::string& log) {
  if (options_.nexus_log) out_ << log;
}

void nexus_listing_t::end_message() {
  if (options_.nexus_log) out_ << '\n';
}

void nexus_listing_t::write_metrics(uint64_t file_bytes, uint64_t messages) const {
  std::ostringstream m;
  m << "Decoding done:\n"
    << "Bytes: " << file_bytes << '\n'
    << "Messages: " << messages << '\n'
    << "Bytes/msg: " << float(file_bytes) / float(messages) << '\n'
    << "Instructions: " << instructions_ << '\n'
    << "Bit/instr: " << float(8 * file_bytes) / float(instructions_) << '\n';
  std::cout << m.str();
}

std::string nexus_decoder_t::get_pc_disasm(unsigned long word, const disassembler_t& disassembler) {
  char hex[24];
  *et_text::put_hex(hex, word, 8) = '\0';
  const disasm_insn_t* entry = disassembler.get_disasm(word);
  // A word the disassembler does not know prints "unknown" after its hex.
  return std::string("\t|") + hex + "|\t " +
         (entry ? entry->to_string(insn_t(word)) : std::string("unknown"));
}
