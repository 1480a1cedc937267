// The trace formatter program: configuration, reader, formatter and the
// record loop from the trace file to the output file.
#pragma once

#include "quendle/quendle_options.h"

// Runs the program for parsed options and returns its exit status: 0 at the
// end of the trace, 1 after an error ("ERROR: " and the reason on standard
// error), 255 when the configuration file cannot be loaded.
int run_quendle(const quendle_options_t& options);

// The whole program: command line, then run_quendle. A standard-output line
// that cannot be written ends it there, with status 1: the two lines come
// before the trace is read and the output file is opened.
int quendle_main(int argc, const char* const* argv);
