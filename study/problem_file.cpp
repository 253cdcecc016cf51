#include "problem_file.hpp"

#include <recout/printable.hpp>

#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>

#include "bounds.hpp"
#include "command_line.hpp"
#include "names.hpp"
#include "support/float_chars.hpp"
#include "support/names.hpp"

namespace study {

void problem::refuse(std::size_t k, const std::string& what) const {
  throw refused(file + ":" + std::to_string(at[k].line) + ":" + std::to_string(at[k].column) + ": " + what);
}

namespace {

// A refusal at a place of the file.
[[noreturn]] void refuse_at(const std::string& file, const toml::source_position& at, const std::string& what) {
  throw refused(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what);
}

// The bytes of a value's text: its line from its column (counted in code
// points, as the parser counts them) while the bytes may belong to a number.
std::string_view token_at(std::string_view text, const toml::source_position& at) {
  std::size_t from = 0;
  for (toml::source_index line = 1; line < at.line; ++line) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) return {};
    from = end + 1;
  }
  for (toml::source_index column = 1; column < at.column && from < text.size(); ++column) {
    ++from;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  }
  std::size_t end = from;
  while (end < text.size() && std::strchr("0123456789+-._eEinfa", text[end]) != nullptr && text[end] != '\0') ++end;
  return text.substr(from, end - from);
}

// A float of the file as the single-precision value nearest to its
// decimal, rounded once (through the parser's double it could round twice);
// the double's own rounding where the text is not at hand. Nothing for a
// value beyond the single-precision range.
std::optional<float> single_of(double value, std::string_view token) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  std::string digits;
  for (const char c : token) {
    if (c != '_') digits += c;
  }
  if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
  float single = 0;
  const auto [end, error] = support::float_from_chars(digits.data(), digits.data() + digits.size(), single);
  if (!digits.empty() && error == std::errc{} && end == digits.data() + digits.size()) return single;
  return static_cast<float>(value);
}

const char* type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date and time";
    default: return "a number";
  }
}

// "n_steps must be a whole number of subintervals from 1 to 1000000, not
// 100.5", or nothing for a value in its range.
std::optional<std::string> out_of_range(const quantity& q, float value, std::string_view written) {
  const std::string as = ", not " + recout::printable(written);
  if (!std::isfinite(value)) return std::string(q.key) + " must be a finite number" + as;
  switch (q.allowed) {
    case range::finite: return std::nullopt;
    case range::positive:
      if (value > 0) return std::nullopt;
      return std::string(q.key) + " must be positive" + as;
    case range::count:
      if (value >= 1 && value <= max_subintervals && value == std::floor(value)) return std::nullopt;
      return std::string(q.key) + " must be a whole number of subintervals from 1 to " +
             std::to_string(max_subintervals) + as;
    case range::exponent:
      if (value >= 0 && value <= 3 && value == std::floor(value)) return std::nullopt;
      return std::string(q.key) + " must be a whole exponent from 0 to 3 (the exact integral takes pieces of degree 3 "
                                  "at most)" + as;
  }
  return std::nullopt;
}

// What a problem file never holds outside a comment, and where it stands.
// The keys, the numbers and the program's name are ASCII, and the file has
// no tables or arrays. toml++ 3.3 asks of a character outside ASCII whether
// it is a blank and for some (among them the Cyrillic letters) reaches a
// point it marks as unreachable; it assumes a key after "[[" where "[[["
// has none: undefined behaviour both, which the file is refused before.
// A leading byte order mark is the parser's to take.
struct stray {
  toml::source_position at;
  const char* what;
};

std::optional<stray> stray_character(std::string_view text) {
  enum class in { text, comment, basic, literal, basic_lines, literal_lines };
  in where = in::text;
  toml::source_position at{1, 1};
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  constexpr std::string_view basic_lines = "\"\"\"";
  constexpr std::string_view literal_lines = "'''";
  std::size_t k = text.substr(0, 3) == byte_order_mark ? 3 : 0;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (static_cast<unsigned char>(c) >= 0x80 && where != in::comment) {
      return stray{at, "a character outside ASCII: keys, numbers and the program's name are ASCII, other text "
                       "belongs in a comment"};
    }
    if ((c == '[' || c == '{') && where == in::text) {
      return stray{at, "a table or an array: a problem file holds keys and numbers alone"};
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++at.column;  // a column is a code point
    if (c == '\n') {
      ++at.line;
      at.column = 1;
      if (where == in::comment || where == in::basic || where == in::literal) where = in::text;
      continue;
    }
    const std::string_view rest = text.substr(k);
    // Skips the rest of a three-byte quote.
    auto past_quote = [&] {
      k += 2;
      at.column += 2;
    };
    switch (where) {
      case in::text:
        if (c == '#') {
          where = in::comment;
        } else if (rest.substr(0, 3) == basic_lines || rest.substr(0, 3) == literal_lines) {
          where = c == '"' ? in::basic_lines : in::literal_lines;
          past_quote();
        } else if (c == '"') {
          where = in::basic;
        } else if (c == '\'') {
          where = in::literal;
        }
        break;
      case in::basic:
      case in::basic_lines:
        if (c == '\\' && k + 1 < text.size() && text[k + 1] != '\n') {
          ++k;  // the escaped character: outside ASCII it is refused at once
          if (static_cast<unsigned char>(text[k]) >= 0x80) {
            return stray{at, "a character outside ASCII: keys, numbers and the program's name are ASCII"};
          }
          ++at.column;
        } else if (where == in::basic ? c == '"' : rest.substr(0, 3) == basic_lines) {
          if (where == in::basic_lines) past_quote();
          where = in::text;
        }
        break;
      case in::literal:
      case in::literal_lines:
        if (where == in::literal ? c == '\'' : rest.substr(0, 3) == literal_lines) {
          if (where == in::literal_lines) past_quote();
          where = in::text;
        }
        break;
      case in::comment:
        break;
    }
  }
  return std::nullopt;
}

// "heatquad1, heatquad2, heatquad3 or heatquad4"
std::string names_of(std::span<const program_quantities> programs) {
  std::string text;
  for (std::size_t k = 0; k < programs.size(); ++k) {
    if (k > 0) text += k + 1 == programs.size() ? " or " : ", ";
    text += programs[k].program;
  }
  return text;
}

}  // namespace

problem parse_problem(std::string_view text, const std::string& file, std::span<const program_quantities> programs) {
  if (text.size() > max_problem_bytes) {
    throw refused(file + ": larger than " + std::to_string(max_problem_bytes) + " bytes: not a problem file");
  }
  if (const auto found = stray_character(text)) refuse_at(file, found->at, found->what);
  toml::table table;
  try {
    table = toml::parse(text, std::string_view(file));
  } catch (const toml::parse_error& e) {
    refuse_at(file, e.source().begin, recout::printable(e.description()));
  }
  // The entries in the order of the file, so that the first fault is named.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (const auto& [key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const toml::source_position& x = a.first->source().begin;
    const toml::source_position& y = b.first->source().begin;
    return x.line != y.line ? x.line < y.line : x.column < y.column;
  });

  const toml::node* name = table.get("program");
  if (name == nullptr) throw refused(file + ": the key 'program' (the program whose data these are) is missing");
  if (!name->is_string()) {
    refuse_at(file, name->source().begin,
              std::string("program must be a program's name, as \"") + programs[0].program + "\", not " +
                  type_name(*name));
  }
  const std::string& named = name->as_string()->get();
  const auto program = std::find_if(programs.begin(), programs.end(),
                                    [&](const program_quantities& p) { return named == p.program; });
  if (program == programs.end()) {
    refuse_at(file, name->source().begin,
              "program = \"" + recout::printable(named) + "\" is not a program this tool takes: " + names_of(programs));
  }

  problem result;
  result.file = file;
  result.program = &*program;
  const std::span<const quantity> quantities = program->quantities;
  result.values.assign(quantities.size(), 0.0F);
  result.at.assign(quantities.size(), place{});
  std::vector<bool> given(quantities.size(), false);
  std::vector<std::string_view> keys;
  for (const quantity& q : quantities) keys.emplace_back(q.key);
  for (const auto& [named_key, node] : entries) {
    const std::string_view key = named_key->str();
    if (key == "program") continue;
    const toml::source_position& at = node->source().begin;
    const auto known = std::find(keys.begin(), keys.end(), key);
    if (known == keys.end()) {
      const std::string_view nearest = nearest_name(key, keys);
      refuse_at(file, named_key->source().begin,
                "unknown key '" + recout::printable(key) + "' for " + program->program +
                    (nearest.empty() ? "" : "; did you mean '" + std::string(nearest) + "'?"));
    }
    const auto k = static_cast<std::size_t>(known - keys.begin());
    const quantity& q = quantities[k];
    std::optional<float> value;
    std::string written;
    if (const auto* whole = node->as_integer()) {
      written = std::to_string(whole->get());
      value = static_cast<float>(whole->get());
    } else if (const auto* floating = node->as_floating_point()) {
      const std::string_view token = token_at(text, at);
      written = token.empty() ? std::to_string(floating->get()) : std::string(token);
      value = single_of(floating->get(), token);
      if (!value) refuse_at(file, at, std::string(q.key) + " = " + recout::printable(written) + " is beyond the single-precision range");
    } else {
      refuse_at(file, at, std::string(q.key) + " must be a number, not " + type_name(*node));
    }
    if (const auto fault = out_of_range(q, *value, written)) refuse_at(file, at, *fault);
    result.values[k] = *value;
    result.at[k] = {static_cast<long>(at.line), static_cast<long>(at.column)};
    given[k] = true;
  }
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    if (given[k]) continue;
    const quantity& q = quantities[k];
    throw refused(file + ": the key '" + q.key + "' (" + q.meaning + (q.unit[0] != '\0' ? ", in " : "") + q.unit +
                  ") is missing");
  }
  return result;
}

problem read_problem(const std::string& file, std::span<const program_quantities> programs) {
  std::string text;
  // One byte more than a problem file may hold tells a larger one.
  const std::size_t most = max_problem_bytes + 1;
  text.resize(most);
  std::size_t got = 0;
  if (file == "-") {
    std::cin.read(text.data(), static_cast<std::streamsize>(most));
    got = static_cast<std::size_t>(std::cin.gcount());
    if (std::cin.bad()) throw refused("standard input: cannot read the problem file");
  } else {
    errno = 0;
    std::ifstream in(support::path_of(file), std::ios::binary);
    if (!in) {
      const int error = errno;
      throw refused(recout::printable(file) + ": cannot read: " + (error != 0 ? std::strerror(error) : "cannot open"));
    }
    in.read(text.data(), static_cast<std::streamsize>(most));
    got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) throw refused(recout::printable(file) + ": cannot read: " + std::strerror(errno));
  }
  text.resize(got);
  return parse_problem(text, file == "-" ? "standard input" : recout::printable(file), programs);
}

std::string problem_text(const program_quantities& program, std::span<const float> values) {
  std::string text;
  std::string_view heading = program.heading;
  while (!heading.empty()) {
    const std::size_t end = heading.find('\n');
    const std::string_view line = heading.substr(0, end);
    text += line.empty() ? "#\n" : "# " + std::string(line) + "\n";
    if (end == std::string_view::npos) break;
    heading.remove_prefix(end + 1);
  }
  text += "program = \"" + std::string(program.program) + "\"\n";
  for (std::size_t k = 0; k < program.quantities.size(); ++k) {
    const quantity& q = program.quantities[k];
    // The shortest decimal that reads back as the value, in fixed notation
    // where that stays short.
    std::string number = support::float_text(values[k], std::chars_format::fixed);
    if (number.size() > 12) number = support::float_text(values[k]);
    std::string line = std::string(q.key) + " = " + number;
    line.resize(std::max<std::size_t>(line.size() + 2, 26), ' ');
    text += line + "# " + (q.unit[0] != '\0' ? std::string(q.unit) + ": " : "") + q.meaning + "\n";
  }
  return text;
}

}  // namespace study
