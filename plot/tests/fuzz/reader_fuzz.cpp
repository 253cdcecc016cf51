// recout-plot's reader on the fuzzer's bytes: the first byte chooses the
// size of the pieces in which the rest arrives. Whatever the bytes, the
// reader reads them or refuses them at a line of the input, within its
// bounds, and reading them in pieces gives what reading them whole gives.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz.hpp"
#include "columns.hpp"
#include "report_data.hpp"

namespace {

// What a reading came to: the data's columns, or the refusal.
struct outcome {
  std::string text;
  bool refused = false;
  long line = 0;  // of the refusal
};

std::size_t rows_of(const plot::time_tables& d) {
  std::size_t rows = 0;
  for (const auto& table : d.tables) rows += table.size();
  return rows;
}
std::size_t rows_of(const plot::voltage_rows& d) { return d.voltages.size(); }
std::size_t rows_of(const plot::heat_rules& d) { return d.rules.size(); }
std::size_t rows_of(const plot::transient_study& d) { return d.rows.size() + d.departures.size(); }
std::size_t rows_of(const plot::heat_study& d) { return d.rows.size(); }

outcome described(const plot::report_data& data) {
  const std::size_t rows = std::visit([](const auto& kind) { return rows_of(kind); }, data);
  if (rows > static_cast<std::size_t>(plot::max_lines)) {
    testkit::fuzz_finding(std::to_string(rows) + " rows read, more than a report has lines");
  }
  std::string text = std::to_string(data.index()) + "\n" + plot::as_columns(data);
  // A transient study's limit and bounds, which the columns leave out.
  if (const auto* study = std::get_if<plot::transient_study>(&data)) {
    if (study->h_limit) text += "h_limit " + std::to_string(*study->h_limit) + "\n";
    for (const auto& bound : study->bound) {
      if (bound) text += "bound " + std::to_string(bound->i) + " " + std::to_string(bound->u) + "\n";
    }
  }
  return {text};
}

outcome whole(std::string_view bytes) {
  try {
    return described(plot::read_report(bytes));
  } catch (const plot::unreadable_line& e) {
    return {e.what(), true, e.line()};
  }
}

outcome in_pieces(std::string_view bytes, std::size_t piece) {
  plot::report_reader reader;
  try {
    for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
    return described(reader.finish());
  } catch (const plot::unreadable_line& e) {
    return {e.what(), true, e.line()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testkit::fuzz_input in(data, size);
  const std::size_t piece = in.byte() % 64 + 1;
  const std::string_view bytes = in.rest();
  const outcome a = whole(bytes);
  const outcome b = in_pieces(bytes, piece);
  if (a.text != b.text || a.refused != b.refused || a.line != b.line) {
    testkit::fuzz_finding("read whole: " + a.text.substr(0, 200) + "; in pieces of " + std::to_string(piece) +
                          ": " + b.text.substr(0, 200));
  }
  if (!a.refused) return 0;
  // A refusal names a line of the input (none for an empty one), within the
  // reader's bounds, in one line with no control byte.
  const long lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  if (a.line < (bytes.empty() ? 0 : 1) || a.line > std::min(lines, plot::max_lines + 1)) {
    testkit::fuzz_finding("refused at line " + std::to_string(a.line) + " of " + std::to_string(lines) + ": " + a.text);
  }
  for (const char c : a.text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) testkit::fuzz_finding("a control byte in: " + a.text);
  }
  return 0;
}
