/*
 * Builds the core's disassembler in its member initializer: set_up looks up the cpu node and reads
 * the two texts in the program's order. It then initialises the member parser and hands its
 * address to the disassembler's constructor.
 */
#include "common/cpu_disassembler.h"

#include "common/soc_config.h"

namespace {

const char* const cpu_node = "module#id:cpu0";

// Sets the parser up from the configuration and hands it on to the
// disassembler's constructor.
const isa_parser_t* set_up(isa_parser_t& parser, const ConfigNodeClass& root,
                           const std::string& config_path, cpu_key_order_t order) {
  const auto cpu = config_node(root, cpu_node, config_path);
  // A missing text throws, naming the file and "module#id:cpu0.<key>".
  auto read = [&](const char* key) { return config_text(*cpu, cpu_node, key, config_path); };
  std::string isa, priv_modes;
  if (order == cpu_key_order_t::isa_first) {
    isa = read("isa");
    priv_modes = read("priv_modes");
  } else {
    priv_modes = read("priv_modes");
    isa = read("isa");
  }
  parser.init(isa, priv_modes);
  return &parser;
}

}  // namespace

cpu_disassembler_t::cpu_disassembler_t(const ConfigNodeClass& root, const std::string& config_path,
                                       cpu_key_order_t order)
    : disassembler_(set_up(isa_parser_, root, config_path, order)) {}
