// recout: the report channel and its records.
//
// A program writes one report to the report channel, unit 1. The channel is
// connected by the first record: to the destination named by the first
// command-line argument or, when there is none, by the answer to a question
// on the console. A reserved device name (CON, USER, ERR, PRN, LPT1, NUL,
// COM1, AUX, LINE, with or without an extension) as the last component of
// the name selects a device; any other name is a disk file, created or cut
// to zero length. A disk file receives
// every record followed by CR LF; a device drops each record's first column
// (the control column) and receives CR LF before every record but the first
// and once more at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "recout/arithmetic.hpp"
#include "recout/cp866.hpp"

namespace recout {

// What ends the process. The library ends it itself, with std::_Exit, in
// two cases: a destination that cannot be opened, written, synchronised or
// closed, an answer that cannot be read, or a record after the close (one
// line on standard error, exit status 1); and an arithmetic fault
// (stop_on_fault: its message, status 128 + the fault's number, the report
// left unwritten). Before it does, the program's C streams are written out
// (standard output's buffer is dropped when standard output is what
// failed). No destructors and no atexit handlers run then.
//
// Threads: each call of write_free_form, write_laid_out and close_report is
// one step for the others, as a call of C stdio is: the records of one call
// (two or more where a free-form call wraps) are written together, and the
// calls of several threads in the order they took the channel.
//
// A thread that ends the run finishes the report as follows. An uncaught
// exception or exit on a thread that is inside a record of its own (exit
// from a signal handler) finishes it at once. Another thread's record in
// flight is waited for, at most 2 seconds: exit then ends the run with a
// message and status 1 where it did not end, terminate goes on to abort.
// Once terminate has finished the report, other threads' records wait for
// the end of the run; they never fail as records after the close. A thread
// that waits for the destination's name on the console is not waited for:
// the run ends at once with the status the program gave.
//
// fork: a child made after the channel opened gets a closed copy of it. Its
// exit writes nothing (the records buffered so far are the parent's to
// write), and a record in the child ends it with status 1; a child that
// writes a report of its own must exec a program that does.

// Called first in main: keeps the command line for the channel's
// destination and clears the floating-point exception flags. Without it the
// destination is asked for on the console. Either way the channel, once a
// record has opened it, is finished when the program returns from main or
// calls exit, and before an uncaught exception ends it.
void start(int argc, char** argv);

// The same for a program that names its report's destination itself (a
// tool that writes a program's report among other work): `destination`, in
// UTF-8, is taken as the first argument would be, and `program` names the
// program in the messages.
void start(std::string_view program, std::string_view destination);

// One item of a free-form record: a text of code page 866 bytes, written
// byte for byte, or a single-precision real.
class item {
 public:
  item(const char* text) : item(std::string_view(text)) {}  // NOLINT: implicit by design
  item(std::string_view text) : text_(text), is_real_(false) {}  // NOLINT
  template <std::size_t Capacity>
  item(const cp866_text<Capacity>& text) : item(text.view()) {}  // NOLINT
  item(float value) : value_(value), is_real_(true) {}  // NOLINT
  item(real value) : item(value.value()) {}               // NOLINT

  bool is_real() const { return is_real_; }
  std::string_view text() const { return text_; }
  float value() const { return value_; }

 private:
  std::string_view text_;
  float value_ = 0.0F;
  bool is_real_;
};

// Writes one free-form record; {} writes a blank record.
void write_free_form(std::initializer_list<item> items);

// The longest run of blanks, the widest fixed-point field and the most
// decimals a layout or render_fixed takes: the 132 columns of the longest
// record a device takes.
inline constexpr int max_columns = 132;

// A layout for laid-out records: blank fields and fixed-point fields.
struct layout_element {
  enum class kind { blanks, fixed };
  kind what;
  int width;
  int decimals;
};

namespace detail {

// Without exceptions (-fno-exceptions), arguments refused at run time end
// the run as an uncaught exception would: `why` on standard error, the
// records before it written out, then abort.
[[noreturn]] void refuse_without_exceptions(const char* why);

// Refuses a call's arguments with an Error, or as above. In a constant
// expression it is no constant, and compilation stops there.
template <class Error>
[[noreturn]] constexpr void refuse(const char* why) {
#if defined(__cpp_exceptions)
  throw Error(why);
#else
  refuse_without_exceptions(why);
#endif
}

}  // namespace detail

// Throw std::invalid_argument for a count outside 0 to max_columns.
constexpr layout_element blanks(int columns) {
  if (columns < 0 || columns > max_columns) {
    detail::refuse<std::invalid_argument>("a run of blanks takes 0 to 132 columns");
  }
  return {layout_element::kind::blanks, columns, 0};
}
constexpr layout_element fixed(int width, int decimals) {
  if (width < 0 || width > max_columns || decimals < 0 || decimals > max_columns) {
    detail::refuse<std::invalid_argument>("a fixed-point field takes 0 to 132 columns and 0 to 132 decimals");
  }
  return {layout_element::kind::fixed, width, decimals};
}

class layout {
 public:
  static constexpr std::size_t capacity = 16;

  // Throws std::length_error for more than `capacity` elements.
  constexpr layout(std::initializer_list<layout_element> elements) {
    if (elements.size() > capacity) detail::refuse<std::length_error>("a layout holds at most 16 elements");
    for (const layout_element& element : elements) elements_[size_++] = element;
  }

  constexpr const layout_element* begin() const { return elements_; }
  constexpr const layout_element* end() const { return elements_ + size_; }

 private:
  layout_element elements_[capacity]{};
  std::size_t size_ = 0;
};

namespace detail {

// The longest laid-out record: every element a run of 132 blanks or a field
// of 132 columns. A free-form record has at most 79 bytes.
inline constexpr std::size_t max_record_length = layout::capacity * max_columns;

}  // namespace detail

// Writes one laid-out record: one value per fixed-point field, in order.
// Throws std::invalid_argument when the counts differ, or when an element
// made without blanks() or fixed() lies outside their bounds; nothing is
// written then. Should the exception end the program, the records written before it
// still reach the destination.
void write_laid_out(const layout& fields, std::initializer_list<float> values);
void write_laid_out(const layout& fields, std::initializer_list<real> values);

// Finishes the report: a device that received a record gets a final CR LF,
// a disk file is written out, made durable and closed. Without a record,
// nothing is opened; a second call does nothing. A record written after it,
// also after a close before any record, ends the run with a message and
// exit status 1.
void close_report();

// The text of a free-form real before it is right-justified in its field:
// seven significant digits, fixed form for 1 <= magnitude < 10^7, exponent
// form otherwise ("1.000000", "0.000000E+00").
std::string render_free_form(float value);

// The contents of a fixed-point field exactly `width` characters wide with
// `decimals` digits after the period, or `width` asterisks when the value
// does not fit. Throws std::invalid_argument for a width or a count of
// decimals outside 0 to max_columns.
std::string render_fixed(float value, int width, int decimals);

}  // namespace recout
