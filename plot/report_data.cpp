#include "report_data.hpp"

#include <recout/cp866.hpp>
#include <recout/printable.hpp>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "csv.hpp"
#include "support/number.hpp"
#include "heatquad/texts.hpp"
#include "transient/texts.hpp"

namespace plot {
namespace {

struct word {
  std::size_t at;
  std::string_view text;
};

std::vector<word> words(std::string_view line) {
  std::vector<word> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    out.push_back({at, line.substr(at, end - at)});
    at = end;
  }
  return out;
}

// The outcome of reading one word as a printed real.
enum class number { none, value, out_of_range };

// A printed real: [-]digits.digits[E(+|-)digits] with at least one digit,
// or a field of asterisks, which stands for a value too wide for it. No
// report prints a value beyond the single-precision range.
number read_number(std::string_view word, double& value) {
  if (word.find_first_not_of('*') == std::string_view::npos) {
    value = std::nan("");
    return number::value;
  }
  std::size_t k = word[0] == '-' ? 1 : 0;
  std::size_t digits = 0;
  bool period = false;
  for (; k < word.size(); ++k) {
    const char c = word[k];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !period) {
      period = true;
    } else {
      break;
    }
  }
  if (digits == 0 || !period) return number::none;
  if (k < word.size()) {
    if (word[k] != 'E' || k + 2 >= word.size() || (word[k + 1] != '+' && word[k + 1] != '-')) return number::none;
    if (word.find_first_not_of("0123456789", k + 2) != std::string_view::npos) return number::none;
  }
  const std::string text(word);
  value = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return number::out_of_range;
  return number::value;
}

// The words of the given report texts, in UTF-8.
template <class... Texts>
std::set<std::string> words_of(const Texts&... texts) {
  std::set<std::string> out;
  for (const std::string_view text : {texts.view()...}) {
    const std::string utf8 = recout::utf8_from_cp866(text);
    for (const word& w : words(utf8)) out.emplace(w.text);
  }
  return out;
}

// The words that the programs' headings and labels are made of.
bool heading_word(const std::string& word) {
  namespace tt = transient::texts;
  static const std::set<std::string> known =
      words_of(tt::time_current_voltage, tt::source_on_label, tt::source_off_label, tt::tabbed_heading,
               tt::voltage_heading_t, tt::voltage_heading_i, tt::voltage_heading_u, heatquad::texts::heading);
  return known.count(word) != 0;
}

// The labels of the quadrature rules, blanks around them removed.
bool rule_label(const std::string& label) {
  static const std::set<std::string> known = [] {
    std::set<std::string> out;
    for (const auto& text : heatquad::texts::rule_labels) {
      const std::string utf8 = recout::utf8_from_cp866(text.view());
      out.insert(utf8.substr(0, utf8.find_last_not_of(' ') + 1));
    }
    return out;
  }();
  return known.count(label) != 0;
}

// The words before word `count` as one UTF-8 text, blanks around it removed.
std::string text_before(std::string_view line, const std::vector<word>& w, std::size_t count) {
  if (count == 0) return {};
  const word& last = w[count - 1];
  return recout::utf8_from_cp866(line.substr(w[0].at, last.at + last.text.size() - w[0].at));
}

// At most the first 60 characters of a line, in UTF-8, with its control
// bytes escaped, for a message.
std::string excerpt(std::string_view line) {
  constexpr std::size_t shown = 60;
  std::string out = recout::printable(recout::utf8_from_cp866(line.substr(0, shown)));
  if (line.size() > shown) out += "...";
  return '"' + out + '"';
}

}  // namespace

void report_reader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // One byte more than a line may hold, for a CR before its line end.
    const auto too_long = [&] {
      throw unreadable_line(line_number_ + 1,
                            "longer than any line of a report: " + excerpt(line_ + std::string(piece.substr(0, 61))));
    };
    if (line_.size() + piece.size() > max_line_length + 1) too_long();
    line_ += piece;
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (line_.size() > max_line_length) too_long();
    take_line(line_);
    line_.clear();
  }
}

namespace {

// The comma-separated fields of a line, if it has exactly `count` (any
// number, for npos).
bool split_fields(std::string_view line, std::size_t count, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (fields.size() > count) return false;
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return count == std::string_view::npos || fields.size() == count;
}

// A finite number of the study tools' CSV, as they print it.
bool csv_number(std::string_view field, double& value) { return support::finite_number(field, value); }

}  // namespace

namespace {

// The names of a study's columns that the reader takes, in the order of the
// tool's own first line; the transient study's stability limit and bounds,
// which older CSVs lack, are taken where they are given.
constexpr std::string_view h_limit_name = "h_limit";
constexpr std::string_view i_bound_name = "i_bound";
constexpr std::string_view u_bound_name = "u_bound";

std::vector<std::string_view> names_of(std::string_view header) {
  std::vector<std::string_view> out;
  std::vector<std::string_view> fields;
  split_fields(header, std::string_view::npos, fields);
  for (const std::string_view f : fields) {
    if (f != h_limit_name && f != i_bound_name && f != u_bound_name) out.push_back(f);
  }
  return out;
}

// Where the column `name` stands among `fields`, if it does.
std::optional<std::size_t> place_of(std::string_view name, const std::vector<std::string_view>& fields) {
  const auto found = std::find(fields.begin(), fields.end(), name);
  if (found == fields.end()) return std::nullopt;
  return static_cast<std::size_t>(found - fields.begin());
}

const std::vector<std::string_view>& transient_names() {
  static const std::vector<std::string_view> names = names_of(study::transient_csv_header);
  return names;
}

const std::vector<std::string_view>& heat_names() {
  static const std::vector<std::string_view> names = names_of(study::heat_csv_header);
  return names;
}

// Where each of `names` stands among `fields`, each once, or nothing.
std::optional<std::vector<std::size_t>> places_of(const std::vector<std::string_view>& names,
                                                  const std::vector<std::string_view>& fields) {
  std::vector<std::size_t> at;
  for (const std::string_view name : names) {
    const auto found = std::find(fields.begin(), fields.end(), name);
    if (found == fields.end() || std::find(found + 1, fields.end(), name) != fields.end()) return std::nullopt;
    at.push_back(static_cast<std::size_t>(found - fields.begin()));
  }
  return at;
}

}  // namespace

bool report_reader::take_header(std::string_view line) {
  std::vector<std::string_view> fields;
  if (line.find(',') == std::string_view::npos || !split_fields(line, std::string_view::npos, fields) || fields.size() > 64) {
    return false;
  }
  if (std::optional<std::vector<std::size_t>> at = places_of(transient_names(), fields)) {
    data_ = transient_study{};
    columns_.at = std::move(*at);
    columns_.h_limit = place_of(h_limit_name, fields);
    columns_.i_bound = place_of(i_bound_name, fields);
    columns_.u_bound = place_of(u_bound_name, fields);
    if (!columns_.i_bound || !columns_.u_bound) columns_.i_bound = columns_.u_bound = std::nullopt;
  } else if (std::optional<std::vector<std::size_t>> at_heat = places_of(heat_names(), fields)) {
    data_ = heat_study{};
    columns_.at = std::move(*at_heat);
  } else {
    return false;
  }
  columns_.count = fields.size();
  csv_ = true;
  return true;
}

void report_reader::take_study_line(std::string_view line) {
  // step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program, and
  // h_limit, i_bound and u_bound where the CSV has them: finite numbers but
  // for the names; a line without a row number is where an unstable step
  // left the bound, with i and u empty where the arithmetic faulted there.
  auto refuse = [&] { throw unreadable_line(line_number_, "not a row of a transient study: " + excerpt(line)); };
  std::vector<std::string_view> all;
  if (!split_fields(line, columns_.count, all)) refuse();
  std::vector<std::string_view> f;
  for (const std::size_t at : columns_.at) f.push_back(all[at]);
  const bool left = f[2].empty();
  double fields[8] = {};
  for (std::size_t k = 0; k < 8; ++k) {
    if (k == 2 && left) continue;
    if (left && (k == 4 || k == 5) && f[k].empty()) {
      fields[k] = std::nan("");
      continue;
    }
    if (!csv_number(f[k], fields[k])) refuse();
  }
  double t1 = 0;
  if (!csv_number(f[10], t1)) refuse();
  if (!(fields[0] > 0) || (fields[1] != 1 && fields[1] != 2)) refuse();
  if (f[8] != "stable" && f[8] != "unstable") refuse();
  if (f[9] != "program" && f[9] != "ideal") refuse();
  const bool unstable = f[8] == "unstable";
  if (left && !unstable) refuse();
  auto& study = std::get<transient_study>(data_);
  if (columns_.h_limit) {
    // The limit, the same on every line; empty where the rule has none for
    // the circuit.
    const std::string_view text = all[*columns_.h_limit];
    std::optional<double> limit;
    if (!text.empty()) {
      double value = 0;
      if (!csv_number(text, value) || !(value > 0)) refuse();
      limit = value;
    }
    if (any_row_ && limit != study.h_limit) {
      throw unreadable_line(line_number_, "a stability limit other than the first line's: " + excerpt(line));
    }
    study.h_limit = limit;
  }
  const bool ideal = f[9] == "ideal";
  if (columns_.i_bound) {
    // The bounds, the same on every line of an arithmetic.
    state_bound bound{};
    if (!csv_number(all[*columns_.i_bound], bound.i) || !(bound.i > 0) || !csv_number(all[*columns_.u_bound], bound.u) ||
        !(bound.u > 0)) {
      refuse();
    }
    std::optional<state_bound>& held = study.bound[ideal ? 1 : 0];
    if (held && !(*held == bound)) {
      throw unreadable_line(line_number_, "a bound other than the first line's of its arithmetic: " + excerpt(line));
    }
    held = bound;
  }
  take_program(study.program, f[11], line);
  if (left) {
    study.departures.push_back({fields[0], ideal, fields[3], fields[4], fields[5], fields[6], fields[7]});
  } else {
    study.rows.push_back({fields[0], static_cast<int>(fields[1]), fields[3], fields[4], fields[5], fields[6],
                          fields[7], t1, unstable, ideal});
  }
  any_row_ = true;
}

void report_reader::take_heat_study_line(std::string_view line) {
  // rule,subintervals,integral,heat,error,relative_error,order,passes,floor,
  // breakpoint,arithmetic,program; a rule left out at a count, or where the
  // arithmetic faulted, has its name, the count and its passes word alone
  // (none, or fault) but for the last two.
  auto refuse = [&] { throw unreadable_line(line_number_, "not a row of a heat study: " + excerpt(line)); };
  std::vector<std::string_view> all;
  if (!split_fields(line, columns_.count, all)) refuse();
  std::vector<std::string_view> f;
  for (const std::size_t at : columns_.at) f.push_back(all[at]);
  const auto& names = study::heat_rule_names;
  if (std::find(names.begin(), names.end(), f[0]) == names.end()) refuse();
  if (f[1].empty() || f[1].size() > 7 || f[1].find_first_not_of("0123456789") != std::string_view::npos) refuse();
  const int count = std::atoi(std::string(f[1]).c_str());
  if (count < 1) refuse();
  double place = 0;
  if (!csv_number(f[9], place) || place < 0 || place >= 1) refuse();
  if (f[10] != "program" && f[10] != "ideal") refuse();
  auto& study = std::get<heat_study>(data_);
  take_program(study.program, f[11], line);
  if (f[7].empty() || f[7] == "fault") {
    for (std::size_t k = 2; k < 9; ++k) {
      if (k != 7 && !f[k].empty()) refuse();
    }
    return;
  }
  double numbers[4];
  for (std::size_t k = 2; k < 6; ++k) {
    if (!csv_number(f[k], numbers[k - 2])) refuse();
  }
  double order = 0;
  if (!f[6].empty() && !csv_number(f[6], order)) refuse();
  if (f[7] != "full" && f[7] != "short" && f[7] != "extra") refuse();
  if (f[8] != "yes" && f[8] != "no") refuse();
  any_row_ = true;
  if (!(std::fabs(numbers[2]) >= std::numeric_limits<double>::min())) {
    const std::string_view error = f[4];
    ++(error.find_first_of("123456789") < error.find_first_of("eE") ? study.below_a_double : study.left_out);
    return;
  }
  study.rows.push_back({std::string(f[0]), count, numbers[2], f[7] == "full", f[8] == "yes", f[10] == "ideal"});
}

void report_reader::take_program(std::string& program, std::string_view name, std::string_view line) {
  // heatquad1 to transient4: letters, then digits.
  const bool valid = !name.empty() && name.size() <= 16 &&
                     name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
  if (!valid) throw unreadable_line(line_number_, "not the name of a program: " + excerpt(line));
  if (program.empty()) {
    program = name;
  } else if (program != name) {
    throw unreadable_line(line_number_, "a row of another program than the first: " + excerpt(line));
  }
}

template <class Kind>
Kind& report_reader::kind_is() {
  if (any_row_ && !std::holds_alternative<Kind>(data_)) {
    throw unreadable_line(line_number_, "a row of another kind than the rows before it");
  }
  if (!std::holds_alternative<Kind>(data_)) data_ = Kind{};
  any_row_ = true;
  return std::get<Kind>(data_);
}

void report_reader::take_line(std::string_view line) {
  if (++line_number_ > max_lines) throw unreadable_line(line_number_, "more lines than any report has");
  if (line_number_ == 1 && take_header(line)) return;
  if (csv_) {
    if (std::holds_alternative<transient_study>(data_)) {
      take_study_line(line);
    } else {
      take_heat_study_line(line);
    }
    return;
  }
  // A report converted to UTF-8 (iconv -f CP866 -t UTF-8) is read as the
  // code page 866 bytes it was made of.
  std::string bytes;
  if (std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
    if (std::optional<std::string> back = recout::cp866_from_utf8(line)) {
      bytes = std::move(*back);
      line = bytes;
    }
  }
  const std::vector<word> w = words(line);
  if (w.empty()) return;  // blank records

  // The numbers at the end of the line.
  std::vector<double> numbers;
  std::size_t first_number = w.size();
  while (first_number > 0) {
    double value = 0;
    const number found = read_number(w[first_number - 1].text, value);
    if (found == number::out_of_range) {
      throw unreadable_line(line_number_, "a number beyond the range of any report: " + excerpt(line));
    }
    if (found == number::none) break;
    numbers.push_back(value);
    --first_number;
  }
  std::reverse(numbers.begin(), numbers.end());

  auto refuse = [&] { throw unreadable_line(line_number_, "not a heading or a row of a report: " + excerpt(line)); };

  if (first_number == 0 && numbers.size() == 3) {
    auto& t = kind_is<time_tables>();
    if (!table_open_) t.tables.emplace_back();
    table_open_ = true;
    t.tables.back().push_back({numbers[0], numbers[1], numbers[2]});
  } else if (first_number == 0 && numbers.size() == 1) {
    kind_is<voltage_rows>().voltages.push_back(numbers[0]);
  } else if (numbers.size() == 2 && rule_label(text_before(line, w, first_number))) {
    kind_is<heat_rules>().rules.push_back({text_before(line, w, first_number), numbers[0], numbers[1]});
  } else if (numbers.empty()) {
    for (const word& each : w) {
      if (!heading_word(recout::utf8_from_cp866(each.text))) refuse();
    }
    table_open_ = false;  // a heading starts the next table
  } else {
    refuse();
  }
}

namespace {

// The rows grouped by `key` (the arithmetic first, then the key's first
// place), each group in the order of its lines: a drawing takes a block of
// data per group, however the lines were interleaved. In time n log n.
template <class Row, class Key>
void group(std::vector<Row>& rows, Key key) {
  std::map<decltype(key(rows.front())), std::size_t> first;
  std::vector<std::pair<std::pair<bool, std::size_t>, std::size_t>> ranked;  // (rank, line) per row
  ranked.reserve(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto [at, fresh] = first.emplace(key(rows[k]), first.size());
    ranked.push_back({{rows[k].ideal, at->second}, k});
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<Row> grouped;
  grouped.reserve(rows.size());
  for (const auto& r : ranked) grouped.push_back(std::move(rows[r.second]));
  rows = std::move(grouped);
}

}  // namespace

report_data report_reader::finish() {
  if (!line_.empty()) {
    throw unreadable_line(line_number_ + 1, "the report is cut short: its last line has no line end");
  }
  if (!any_row_) throw unreadable_line(line_number_, "the report has no rows");
  if (auto* h = std::get_if<heat_study>(&data_); h != nullptr && !h->rows.empty()) {
    group(h->rows, [](const heat_study_row& r) { return r.rule; });
  }
  if (auto* t = std::get_if<transient_study>(&data_); t != nullptr && !t->rows.empty()) {
    group(t->rows, [](const study_row& r) { return r.step; });
  }
  return std::move(data_);
}

report_data read_report(std::string_view bytes) {
  report_reader reader;
  reader.feed(bytes);
  return reader.finish();
}

}  // namespace plot
