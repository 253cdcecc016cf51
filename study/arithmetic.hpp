// Which arithmetic a study's result comes from: the program's own
// (single-precision quantities, the time accumulated step by step) or the
// rule's own (the extended type throughout). The command line's
// arithmetic_choice asks for one of them or both.
#pragma once

namespace study {

enum class arithmetic { program, ideal };

}  // namespace study
