// recout: the report channel and its records.
//
// A program writes one report as records: lines of texts and numbers in
// free form (write_free_form, at most 79 columns) or in a layout of fields
// (write_laid_out, up to 2112 columns). The first column of every record
// is its control column: a disk file keeps it, but a device (the console,
// a printer) does not show it and takes from it what goes before the line:
// a '1' there starts a new page, a '0' leaves a blank line. Free-form
// records hold a blank there; a layout puts its first field's first
// character there unless it begins with blanks(1), so begin every layout
// with blanks(1). Free form rounds a real to seven significant digits and
// shows it in fixed form from 1 to below 10^7, always with six decimals,
// zeros past the seventh digit ("1000.000000", "123456.700000"), and in
// exponent form otherwise ("1.000000E+07").
//
// Examples, each with the records it writes, as a disk file holds them
// before their CR LF:
//
//   write_free_form({1000.0F, 123456.7F, 1e7F})
//     "     1000.000000   123456.700000    1.000000E+07"
//   write_laid_out(layout{blanks(1), fixed(4, 1)}, {12.5F})
//     " 12.5"
//   write_laid_out(layout{fixed(4, 1)}, {12.5F})
//     "12.5"
// which a device shows as a new page and "2.5": its "1" stood in the
// control column.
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
//   write_laid_out(layout{blanks(1), fixed(10, 6), fixed(12, 1), fixed(5, 3)}, {123.4567F, 16777216.0F, -0.0004F})
//     " 123.456700  16777220.0 .000"
//   write_laid_out(layout{blanks(1), fixed(3, 0), fixed(4, 2)}, {2.5F, 0.125F})
//     "  3. .13"
//   write_laid_out(layout{blanks(1), text(6), integer(4), fixed(8, 3)}, {"n, t:", 12, 0.25F})
//     " n, t:   12    .250"
//   write_laid_out(layout{blanks(1), text(3), integer(3), integer(5)}, {"time", 1000, -999})
//     " tim*** -999"
//   write_laid_out(layout{fixed(4, 1)}, {-1.5F})
//     "-1.5"
// which a device shows as "1.5".
//
// The channel is connected by the first record: to the destination named
// by the first command-line argument or, when there is none, by the answer
// to a question on the console. A reserved device name (CON, USER, ERR,
// PRN, LPT1, NUL, COM1, AUX, LINE, with or without an extension) as the
// last component of the name selects a device; any other name is a disk
// file, created or cut to zero length. NUL discards the report.
//
// A disk file receives every record whole, followed by CR LF; where a write
// fails (a full disk), the run ends with the file cut back to the end of its
// last whole record. A device (the console, standard error, the printer, a
// serial line) shows a record without its control column and takes from
// that column what goes before the record:
//
//   ' ' (and any other byte)  CR LF, but nothing before the first record
//   '0'                       CR LF CR LF, a blank line (CR LF alone first)
//   '1'                       CR LF FF BS ' ' CR, a new page
//   '+'                       CR, so the record overprints the line before
//
// and after the last record one more CR LF. So on a device -1.5 in a full
// first field shows as "1.5", and a leading "1" starts a new page.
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
// program gave. Once the report is finished, another thread's record waits
// for the end of the run, which leaves it unwritten, and does not fail as a
// record after the close; but where the run has not ended within 2 seconds
// (an atexit handler or a static destructor that waits for that thread, as
// a thread pool's does), it ends the run with the message and status 1 of a
// record after the close. A close after the end does nothing. A record on
// the exiting thread itself (from an atexit handler registered before start
// or the first record, which runs after the library's) ends the run with
// that message and status at once.
//
// terminate: an uncaught exception finishes the report as exit does before
// the run goes on to abort, except that where another thread's record does
// not end within the 2 seconds, the run aborts without finishing it. Once
// the report is finished, records and closes are as after exit.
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
// C streams left as they are. While exit finishes the report, signals wait
// until it is finished (all but SIGPIPE, SIGABRT and those of faults), so
// that a handler's exit cannot end the run in the middle of it.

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

// An integer that an integer field takes: any signed or unsigned integer
// type of up to 64 bits (std::int8_t to std::uint64_t, int, std::size_t),
// so every value from -9223372036854775808 to 18446744073709551615; not
// bool, char and the other character types, which are numbers.
template <class Integer>
concept integer_number =
    std::is_integral_v<Integer> && !std::is_same_v<Integer, bool> && !std::is_same_v<Integer, char> &&
    !std::is_same_v<Integer, wchar_t> && !std::is_same_v<Integer, char8_t> && !std::is_same_v<Integer, char16_t> &&
    !std::is_same_v<Integer, char32_t> && sizeof(Integer) <= sizeof(std::uint64_t);

namespace detail {

// Reached only while compiling a string literal that holds a byte outside
// ASCII: it is not defined or constexpr, so compilation stops there, the
// reason in its name and on the line that calls it.
void literal_outside_ascii_write_it_as_cp866();

// The text of a string literal given to a record, checked while compiling:
// its bytes up to its first NUL, each of them ASCII. A byte outside ASCII
// would reach the code page 866 report as whatever the source's encoding
// made of it (UTF-8 bytes, mostly): cp866("…") converts such a text.
template <std::size_t N>
consteval std::string_view ascii_literal(const char (&literal)[N]) {
  std::size_t length = 0;
  while (length < N && literal[length] != '\0') {
    if (static_cast<unsigned char>(literal[length]) >= 0x80) {
      literal_outside_ascii_write_it_as_cp866();  // a text outside ASCII is written as cp866("…")
    }
    ++length;
  }
  return {literal, length};
}

// The text a character array holds at run time: its bytes up to its first
// NUL, or all of them.
template <std::size_t N>
constexpr std::string_view held_text(const char (&text)[N]) {
  std::size_t length = 0;
  while (length < N && text[length] != '\0') ++length;
  return {text, length};
}

template <class Pointer>
concept character_pointer = std::is_same_v<Pointer, const char*> || std::is_same_v<Pointer, char*>;

}  // namespace detail

// One item of a free-form record: a text of code page 866 bytes, written
// byte for byte, or a single-precision real (a float, a real, or another
// number rounded once).
//
// A text is one of three. A cp866("…") text, converted from UTF-8 while
// compiling. A string literal, checked while compiling: a byte outside
// ASCII in it stops the compilation, at
// literal_outside_ascii_write_it_as_cp866, since the report is code page
// 866 and the literal's bytes are the source's (so "Время" is refused and
// cp866("Время") taken). Or a text made at run time, a std::string_view, a
// std::string, a pointer to characters or an array of characters that are
// not const, written as it is, whatever its bytes (an array up to its
// first NUL): cp866_from_utf8 converts one that is UTF-8. An array of const
// characters is taken for a literal: `static constexpr char name[] = "…";`
// is checked as one, and any other, which cannot be checked while
// compiling, is refused there; give it as std::string_view(name).
//
// A free-form record is its control blank and at most 78 columns more.
// Texts are written as they are, with no blank before or after them: a
// text that follows a text or a real is joined to it. A real is rendered
// by render_free_form (seven significant digits) and right-justified in a
// field of 15 columns, 16 when a real comes before it, so that two reals
// always have a blank between them; its blanks go before its digits and a
// record never ends in blanks of its own. An item that does not fit the
// 78 columns starts a new record: a real whole, with its blanks (the first
// of them in the control column), so that a record holds four reals at
// most, and four after a text only of up to 15 bytes; a text is cut where
// the record is full and goes on in the next record after its control
// blank.
class item {
 public:
  template <std::size_t N>
  consteval item(const char (&literal)[N]) : item(detail::ascii_literal(literal)) {}  // NOLINT: implicit by design
  template <std::size_t N>
  item(char (&text)[N]) : item(detail::held_text(text)) {}  // NOLINT
  template <class Pointer>
    requires detail::character_pointer<Pointer>
  item(Pointer text) : item(std::string_view(text)) {}  // NOLINT
  constexpr item(std::string_view text) : text_(text), is_real_(false) {}  // NOLINT
  item(const std::string& text) : item(std::string_view(text)) {}          // NOLINT
  template <std::size_t Capacity>
  item(const cp866_text<Capacity>& text) : item(text.view()) {}  // NOLINT
  item(float value) : value_(value), is_real_(true) {}           // NOLINT
  item(real value) : item(value.value()) {}                      // NOLINT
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

// Writes one free-form record; {} writes a blank record. A real that is
// not finite is an arithmetic fault (stop_on_fault) before anything of the
// call is written.
void write_free_form(std::initializer_list<item> items);

// The longest run of blanks, the widest field and the most decimals a
// layout or render_fixed takes: the 132 columns of the longest record a
// device takes.
inline constexpr int max_columns = 132;

// A layout for laid-out records: runs of blanks and fields, in order, each
// 0 to max_columns wide. Every field is exactly its width:
//
//   blanks(n)    n blanks before the next field; blanks after the last
//                field are never written
//   fixed(w, d)  a number rounded half up to d decimals (0 to 132), but to
//                seven significant digits at most, zeros past the seventh
//                ("123.456700" for 123.4567 in fixed(10, 6)), right-justified,
//                with its period also at no decimals ("3." for 2.5 in
//                fixed(3, 0)), no zero before the period of a magnitude
//                below 1 (".250", "-.5") and no sign when every digit shown
//                is zero, or w asterisks when it does not fit
//   integer(w)   an integer, right-justified, a '-' before the digits of a
//                negative one, no '+' and no leading zeros, or w asterisks
//                when it does not fit: integer(3) shows -99 as "-99", 7 as
//                "  7" and both -100 and 1000 as "***"
//   text(w)      a text, left-aligned and padded with blanks to w bytes, or
//                its first w bytes when it is longer: text(4) shows "t" as
//                "t   " and "time, s" as "time" (a text field in the last
//                place ends the record with its padding)
//
// The record is the elements side by side, from its first column, which is
// the control column: a layout begins with blanks(1) or more unless the
// first field's first character is meant for it, which for a text field is
// its text's first byte, for an integer or fixed-point field that fills
// its width the first digit or the sign.
struct layout_element {
  enum class kind { blanks, fixed, text, integer };
  kind what;
  int width;
  int decimals;  // a fixed-point field's; 0 for the others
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

// Each throws std::invalid_argument for a width, a count or decimals
// outside 0 to max_columns.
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
constexpr layout_element integer(int width) {
  if (width < 0 || width > max_columns) detail::refuse<std::invalid_argument>("an integer field takes 0 to 132 columns");
  return {layout_element::kind::integer, width, 0};
}
constexpr layout_element text(int width) {
  if (width < 0 || width > max_columns) detail::refuse<std::invalid_argument>("a text field takes 0 to 132 columns");
  return {layout_element::kind::text, width, 0};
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

// One value of a laid-out record, for the field in its place, so that one
// list takes them mixed: {cp866("ток"), n, t, u - t, 2.0F}.
//
//   for a fixed-point field  a number: a float, a real, or another number
//                            rounded once ({t, u - t, 2.0F}); an integer is
//                            a number too, rounded once
//   for an integer field     an integer (integer_number): exactly its value
//   for a text field         a text, as a free-form item takes it: a
//                            cp866("…") text, a string literal checked
//                            while compiling to be ASCII, or a text made at
//                            run time, written as it is
//
// A text value refers to its text's bytes and does not copy them, as an
// item does not: in the list of a call every text lives until the record
// is written, but a value kept for later (in an array or a vector) must not
// outlive its text. A std::string that a function returned, or a cp866()
// text made in the statement, is gone at the end of that statement:
// `row.push_back(std::to_string(n))` leaves the vector a value whose text
// no longer exists; keep such a text in a variable of its own.
class field_value {
 public:
  enum class kind : unsigned char { number, integer, text };

  field_value(float value) : held_{.number = value}, what_(kind::number) {}  // NOLINT: implicit by design
  field_value(real value) : field_value(value.value()) {}                     // NOLINT
  template <class Number>
    requires(other_number<Number> && !integer_number<Number>)
  field_value(Number value) : field_value(stored(static_cast<extended>(value))) {}  // NOLINT
  template <class Integer>
    requires integer_number<Integer>
  constexpr field_value(Integer value)  // NOLINT
      : held_{.magnitude = magnitude_of(value)}, what_(kind::integer), negative_(is_negative(value)) {}
  template <std::size_t N>
  consteval field_value(const char (&literal)[N]) : field_value(detail::ascii_literal(literal)) {}  // NOLINT
  template <std::size_t N>
  field_value(char (&text)[N]) : field_value(detail::held_text(text)) {}  // NOLINT
  template <class Pointer>
    requires detail::character_pointer<Pointer>
  field_value(Pointer text) : field_value(std::string_view(text)) {}  // NOLINT
  constexpr field_value(std::string_view text)                       // NOLINT
      : held_{.text = {text.data(), text.size()}}, what_(kind::text) {}
  field_value(const std::string& text) : field_value(std::string_view(text)) {}  // NOLINT
  template <std::size_t Capacity>
  field_value(const cp866_text<Capacity>& text) : field_value(text.view()) {}  // NOLINT

  kind what() const { return what_; }
  // A number's value, or an integer's rounded once.
  float value() const {
    if (what_ != kind::integer) [[likely]] return held_.number;
    const auto magnitude = static_cast<extended>(held_.magnitude);
    return stored(negative_ ? -magnitude : magnitude);
  }
  // An integer's sign and magnitude.
  bool negative() const { return negative_; }
  std::uint64_t magnitude() const { return held_.magnitude; }
  std::string_view text() const { return {held_.text.data, held_.text.size}; }

 private:
  template <class Integer>
  static constexpr bool is_negative(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      return value < 0;
    } else {
      return false;
    }
  }
  template <class Integer>
  static constexpr std::uint64_t magnitude_of(Integer value) {
    const auto bits = static_cast<std::uint64_t>(value);
    return is_negative(value) ? 0 - bits : bits;
  }

  struct text_bytes {
    const char* data;
    std::size_t size;
  };
  union held {
    float number;
    std::uint64_t magnitude;
    text_bytes text;
  };
  held held_;
  kind what_;
  bool negative_ = false;
};

// Writes one laid-out record: one value per field, in order, each of its
// field's kind. Throws std::invalid_argument when the counts differ, when a
// value is of another kind than its field takes (a number or a text for an
// integer field, a text for a fixed-point field, a number for a text
// field), or when an element made without blanks(), fixed(), integer() or
// text() lies outside their bounds; nothing is written then. Should the
// exception end the program, the records written before it still reach
// the destination.
void write_laid_out(const layout& fields, std::initializer_list<field_value> values);
// The same for values held elsewhere: an array or a vector of field
// values (each text value's text still alive, as above), or of floats for
// a layout of fixed-point fields alone.
void write_laid_out(const layout& fields, std::span<const field_value> values);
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
// form otherwise ("1.000000", "1000.000000", "1.000000E+07",
// "0.000000E+00").
std::string render_free_form(float value);

// The contents of a fixed-point field exactly `width` characters wide with
// `decimals` digits after the period (seven significant digits at most, as
// fixed() says), or `width` asterisks when the value does not fit. Throws std::invalid_argument for a width or a count of
// decimals outside 0 to max_columns.
std::string render_fixed(float value, int width, int decimals);

}  // namespace recout
