// The floating-point exception flags that classify an arithmetic fault.
#pragma once

namespace recout::detail {

// Clears every floating-point exception flag: called when a run starts.
void clear_fault_flags();

}  // namespace recout::detail
