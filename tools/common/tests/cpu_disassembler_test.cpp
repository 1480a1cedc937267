// The disassembler that the configuration's core sets up, and the reports
// of a configuration that lacks it.
#include "common/cpu_disassembler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "disasm/insn.h"

namespace {

const std::string config_path = "soc.xml";

ConfigNodeClass::NodePtr config(const std::string& module) {
  auto root = std::make_shared<ConfigNodeClass>("soc");
  EXPECT_TRUE(root->loads("<soc>" + module + "</soc>", false)) << module;
  return root;
}

std::string cpu0(const std::string& children) {
  return "<module id=\"cpu0\">" + children + "</module>";
}

// The text of a word, as the configured ISA has it.
std::string text(const std::string& isa, uint64_t word) {
  const auto root = config(cpu0("<isa>" + isa + "</isa><priv_modes>msu</priv_modes>"));
  const cpu_disassembler_t disassembler(*root, config_path, cpu_key_order_t::isa_first);
  const disasm_insn_t* entry = disassembler.get().get_disasm(word);
  return entry ? entry->to_string(insn_t(word)) : "none";
}

// The ISA text decides which instructions have their operands shown.
TEST(CpuDisassembler, FollowsTheConfiguredIsa) {
  const uint64_t mul = 0x02c58533;  // mul a0, a1, a2
  EXPECT_EQ(text("rv64im", mul), "mul     a0, a1, a2");
  EXPECT_EQ(text("rv64i", mul), "mul (args unknown)");
}

// A missing node or text is reported with the file; with both texts
// missing, the program's order of reads decides which one is named.
TEST(CpuDisassembler, ReportsWhatIsMissing) {
  const std::string isa = "<isa>rv64i</isa>", priv_modes = "<priv_modes>m</priv_modes>";
  const struct {
    std::string module;
    cpu_key_order_t order;
    const char* error;
  } cases[] = {
      {"", cpu_key_order_t::isa_first, "node 'module#id:cpu0' is missing"},
      {"<module id=\"cpu1\">" + isa + priv_modes + "</module>", cpu_key_order_t::priv_modes_first,
       "node 'module#id:cpu0' is missing"},
      {cpu0(""), cpu_key_order_t::isa_first, "module#id:cpu0.isa is missing"},
      {cpu0(""), cpu_key_order_t::priv_modes_first, "module#id:cpu0.priv_modes is missing"},
      {cpu0(isa), cpu_key_order_t::isa_first, "module#id:cpu0.priv_modes is missing"},
      {cpu0(priv_modes), cpu_key_order_t::priv_modes_first, "module#id:cpu0.isa is missing"},
  };
  for (const auto& c : cases) {
    const auto root = config(c.module);
    try {
      cpu_disassembler_t disassembler(*root, config_path, c.order);
      ADD_FAILURE() << "accepted " << c.module;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), "configuration file '" + config_path + "': " + c.error) << c.module;
    }
  }
}

}  // namespace
