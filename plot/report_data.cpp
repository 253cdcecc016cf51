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

// The comma-separated fields of a line, if it has exactly `count`.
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
  return fields.size() == count;
}

// A finite number of the study tools' CSV, as they print it.
bool csv_number(std::string_view field, double& value) { return support::finite_number(field, value); }

}  // namespace

void report_reader::take_study_line(std::string_view line) {
  // step,table,row,t,i,u,i_exact,u_exact,state,arithmetic,t1,program and,
  // where the header has it, h_limit: finite numbers but for the names; a
  // line without a row number is where an unstable step left the bound, with
  // i and u empty where the arithmetic faulted.
  auto refuse = [&] { throw unreadable_line(line_number_, "not a row of a transient study: " + excerpt(line)); };
  std::vector<std::string_view> f;
  if (!split_fields(line, study_fields_, f)) refuse();
  if (f.size() > 12) {
    double limit = 0;
    if (!csv_number(f[12], limit) || !(limit > 0)) refuse();
    data_.stability_limit = limit;
  }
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
  take_program(f[11], line);
  if (left) {
    if (std::find(data_.unstable_steps.begin(), data_.unstable_steps.end(), fields[0]) == data_.unstable_steps.end()) {
      data_.unstable_steps.push_back(fields[0]);
    }
  } else {
    data_.study.push_back({fields[0], static_cast<int>(fields[1]), fields[3], fields[4], fields[5], fields[6],
                           fields[7], t1, unstable, f[9] == "ideal"});
  }
  any_row_ = true;
}

void report_reader::take_heat_study_line(std::string_view line) {
  // rule,subintervals,integral,heat,error,relative_error,order,passes,floor,
  // breakpoint,arithmetic,program; a rule left out at a count, or where the
  // arithmetic faulted, has its name, the count and its passes word alone
  // (none, or fault) but for the last two.
  auto refuse = [&] { throw unreadable_line(line_number_, "not a row of a heat study: " + excerpt(line)); };
  std::vector<std::string_view> f;
  if (!split_fields(line, 12, f)) refuse();
  const auto& names = study::heat_rule_names;
  if (std::find(names.begin(), names.end(), f[0]) == names.end()) refuse();
  if (f[1].empty() || f[1].size() > 7 || f[1].find_first_not_of("0123456789") != std::string_view::npos) refuse();
  const int count = std::atoi(std::string(f[1]).c_str());
  if (count < 1) refuse();
  double place = 0;
  if (!csv_number(f[9], place) || place < 0 || place >= 1) refuse();
  if (f[10] != "program" && f[10] != "ideal") refuse();
  take_program(f[11], line);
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
    ++data_.heat_left_out;
    return;
  }
  data_.heat_study.push_back({std::string(f[0]), count, numbers[2], f[7] == "full", f[8] == "yes", f[10] == "ideal"});
}

void report_reader::take_program(std::string_view program, std::string_view line) {
  // heatquad1 to transient4: letters, then digits.
  const bool name = !program.empty() && program.size() <= 16 &&
                    program.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
  if (!name) throw unreadable_line(line_number_, "not the name of a program: " + excerpt(line));
  if (data_.program.empty()) {
    data_.program = program;
  } else if (data_.program != program) {
    throw unreadable_line(line_number_, "a row of another program than the first: " + excerpt(line));
  }
}

void report_reader::take_line(std::string_view line) {
  if (++line_number_ > max_lines) throw unreadable_line(line_number_, "more lines than any report has");
  if (line_number_ == 1 && (line == study::transient_csv_header || line == study::transient_csv_header_without_limit)) {
    data_.what = report_data::kind::transient_study;
    study_fields_ = line == study::transient_csv_header ? 13 : 12;
    return;
  }
  if (line_number_ == 1 && line == study::heat_csv_header) {
    data_.what = report_data::kind::heat_study;
    return;
  }
  if (data_.what == report_data::kind::transient_study) {
    take_study_line(line);
    return;
  }
  if (data_.what == report_data::kind::heat_study) {
    take_heat_study_line(line);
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

  auto kind_is = [&](report_data::kind k) {
    if (any_row_ && data_.what != k) {
      throw unreadable_line(line_number_, "a row of another kind than the rows before it");
    }
    data_.what = k;
    any_row_ = true;
  };
  auto refuse = [&] { throw unreadable_line(line_number_, "not a heading or a row of a report: " + excerpt(line)); };

  if (first_number == 0 && numbers.size() == 3) {
    kind_is(report_data::kind::time_table);
    if (!table_open_) data_.tables.emplace_back();
    table_open_ = true;
    data_.tables.back().push_back({numbers[0], numbers[1], numbers[2]});
  } else if (first_number == 0 && numbers.size() == 1) {
    kind_is(report_data::kind::voltage_rows);
    data_.voltages.push_back(numbers[0]);
  } else if (numbers.size() == 2 && rule_label(text_before(line, w, first_number))) {
    kind_is(report_data::kind::heat_rules);
    data_.rules.push_back({text_before(line, w, first_number), numbers[0], numbers[1]});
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
  if (!data_.heat_study.empty()) group(data_.heat_study, [](const heat_study_row& r) { return r.rule; });
  if (!data_.study.empty()) group(data_.study, [](const study_row& r) { return r.step; });
  return std::move(data_);
}

report_data read_report(std::string_view bytes) {
  report_reader reader;
  reader.feed(bytes);
  return reader.finish();
}

}  // namespace plot
