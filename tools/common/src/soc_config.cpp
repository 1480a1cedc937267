/*
 * Loads the SoC file under a root node and reads values from it. Every accessor checks that the
 * key or node exists before reading, and each failure becomes a std::runtime_error naming the file
 * and the key. config_switch and read_stream_geometry build on config_text and config_number, so
 * their errors carry the same prefix.
 */
#include "common/soc_config.h"

#include <cctype>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

std::string where(const std::string& config_path, const std::string& key) {
  // where("soc.xml", "XLEN") gives "configuration file 'soc.xml': swt.XLEN".
  return "configuration file '" + config_path + "': swt." + key;
}

}  // namespace

ConfigNodeClass::NodePtr load_soc_config(const std::string& path,
                                         std::vector<std::string>* files_read) {
  auto root = std::make_shared<ConfigNodeClass>("soc");
  auto file_node = std::make_shared<ConfigNodeClass>("soc");
  std::cout << "Load configuration from '" << path << "'" << std::endl;
  // The file goes into its own node, and only a successful load is added under the returned root.
  if (!file_node->load(path, true)) {
    std::cerr << "Unable to load SoC configuration file '" << path << "'" << std::endl;
    return nullptr;
  }
  if (files_read != nullptr) *files_read = file_node->getReadFiles();
  root->append(file_node, true);
  return root;
}

ConfigNodeClass::NodePtr config_node(const ConfigNodeClass& root, const std::string& node_path,
                                     const std::string& config_path) {
  // Checked before getNode so that the report names the file and the path.
  if (!root.hasNode(node_path))
    throw std::runtime_error("configuration file '" + config_path + "': node '" + node_path +
                             "' is missing");
  return root.getNode(node_path);
}

std::string config_text(const ConfigNodeClass& node, const std::string& node_path,
                        const std::string& key, const std::string& config_path) {
  if (!node.hasNode(key))
    throw std::runtime_error("configuration file '" + config_path + "': " + node_path + "." + key +
                             " is missing");
  return node.getNodeValue<std::string>(key);
}

unsigned long config_number(const ConfigNodeClass& swt, const std::string& key,
                            const std::string& config_path) {
  if (!swt.hasNode(key)) throw std::runtime_error(where(config_path, key) + " is missing");
  // A conversion failure is reported with the raw text, read back as a string.
  try {
    return swt.getNodeValue<unsigned long>(key);
  } catch (const std::invalid_argument&) {
    throw std::runtime_error(where(config_path, key) + " is not a number: '" +
                             swt.getNodeValue<std::string>(key) + "'");
  } catch (const std::out_of_range&) {
    throw std::runtime_error(where(config_path, key) + " is out of range: '" +
                             swt.getNodeValue<std::string>(key) + "'");
  }
}

bool config_switch(const ConfigNodeClass& swt, const std::string& key,
                   const std::string& config_path) {
  const std::string text = config_text(swt, "swt", key, config_path);
  std::size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  // Only the first four characters after the leading blanks are compared, so " true" and "trueish"
  // both count as on.
  if (text.compare(first, 4, "true") == 0) return true;
  std::size_t last = text.size();
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // Trailing blanks are trimmed for "false" alone: " false " is off, while "falsey" goes on to the
  // number test.
  if (text.compare(first, last - first, "false") == 0) return false;
  try {
    return config_number(swt, key, config_path) != 0;
  } catch (const std::runtime_error&) {
    // Any number failure is replaced by one message quoting the text; for example, "yes" gives
    // "... swt.POISON_ENABLE is neither true, false nor a number: 'yes'".
    throw std::runtime_error(where(config_path, key) + " is neither true, false nor a number: '" +
                             text + "'");
  }
}

et_stream_geometry_t read_stream_geometry(const ConfigNodeClass& swt,
                                          const std::string& config_path,
                                          poison_enable_syntax_t poison_enable) {
  // All six values are read before any range check, so a missing CL_CHUNKS is reported ahead of an
  // XLEN of 0.
  const unsigned long xlen = config_number(swt, "XLEN", config_path);
  const unsigned long flen = config_number(swt, "FLEN", config_path);
  et_stream_geometry_t g;
  g.paddr_width = config_number(swt, "PADDR_WIDTH", config_path);
  g.irf_data_width = config_number(swt, "IRF_DATA_WIDTH", config_path);
  g.cl_width = config_number(swt, "CL_WIDTH", config_path);
  g.cl_chunks = config_number(swt, "CL_CHUNKS", config_path);
  const std::pair<const char*, unsigned long> widths[] = {{"XLEN", xlen},
                                                          {"FLEN", flen},
                                                          {"PADDR_WIDTH", g.paddr_width},
                                                          {"IRF_DATA_WIDTH", g.irf_data_width}};
  // Checked in list order: with XLEN 0 and FLEN 65, the message is "swt.XLEN must be 1 to 64, not
  // 0".
  for (auto [key, value] : widths)
    if (value < 1 || value > 64)
      throw std::runtime_error(where(config_path, key) + " must be 1 to 64, not " +
                               std::to_string(value));
  // The check above keeps both values at most 64, so the int casts keep their value.
  g.xlen = int(xlen);
  g.flen = int(flen);
  g.poison_enable = poison_enable == poison_enable_syntax_t::number
                        ? config_number(swt, "POISON_ENABLE", config_path) != 0
                        : config_switch(swt, "POISON_ENABLE", config_path);
  return g;
}
