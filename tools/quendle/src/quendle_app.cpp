#include "quendle/quendle_app.h"

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cpu_disassembler.h"
#include "common/soc_config.h"
#include "etrace/formatters/et_ingress_formatter.h"
#include "etrace/formatters/et_pconly_formatter.h"
#include "etrace/formatters/et_raw_formatter.h"
#include "etrace/formatters/et_swt_formatter.h"
#include "etrace/mh_swt_reader.h"
#include "etrace/stream/et_reader.h"
#include "etrace/stream/mh_rvt_reader.h"
#include "output_file.h"
#include "record_loop.h"
#include "standard_output/standard_output.h"
#include "xcfg/ConfigNode.h"

namespace {

// Reports an error met while writing out, keeping what was written: the file
// is flushed and closed on the way out.
int fail_keeping_output(output_file_t& out, const std::exception& e) {
  std::cerr << "ERROR: " << e.what() << std::endl;
  try {
    out.flush();
  } catch (const std::exception& write_failure) {
    std::cerr << "ERROR: " << write_failure.what() << std::endl;
  }
  return 1;
}

int extract_rvt(const quendle_options_t& o, const et_stream_geometry_t& geometry) {
  mh_rvt_reader_t extractor(o.trace, geometry);
  output_file_t out(o.output, std::ios::binary | std::ios::trunc);
  const unsigned long chunk = 1048576;
  std::vector<char> buffer(chunk);
  try {
    for (;;) {
      const unsigned long n = extractor.extract(buffer.data(), chunk);
      if (n == 0) break;
      out.write(buffer.data(), n);
    }
  } catch (const std::exception& e) {
    return fail_keeping_output(out, e);
  }
  out.close();
  return 0;
}

// Writing the output replaces it: refuse a path that names one of the
// inputs, through a link or under another name, before anything is opened
// for writing.
void refuse_output_over(const std::string& output, const char* what,
                        const std::vector<std::string>& inputs) {
  struct stat out;
  if (stat(output.c_str(), &out) != 0) return;  // a new file
  for (const std::string& path : inputs) {
    struct stat input;
    if (stat(path.c_str(), &input) == 0 && input.st_dev == out.st_dev && input.st_ino == out.st_ino)
      throw std::runtime_error("output file '" + output + "' is the " + what + " file '" + path +
                               "'; refusing to overwrite it");
  }
}

std::unique_ptr<et_base_formatter_t> make_formatter(const quendle_options_t& o,
                                                    const et_stream_geometry_t& soc) {
  switch (o.format) {
    case output_format_t::swt:
      return std::make_unique<et_swt_formatter_t>(uint64_t(soc.xlen), uint64_t(soc.flen),
                                                  soc.paddr_width, o.ts, o.uiid, o.cc, o.fr,
                                                  o.profile, o.ts_format, o.uiid_format, "-30s");
    case output_format_t::ingress:
      return std::make_unique<et_ingress_formatter_t>(uint64_t(soc.xlen));
    case output_format_t::pconly: return std::make_unique<et_pconly_formatter_t>();
    case output_format_t::raw: return std::make_unique<et_raw_formatter_t>();
  }
  throw std::logic_error("an output format without a formatter");
}

int run(const quendle_options_t& o) {
  refuse_output_over(o.output, "trace", {o.trace});
  refuse_output_over(o.output, "configuration", {o.config});
  std::vector<std::string> config_files;
  const ConfigNodeClass::NodePtr root = load_soc_config(o.config, &config_files);
  if (!root) return 255;
  // The files it includes are known once it is loaded.
  refuse_output_over(o.output, "configuration", config_files);

  const auto swt = config_node(*root, "swt", o.config);
  const et_stream_geometry_t geometry =
      read_stream_geometry(*swt, o.config, poison_enable_syntax_t::number);

  std::cout << "Selected harts mask: 0x" << std::hex << o.hmask << std::endl;

  // A trace that cannot be read at all is reported first; the output is
  // checked before the trace is read, and written only once there is
  // something to write, so an existing output stays as it was until then.
  et_reader_t::check_readable(o.trace);
  switch (o.iformat) {
    case input_format_t::rvt: return extract_rvt(o, geometry);
    case input_format_t::swt:
    case input_format_t::hwt: break;  // listed
  }

  auto reader = std::make_unique<mh_swt_reader_t>(o.trace, o.hmask, !o.show_rvt, !o.show_l2t,
                                                  !o.show_dct, geometry);
  std::unique_ptr<et_base_formatter_t> formatter = make_formatter(o, geometry);

  const cpu_disassembler_t disassembler(*root, o.config, cpu_key_order_t::isa_first);

  output_file_t out(o.output, formatter->get_openmode());
  try {
    record_loop_t(o, *formatter, disassembler.get(), out).run(*reader);
  } catch (const std::exception& e) {
    return fail_keeping_output(out, e);
  }
  out.close();
  return 0;
}

}  // namespace

int run_quendle(const quendle_options_t& options) {
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << "ERROR: " << e.what() << std::endl;
    return 1;
  }
}

int quendle_main(int argc, const char* const* argv) {
  // A write past the file-size limit fails (EFBIG) and is reported like any
  // failed write, instead of ending the process with nothing said.
  std::signal(SIGXFSZ, SIG_IGN);
  standard_output_watch_t standard_output("cannot write to standard output");
  return standard_output.checked(run_quendle(parse_quendle_command_line(argc, argv)));
}
