/*
 * Runs a caller's steps against a reader and writes each result as a short token, so that a test
 * compares a single string. RVT words that rise by one within a single cycle fold into a run
 * "first-last@cycle". An instruction, a null, the end of a step or an error closes the pending run
 * before its own token. An error ends only its own step, and the later steps run on the same
 * reader.
 */
#include "etrace_support/reader_steps.h"

#include <sstream>
#include <stdexcept>

namespace et_test {

std::string run_steps(mh_swt_reader_t& reader, const std::vector<step_t>& steps) {
  std::ostringstream out;
  uint64_t run_first = 0, run_last = 0, run_cycle = 0;
  bool in_run = false;
  // Writes the pending run, if there is one, and clears it; each token writer calls this first, so
  // runs stay in stream order.
  auto end_run = [&] {
    if (in_run)
      out << std::hex << run_first << '-' << run_last << std::dec << '@' << run_cycle << ' ';
    in_run = false;
  };
  for (const step_t& step : steps) {
    try {
      if (step.objects > 0) {
        for (int k = 0; k < step.objects; ++k) {
          const et_object_t* object = reader.get_next_object();
          if (object == nullptr) {
            end_run();
            out << "end ";
            // A null ends the rest of the step's count, so objects(all) reads to the end.
            break;
          }
          if (object->kind == et_object_t::KIND_INSN) {
            end_run();
            out << 'i' << object->insn.uiid << '@' << std::hex << object->insn.pc << std::dec
                << (object->insn.committed ? " " : "- ");
            continue;
          }
          const uint64_t word = object->rvt.data, cycle = object->rvt.cycle;
          // e.g. words 3 and 4 at cycle 2, then 5 at cycle 3, give "3-4@2 5-5@3 ".
          if (!in_run || word != run_last + 1 || cycle != run_cycle) {
            end_run();
            in_run = true;
            run_first = word;
            run_cycle = cycle;
          }
          run_last = word;
        }
        // Runs never span steps: a step that stops mid-run still writes it.
        end_run();
      } else if (step.bits > 0) {
        out << std::hex << reader.get_bits(step.bits) << std::dec << ' ';
      } else if (step.objects == init.objects) {
        reader.init();
        out << "init ";
      } else {
        reader.parse_more();
        out << "parsed ";
      }
    } catch (const std::underflow_error& e) {
      end_run();
      out << "underflow" << (*e.what() ? ":text " : " ");
    } catch (const std::runtime_error& e) {
      end_run();
      out << e.what() << ' ';
    }
  }
  return out.str();
}

std::string words(uint64_t from, uint64_t to, uint64_t cycle) {
  std::ostringstream out;
  out << std::hex << from << '-' << to << std::dec << '@' << cycle << ' ';
  return out.str();
}

std::string hex_of(uint64_t value) {
  std::ostringstream out;
  out << std::hex << value << ' ';
  return out.str();
}

}  // namespace et_test
