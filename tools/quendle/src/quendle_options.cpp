/*
 * Parses quendle's command line into quendle_options_t with TCLAP. Each option takes its default
 * from a default-constructed options object, and the values are copied back into it after parsing.
 * The format tables give both the names TCLAP will accept and the default's name, and format_named
 * turns an accepted name back into its enum. The two printf formats are checked as TCLAP assigns
 * them, through int_format_arg_t. After parsing, message switches combined with ingress output end
 * the process with status 1.
 */
#include "quendle/quendle_options.h"

#include <tclap/CmdLine.h>

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "etrace/formatters/et_printf_format.h"

namespace {

// A printf format for one integer taken from the command line. TCLAP assigns
// the option text to it; a text that is not one integer conversion (with
// literal text around it), or whose result could outgrow its column, is
// refused there, as a parse error (the only exception TCLAP handles).
struct int_format_arg_t {
  // With the StringLike category, TCLAP hands the whole option text to operator= instead of
  // reading it with stream extraction, so a format with spaces such as "10ld cycles" arrives in
  // one piece.
  typedef TCLAP::StringLike ValueCategory;

  // The accepted spec, without the leading % sign.
  std::string text;

  int_format_arg_t() = default;
  // Builds the default value unchecked; only operator= checks a spec.
  explicit int_format_arg_t(const std::string& spec) : text(spec) {}
  int_format_arg_t& operator=(const std::string& spec) {
    try {
      // Constructing et_int_format_t is the check itself, and the object is then thrown away. Its
      // invalid_argument becomes ArgParseException so that TCLAP reports it as a PARSE ERROR.
      et_int_format_t check(spec);
    } catch (const std::invalid_argument& e) {
      throw TCLAP::ArgParseException(e.what());
    }
    // Assigned only after the check passes, so a refused spec never replaces the value.
    text = spec;
    return *this;
  }
};

// Printed by --help.
const char* const program_message =
    "Output trace file has the following format:\n"
    "<timestamp> (uiid.coreid) privc [PC] |chunk| disasm regs_value\n"
    "Example command that may be used to construct formatted trace file for core#0:\n"
    "/opt/velkor/bin/quendle -t trace.ctd -o out.std --cc --fd --uiid --hmask 1\n"
    "Formatted trace will be stored to file out.std:\n"
    "...\n"
    "(00000025.0) Mc [00400000b4] |00000297| auipc t0,0x00000 RD[05]=00000000400000b4\n"
    "(00000026.0) Mc [00400000b8] |01028293| addi t0,t0,16 RS1[05]=00000000400000b4 "
    "RD[05]=00000000400000c4\n"
    "...\n"
    "In trace above first instruction with PC=0x400000b4 and UIID=0x25 was executed on core#0 "
    "(Machine privilege level).\n"
    "In trace above second instruction with PC=0x400000b8 and UIID=0x26 was executed on core#0 "
    "(Machine privilege level)";

// Shown as the --hmask help.
const char* const hmask_help =
    "Mask of selected harts/cores (default: 3).\n"
    "Examples:\n"
    "If hmask == 1, then hart (core) with id = 0 will be selected for trace.\n"
    "If hmask == 2, then hart (core) with id = 1 will be selected for trace.\n"
    "If hmask == 3, then harts (cores) with id = 0 and id = 1 will be selected for trace.\n";

// Shown as the --iformat help.
const char* const iformat_help =
    "Format input selection (default: swt).\n"
    "Possible input formats:\n"
    "swt: this format is used for RTL simulation trace or for software simulation trace;\n"
    "hwt: this format is used for extended FPGA trace;\n"
    "rvt: extract rvt substream from hwt stream\n";

// Shown as the -f help.
const char* const format_help =
    "Format output selection (default: swt).\n"
    "Possible output formats:\n"
    "swt: this format is used for RTL simulation trace or for software simulation trace;\n"
    "ingress: this format is used for software nexus trace;\n"
    "pconly: this format is used for PC only trace;\n"
    "raw: unformatted raw trace data";

// The formats by their names on the command line, in the order the help
// lists them.
template <typename format_t>
using format_names_t = std::pair<format_t, const char*>;
// The entry order sets the order of the allowed values TCLAP shows.
const format_names_t<output_format_t> output_formats[] = {{output_format_t::swt, "swt"},
                                                          {output_format_t::ingress, "ingress"},
                                                          {output_format_t::pconly, "pconly"},
                                                          {output_format_t::raw, "raw"}};
const format_names_t<input_format_t> input_formats[] = {
    {input_format_t::swt, "swt"}, {input_format_t::hwt, "hwt"}, {input_format_t::rvt, "rvt"}};

// The names in table order, used for TCLAP's ValuesConstraint.
template <typename format_t, std::size_t n>
std::vector<std::string> format_names(const format_names_t<format_t> (&formats)[n]) {
  std::vector<std::string> names;
  for (const auto& entry : formats) names.push_back(entry.second);
  return names;
}

// Gives the default's text. The throw is reached only when a default format has no table entry.
template <typename format_t, std::size_t n>
const char* name_of(const format_names_t<format_t> (&formats)[n], format_t format) {
  for (const auto& [entry, name] : formats)
    if (entry == format) return name;
  throw std::logic_error("a format without a name");
}

// The format of a name the command line has checked against the names.
template <typename format_t, std::size_t n>
format_t format_named(const format_names_t<format_t> (&formats)[n], const std::string& name) {
  // The names accepted by TCLAP come from this same table, so a name that reached here is found in
  // it.
  for (const auto& [format, format_name] : formats)
    if (name == format_name) return format;
  throw std::logic_error("no format named '" + name + "'");
}

// For example, ("UIID", "08lx") gives "UIID output format for SWT formatter, must be valid for
// integers in sprintf(), without leading % sign (default: 08lx)."
std::string int_format_help(const char* what, const char* default_spec) {
  return std::string(what) +
         " output format for SWT formatter, must be valid for integers in sprintf(), without "
         "leading % sign (default: " +
         default_spec + ").";
}

}  // namespace

quendle_options_t parse_quendle_command_line(int argc, const char* const* argv) {
  quendle_options_t o;
  // Uses a space as the value delimiter. --version prints "1.0", and true adds the help and
  // version switches.
  TCLAP::CmdLine cmd(program_message, ' ', "1.0", true);

  // Added in this order; TCLAP lists them in reverse.
  TCLAP::SwitchArg show_dct("", "show-dct", "Enable printing DCT messages (default: off).", cmd,
                            false);
  TCLAP::SwitchArg show_l2t("", "show-l2t", "Enable printing L2T messages (default: off).", cmd,
                            false);
  TCLAP::SwitchArg show_rvt("", "show-rvt", "Enable printing RVT messages (default: off).", cmd,
                            false);
  // The default comes from o.uiid_format through the unchecked constructor.
  TCLAP::ValueArg<int_format_arg_t> uiid_format("", "swt-uiid-format",
                                                int_format_help("UIID", "08lx"), false,
                                                int_format_arg_t(o.uiid_format), "string", cmd);
  TCLAP::ValueArg<int_format_arg_t> ts_format("", "swt-ts-format",
                                              int_format_help("Timestamp", "10ld"), false,
                                              int_format_arg_t(o.ts_format), "string", cmd);
  TCLAP::SwitchArg disable_interrupts(
      "", "disable-interrupts",
      "This flag disable tracing of interrupts (tracing of interrupt is enabled by default).", cmd,
      false);
  TCLAP::ValueArg<std::string> mode("m", "mode",
                                    "Privilege modes that should be traced (default: MSU).", false,
                                    o.mode, "string", cmd);
  // Read as a number, so a hex text such as "0x3" is a parse error.
  TCLAP::ValueArg<unsigned long> hmask("", "hmask", hmask_help, false, o.hmask, "number", cmd);
  TCLAP::SwitchArg profile("", "profile",
                           "Enable printing profile info based on timestamp data (default: off).",
                           cmd, false);
  TCLAP::SwitchArg fr("", "fr",
                      "Enable printing fetch redirect indications to output trace (default: off).",
                      cmd, false);
  TCLAP::SwitchArg cc("", "cc", "Enable printing code chunks to output trace (default: off).", cmd,
                      false);
  TCLAP::SwitchArg uiid("", "uiid",
                        "Enable printing unique instruction identifier (UIID) to output trace "
                        "(default: off).\nFormat: (uiid.coreid)",
                        cmd, false);
  TCLAP::SwitchArg ts("", "ts", "Enable printing timestamps to output trace (default: off).", cmd,
                      false);
  std::vector<std::string> iformats = format_names(input_formats);
  TCLAP::ValuesConstraint<std::string> iformat_values(iformats);
  TCLAP::ValueArg<std::string> iformat("", "iformat", iformat_help, false,
                                       name_of(input_formats, o.iformat), &iformat_values, cmd);
  std::vector<std::string> formats = format_names(output_formats);
  TCLAP::ValuesConstraint<std::string> format_values(formats);
  TCLAP::ValueArg<std::string> format("f", "format", format_help, false,
                                      name_of(output_formats, o.format), &format_values, cmd);
  TCLAP::ValueArg<std::string> config(
      "c", "config", "Configuration file with design-specific parameters (tamrincfg).", true, "",
      "string", cmd);
  TCLAP::ValueArg<std::string> output("o", "output", "Output file for formatted trace.", true, "",
                                      "string", cmd);
  TCLAP::ValueArg<std::string> trace("t", "trace", "Trace file to load.", true, "", "string", cmd);

  // Every parse error, including a refused printf format or a format name outside the tables, is
  // reported as PARSE ERROR with status 1 before any file is touched.
  cmd.parse(argc, argv);

  o.trace = trace.getValue();
  o.output = output.getValue();
  o.config = config.getValue();
  // Maps the checked name back to its enum value.
  o.format = format_named(output_formats, format.getValue());
  o.iformat = format_named(input_formats, iformat.getValue());
  o.ts = ts.getValue();
  o.uiid = uiid.getValue();
  o.cc = cc.getValue();
  o.fr = fr.getValue();
  o.profile = profile.getValue();
  o.hmask = hmask.getValue();
  o.mode = mode.getValue();
  o.disable_interrupts = disable_interrupts.getValue();
  // Takes the checked spec from the wrapper.
  o.ts_format = ts_format.getValue().text;
  o.uiid_format = uiid_format.getValue().text;
  o.show_rvt = show_rvt.getValue();
  o.show_l2t = show_l2t.getValue();
  o.show_dct = show_dct.getValue();

  // The message lines are text: inside the binary ingress records they would
  // leave a file that nothing can read. RVT extraction makes no formatter and
  // writes no message lines, so there the switches do nothing.
  if (o.format == output_format_t::ingress && o.iformat != input_format_t::rvt &&
      (o.show_rvt || o.show_l2t || o.show_dct)) {
    // Joins the given switches with ", " in rvt, l2t, dct order. For example, --show-dct followed
    // by --show-l2t yields "--show-l2t, --show-dct".
    std::string given;
    for (auto [on, name] : {std::pair<bool, const char*>{o.show_rvt, "--show-rvt"},
                            {o.show_l2t, "--show-l2t"},
                            {o.show_dct, "--show-dct"}})
      if (on) given += std::string(given.empty() ? "" : ", ") + name;
    std::cerr << "PARSE ERROR: " << given
              << " cannot be used with -f ingress: message lines would break its binary records"
              << std::endl;
    // Exits with status 1, the same as TCLAP's parse errors in the tests, before any file has been
    // opened.
    std::exit(1);
  }
  return o;
}
