#include "report_data.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace plot {
namespace {

struct word {
  std::size_t at;
  std::string text;
};

std::vector<word> words(const std::string& line) {
  std::vector<word> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t", at);
    out.push_back({at, line.substr(at, end - at)});
    at = end;
  }
  return out;
}

// A printed real: [-]digits.digits[E(+|-)digits] with at least one digit,
// or a field of asterisks, which stands for a value too wide for it.
bool read_number(const std::string& word, double& value) {
  if (word.find_first_not_of('*') == std::string::npos) {
    value = std::nan("");
    return true;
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
  if (digits == 0 || !period) return false;
  if (k < word.size()) {
    if (word[k] != 'E' || k + 2 >= word.size() || (word[k + 1] != '+' && word[k + 1] != '-')) return false;
    if (word.find_first_not_of("0123456789", k + 2) != std::string::npos) return false;
  }
  value = std::strtod(word.c_str(), nullptr);
  return true;
}

// The words that the programs' headings and labels are made of.
bool heading_word(const std::string& word) {
  static const std::set<std::string> known{"t",       "I(t)",    "U(t)", "I", "U", "0<t<t1", "t1<t<t2",
                                           "ТЕПЛОТА", "ИНТЕГРАЛ"};
  return known.count(word) != 0;
}

// The words before word `count` as one UTF-8 text, blanks around it removed.
std::string text_before(const std::string& line, const std::vector<word>& w, std::size_t count) {
  if (count == 0) return {};
  const word& last = w[count - 1];
  return utf8_from_cp866(line.substr(w[0].at, last.at + last.text.size() - w[0].at));
}

// The labels of the quadrature rules.
bool rule_label(const std::string& label) {
  static const std::set<std::string> known{"левых пр-ов", "правых пр-ов", "центральных пр-ов", "трапеций",
                                           "Симпсона"};
  return known.count(label) != 0;
}

std::string number_text(double value) {
  if (std::isnan(value)) return "nan";
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

std::string utf8_from_cp866(const std::string& text) {
  std::string out;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    unsigned code = c;
    if (c >= 0x80 && c <= 0xAF) {
      code = 0x410 + (c - 0x80);
    } else if (c >= 0xE0 && c <= 0xEF) {
      code = 0x440 + (c - 0xE0);
    } else if (c == 0xF0) {
      code = 0x401;
    } else if (c == 0xF1) {
      code = 0x451;
    } else if (c >= 0x80) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

report_data read_report(const std::string& bytes) {
  report_data data;
  bool any_row = false;
  bool table_open = false;
  int line_number = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();

    const std::vector<word> w = words(line);
    if (w.empty()) continue;  // blank records

    std::vector<double> numbers;
    std::size_t first_number = w.size();
    while (first_number > 0) {
      double value = 0;
      if (!read_number(w[first_number - 1].text, value)) break;
      numbers.insert(numbers.begin(), value);
      --first_number;
    }

    auto kind_is = [&](report_data::kind k) {
      if (any_row && data.what != k) throw unreadable_line(line_number, "a row of another kind than the rows before it");
      data.what = k;
      any_row = true;
    };

    if (first_number == 0 && numbers.size() == 3) {
      kind_is(report_data::kind::time_table);
      if (!table_open) data.tables.emplace_back();
      table_open = true;
      data.tables.back().push_back({numbers[0], numbers[1], numbers[2]});
    } else if (first_number == 0 && numbers.size() == 1) {
      kind_is(report_data::kind::voltage_rows);
      data.voltages.push_back(numbers[0]);
    } else if (numbers.size() == 2 && rule_label(text_before(line, w, first_number))) {
      kind_is(report_data::kind::heat_rules);
      data.rules.push_back({text_before(line, w, first_number), numbers[0], numbers[1]});
    } else if (numbers.empty()) {
      for (const word& each : w) {
        if (!heading_word(utf8_from_cp866(each.text))) {
          throw unreadable_line(line_number, "not a heading or a row of a report: \"" + utf8_from_cp866(line) + "\"");
        }
      }
      table_open = false;  // a heading starts the next table
    } else {
      throw unreadable_line(line_number, "not a heading or a row of a report: \"" + utf8_from_cp866(line) + "\"");
    }
  }
  if (!any_row) throw unreadable_line(line_number, "the report has no rows");
  return data;
}

std::string as_columns(const report_data& data) {
  std::string out;
  switch (data.what) {
    case report_data::kind::time_table:
      out = "# t\tI\tU\n";
      for (std::size_t k = 0; k < data.tables.size(); ++k) {
        if (k > 0) out += '\n';
        for (const auto& row : data.tables[k]) {
          out += number_text(row[0]) + '\t' + number_text(row[1]) + '\t' + number_text(row[2]) + '\n';
        }
      }
      break;
    case report_data::kind::voltage_rows:
      out = "# row\tU\n";
      for (std::size_t k = 0; k < data.voltages.size(); ++k) {
        out += std::to_string(k + 1) + '\t' + number_text(data.voltages[k]) + '\n';
      }
      break;
    case report_data::kind::heat_rules:
      out = "# rule\theat\tintegral\n";
      for (const rule_heat& r : data.rules) {
        out += r.label + '\t' + number_text(r.heat) + '\t' + number_text(r.integral) + '\n';
      }
      break;
  }
  return out;
}

}  // namespace plot
