// recout: the report channel and its records.
//
// A program writes one report to the report channel, unit 1, as records:
// lines of at most 80 columns in free form (write_free_form) or up to 2112
// in a layout of fixed-point fields (write_laid_out). The channel is
// connected by the first record: to the destination named by the first
// command-line argument or, when there is none, by the answer to a question
// on the console. A reserved device name (CON, USER, ERR, PRN, LPT1, NUL,
// COM1, AUX, LINE, with or without an extension) as the last component of
// the name selects a device; any other name is a disk file, created or cut
// to zero length.
//
// The first column of every record is its control column. A disk file
// receives every record whole, followed by CR LF. A device (the console,
// standard error, the printer, a serial line) shows a record without its
// control column and takes from that column what goes before the record:
//
//   ' ' (and any other byte)  CR LF, but nothing before the first record
//   '0'                       CR LF CR LF, a blank line (CR LF alone first)
//   '1'                       CR LF FF BS ' ' CR, a new page
//   '+'                       CR, so the record overprints the line before
//
// and after the last record one more CR LF. Free-form records always hold a
// blank there; a layout that does not begin with blanks(1) or more puts its
// first field's first character there, so that on a device -1.5 in a full
// first field shows as "1.5" and a leading "1" starts a new page. NUL
// discards the report.
//
// Examples, each with the records it writes, as a disk file holds them
// before their CR LF:
//
//   write_free_form({cp866("tU"), cp866("eulerU"), cp866("exact")})
//     " tUeulerUexact"
//   write_free_form({0.0F, 1.0F, -2.25F})
//     "    0.000000E+00        1.000000       -2.250000"
//   write_free_form({cp866("t ="), 0.25F, cp866("s")})
//     " t =   2.500000E-01s"
//   write_free_form({1.0F, 2.0F, 3.0F, 4.0F, 5.0F})
//     "        1.000000        2.000000        3.000000        4.000000"
//     "        5.000000"
//   write_free_form({})
//     " "
//   write_laid_out(layout{blanks(2), fixed(8, 3), fixed(10, 5)}, {0.25F, -1.5F})
//     "      .250  -1.50000"
//   write_laid_out(layout{blanks(1), fixed(4, 1), blanks(3)}, {123.4F})
//     " ****"
//   write_laid_out(layout{fixed(4, 1)}, {-1.5F})
//     "-1.5"
//
// and on the console the last shows as "1.5".
#pragma once

#include "recout/cxx20.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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
// exit: returning from main or calling exit finishes the report, and a disk
// file then holds every whole record written before, never a part of one.
// On a thread that is inside a record of its own (exit from a signal
// handler) the report is finished at once, up to the last whole record: a
// record of which the file holds a part already is written whole, the rest
// of an unfinished call is left out. Another thread's record in flight is
// waited for, at most 2 seconds; where it does not end, the run ends with a
// message and status 1. A thread that waits for the destination's name on
// the console is not waited for: the run ends at once with the status the
// program gave. Once the report is finished, the thread that called exit
// keeps the channel until the process ends: other threads' records and
// closes wait for the end of the run and never fail as records after the
// close, and a record on the exiting thread itself (from an atexit handler
// registered before start or the first record, which runs after the
// library's) ends the run with the message and status 1 of any record after
// the close.
//
// terminate: an uncaught exception finishes the report as exit does before
// the run goes on to abort, except that where another thread's record does
// not end within the 2 seconds, the run aborts without finishing it. Once
// the report is finished the channel is kept, as after exit.
//
// fork: a child made after the channel opened gets a closed copy of it. Its
// exit writes nothing (the records buffered so far are the parent's to
// write), and a record in the child ends it with status 1; a child that
// writes a report of its own must exec a program that does. A child made
// before the first record has an unconnected channel of its own. fork waits
// for another thread's call in flight to end, a wait for the destination's
// name on the console among them.
//
// Signal handlers: a handler may end the run with exit, as above, or with
// std::_Exit, which finishes nothing (a disk file keeps what its writes so
// far put there, which may end inside a record), and call nothing else of
// the library's. A record, a close or a fork from a handler that
// interrupted a record of its own thread cannot wait for that record to
// end: it ends the run with a message naming it and status 1, at once, the
// C streams left as they are.

// Called first in main: keeps the command line for the channel's
// destination and clears the floating-point exception flags. Without it the
// destination is asked for on the console. Either way the channel, once a
// record has opened it, is finished when the program returns from main or
// calls exit, and before an uncaught exception ends it.
void start(int argc, char** argv);

// start(program, destination): as start(argc, argv), for a program that
// names its report's destination itself (a tool that writes a program's
// report among other work): the destination, in UTF-8, is taken as the
// first argument would be, and program names the program in the messages.
void start(std::string_view program, std::string_view destination);

// A number that is neither a float nor a real: an expression of reals,
// evaluated in the extended type, a double or an integer. A record takes it
// rounded once to single precision, as its assignment to a real would.
template <class Number>
concept other_number = std::is_arithmetic_v<Number> && !std::is_same_v<Number, float>;

// One item of a free-form record: a text of code page 866 bytes, written
// byte for byte, or a single-precision real (a float, a real, or another
// number rounded once).
//
// A free-form record is its control blank and at most 79 columns more.
// Texts are written as they are, with no blank before or after them: a
// text that follows a text or a real is joined to it. A real is rendered
// by render_free_form (seven significant digits) and right-justified in a
// field of 15 columns, 16 when a real comes before it, so that two reals
// always have a blank between them; its blanks go before its digits and a
// record never ends in blanks of its own. An item that does not fit the
// 79 columns starts a new record: a real whole, with its blanks (the first
// of them in the control column), so that a record holds four reals at
// most, and four after a text only of up to 15 bytes; a text is cut where
// the record is full and goes on in the next record after its control
// blank.
class item {
 public:
  item(const char* text) : item(std::string_view(text)) {}  // NOLINT: implicit by design
  item(std::string_view text) : text_(text), is_real_(false) {}  // NOLINT
  template <std::size_t Capacity>
  item(const cp866_text<Capacity>& text) : item(text.view()) {}  // NOLINT
  item(float value) : value_(value), is_real_(true) {}  // NOLINT
  item(real value) : item(value.value()) {}               // NOLINT
  template <class Number>
    requires other_number<Number>
  item(Number value) : item(stored(static_cast<extended>(value))) {}  // NOLINT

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

// A layout for laid-out records: runs of blanks and fixed-point fields, in
// order. A field of width w and d decimals holds the value rounded to d
// decimals, right-justified, with no zero before the decimal point of a
// magnitude below 1 (".250", "-.5"), or w asterisks when it does not fit.
// The record is the elements side by side, from its first column, which is
// the control column: a layout begins with blanks(1) or more unless the
// first field's first character is meant for it. Blanks after the last
// field are never written.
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

// One value of a laid-out record: a float, a real, or another number
// rounded once, so that one list takes them mixed: {t, u - t, 2.0F}.
class field_value {
 public:
  field_value(float value) : value_(value) {}         // NOLINT: implicit by design
  field_value(real value) : value_(value.value()) {}  // NOLINT
  template <class Number>
    requires other_number<Number>
  field_value(Number value) : value_(stored(static_cast<extended>(value))) {}  // NOLINT

  float value() const { return value_; }

 private:
  float value_;
};

// Writes one laid-out record: one value per fixed-point field, in order.
// Throws std::invalid_argument when the counts differ, or when an element
// made without blanks() or fixed() lies outside their bounds; nothing is
// written then. Should the exception end the program, the records written before it
// still reach the destination.
void write_laid_out(const layout& fields, std::initializer_list<field_value> values);
// The same for values held elsewhere: an array, a vector, a list of floats.
void write_laid_out(const layout& fields, std::span<const float> values);

// Finishes the report: a device that received a record gets a final CR LF,
// a disk file is written out, made durable and closed. Without a record,
// nothing is opened; a second call does nothing. A record written after it,
// also after a close before any record, ends the run with a message and
// exit status 1.
void close_report();

namespace detail {

// The channel connected to memory for as long as it lives.
class memory_report {
 public:
  memory_report();
  ~memory_report();
  memory_report(const memory_report&) = delete;
  memory_report& operator=(const memory_report&) = delete;

  std::string take();

 private:
  bool taken_ = false;
};

}  // namespace detail

// report_in_memory(report): runs report, a function that writes records
// (and may call close_report), with the channel connected to memory instead
// of a destination, and returns the bytes that a disk file would hold: the
// same records, each with its control column and CR LF. It is for testing a
// report program without files. The channel must be unconnected or closed,
// and is put back as it was, so that a test may run one report after
// another; where another report is being written, std::logic_error is
// thrown. The command line is not looked at and nothing is asked. The rest
// is as in a run: a record after close_report or an arithmetic fault ends
// the run, and records from every thread go to the report while it runs.
// An exception out of report goes on to the caller, the channel put back.
//
//   const std::string bytes = recout::report_in_memory([] { write_table(); });
template <class Report>
  requires std::invocable<Report&>
std::string report_in_memory(Report&& report) {
  detail::memory_report memory;
  report();
  return memory.take();
}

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
