// The start of a run: what start does before the first record.
#include "channel.hpp"
#include "destination.hpp"
#include "failure.hpp"
#include "fault_flags.hpp"
#include "recout/recout.hpp"

namespace recout {

void start(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) detail::set_program_name(argv[0]);
  detail::keep_command_line(argc, argv);
  detail::clear_fault_flags();
  detail::finish_at_exit();
}

void start(std::string_view program, std::string_view destination) {
  detail::set_program_name(program);
  detail::keep_destination_name(destination);
  detail::clear_fault_flags();
  detail::finish_at_exit();
}

}  // namespace recout
