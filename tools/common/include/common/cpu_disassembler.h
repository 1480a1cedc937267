// The disassembler of the configured core: an ISA parser set up from the
// texts "isa" and "priv_modes" of the node "module#id:cpu0", and the
// disassembler built from it.
#pragma once

#include <string>

#include "disasm/disassembler.h"
#include "disasm/isa_parser.h"
#include "xcfg/ConfigNode.h"

// The order in which a program reads the two texts. When both are missing,
// the first read names the one reported, so each program keeps its own.
enum class cpu_key_order_t { isa_first, priv_modes_first };

class cpu_disassembler_t {
public:
  // Throws std::runtime_error naming the file when the node or a text is
  // missing; an ISA string the parser refuses ends the process there.
  cpu_disassembler_t(const ConfigNodeClass& root, const std::string& config_path,
                     cpu_key_order_t order);
  cpu_disassembler_t(const cpu_disassembler_t&) = delete;
  cpu_disassembler_t& operator=(const cpu_disassembler_t&) = delete;

  const disassembler_t& get() const { return disassembler_; }

private:
  // Declared first: the parser is set up before the disassembler is built
  // from it and outlives it.
  isa_parser_t isa_parser_;
  const disassembler_t disassembler_;
};
