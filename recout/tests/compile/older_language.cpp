// A user's program in C++17: recout's headers refuse it in one error.
#include <recout/recout.hpp>

int main() { recout::close_report(); }
