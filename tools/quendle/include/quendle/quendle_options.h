// The command line of the trace formatter.
#pragma once

#include <string>

// The output formats (-f): "swt", "ingress", "pconly", "raw".
enum class output_format_t { swt, ingress, pconly, raw };
// The input formats (--iformat): "swt", "hwt", and "rvt", which copies the
// RVT words out instead of listing the trace.
enum class input_format_t { swt, hwt, rvt };

struct quendle_options_t {
  std::string trace;
  std::string output;
  std::string config;
  output_format_t format = output_format_t::swt;
  input_format_t iformat = input_format_t::swt;
  bool ts = false;
  bool uiid = false;
  bool cc = false;
  bool fr = false;
  bool profile = false;
  unsigned long hmask = 3;
  std::string mode = "MSU";
  bool disable_interrupts = false;
  std::string ts_format = "10ld";  // printf integer conversion without "%"
  std::string uiid_format = "08lx";
  bool show_rvt = false;
  bool show_l2t = false;
  bool show_dct = false;
};

// Parses argv. Command-line errors, help and version end the process inside
// the parser (status 1, or 0 for help and version); the two printf formats
// and the message switches with the binary ingress format (unless the input
// format is "rvt", which writes no messages) are checked here, so a bad
// combination is refused before anything is written.
quendle_options_t parse_quendle_command_line(int argc, const char* const* argv);
