#include "problem_file.hpp"

#include <recout/printable.hpp>

#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "bounds.hpp"
#include "command_line.hpp"
#include "names.hpp"
#include "support/float_chars.hpp"
#include "support/names.hpp"

namespace study {

namespace {

// A refusal at a place of the file.
[[noreturn]] void refuse_at(const std::string& file, const toml::source_position& at, const std::string& what) {
  throw refused(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + what);
}

// The byte order mark that may open a file, which the parser skips.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The bytes of a value's text: its line from its column (counted in code
// points, as the parser counts them, after a leading byte order mark, which
// it does not count) while the bytes may belong to a number.
std::string_view token_at(std::string_view text, const toml::source_position& at) {
  std::size_t from = text.substr(0, 3) == byte_order_mark ? 3 : 0;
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

// A float of the file, from its text: TOML's digits with '_' between
// them, a sign, a point and an exponent. Rounded once, straight to the
// nearest single-precision value (through the parser's double it could
// round twice), and judged by that rounding: beyond the range only where
// it is infinite, a zero of its sign where it lies below the range.
enum class reading { taken, beyond_range, not_decimal };

reading single_of(std::string_view token, float& single) {
  std::string digits;
  for (const char c : token) {
    if (c != '_') digits += c;
  }
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '+' || negative)) digits.erase(0, 1);
  // from_chars takes no sign but a minus, and no letters but an exponent's.
  if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string::npos ||
      (digits[0] < '0' || digits[0] > '9')) {
    return reading::not_decimal;
  }
  float magnitude = 0;
  const auto [end, error] = support::float_from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (end != digits.data() + digits.size()) return reading::not_decimal;
  if (error == std::errc::result_out_of_range) {
    // Infinite, or below half the smallest subnormal: the decimal's own
    // size says which.
    if (std::strtold(digits.c_str(), nullptr) > 1) return reading::beyond_range;
    magnitude = 0;
  } else if (error != std::errc{}) {
    return reading::not_decimal;
  }
  single = negative ? -magnitude : magnitude;
  return reading::taken;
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
// The keys, the numbers and the program's name are ASCII, and the file
// holds flat keys and numbers alone: no table, no array, no dotted key.
// toml++ 3.3 asks of a character outside ASCII whether it is a blank and
// for some (among them the Cyrillic letters) reaches a point it marks as
// unreachable; it assumes a key after "[[" where "[[[" has none: undefined
// behaviour both. And it recurses once per level of a nested value (a
// table, an array, an inline table, a dotted key's tables) while it builds
// and while it frees them, so that 64 KiB of "x.x.x..." or "[[[..." exhaust
// a small stack. The file is refused at each before the parser sees it.
// A leading byte order mark is the parser's to take.
struct stray {
  toml::source_position at;
  const char* what;
};

// What the scan of a file finds: its first stray character, if any, and
// where each line starts, or npos for a line that starts inside a string
// of several lines, so that the text can be cut before a line that is
// whole to the parser.
struct scan {
  std::optional<stray> first;
  std::vector<std::size_t> line_starts;  // of lines 1, 2, ...

  // The text before line `line` or the nearest earlier one that starts
  // outside a string.
  std::string_view before(std::string_view text, toml::source_index line) const {
    for (std::size_t k = std::min<std::size_t>(line, line_starts.size()); k >= 1; --k) {
      if (line_starts[k - 1] != std::string_view::npos) return text.substr(0, line_starts[k - 1]);
    }
    return {};
  }
};

scan scan_of(std::string_view text) {
  enum class in { text, comment, basic, literal, basic_lines, literal_lines };
  in where = in::text;
  bool value = false;  // in the value of a line's key = value, not its key
  scan found;
  toml::source_position at{1, 1};
  toml::source_position value_at{};  // where the value begins, its first character after '='
  bool value_begun = false;
  constexpr std::string_view basic_lines = "\"\"\"";
  constexpr std::string_view literal_lines = "'''";
  found.line_starts.push_back(0);
  auto stop = [&](const char* what) {
    found.first = stray{at, what};
    return found;
  };
  std::size_t k = text.substr(0, 3) == byte_order_mark ? 3 : 0;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (static_cast<unsigned char>(c) >= 0x80 && where != in::comment) {
      return stop("a character outside ASCII: keys, numbers and the program's name are ASCII, other text belongs in "
                  "a comment");
    }
    if ((c == '[' || c == '{') && where == in::text) {
      return stop("a table or an array: a problem file holds keys and numbers alone");
    }
    if (c == '.' && where == in::text && !value) {
      return stop("a dotted key, which makes a table: a problem file holds flat keys and numbers alone (a key that "
                  "holds a dot is quoted)");
    }
    if (where == in::text && value && !value_begun && c != ' ' && c != '\t' && c != '=') {
      value_begun = true;
      value_at = at;
    }
    // A number holds a minus only first or after its exponent's e, and no
    // colon: "2024-01-01" and "07:30:00" are a date and a time, of which
    // toml++ 3.3 takes some (a date, a blank and one digit) to a point it
    // asserts is never reached.
    if (where == in::text && value && (c == ':' || (c == '-' && k > 0 && text[k - 1] >= '0' && text[k - 1] <= '9'))) {
      found.first = stray{value_at, "a date or a time: a problem file holds keys and numbers alone"};
      return found;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++at.column;  // a column is a code point
    if (c == '\n') {
      ++at.line;
      at.column = 1;
      if (where == in::comment || where == in::basic || where == in::literal) where = in::text;
      if (where == in::text) value = value_begun = false;
      found.line_starts.push_back(where == in::text ? k + 1 : std::string_view::npos);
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
        } else if (c == '=') {
          value = true;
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
            return stop("a character outside ASCII: keys, numbers and the program's name are ASCII");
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
  return found;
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

// A fault at a place of the file.
struct fault {
  toml::source_position at;
  std::string what;
};

bool before(const toml::source_position& a, const toml::source_position& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// Keeps the earlier of two faults.
void keep_earliest(std::optional<fault>& first, fault next) {
  if (!first || before(next.at, first->at)) first = std::move(next);
}

// The table of `text` up to its first fault of form, found by the scan or
// by the parser, with that fault: the parser reads the text only up to the
// whole line before the scan's fault, and where it finds a fault of its
// own, again up to the line before that one, so that the values before the
// first fault are judged too and no fault after it is named first.
toml::table parsed_before_its_fault(std::string_view text, const std::string& file, std::optional<fault>& form) {
  const scan s = scan_of(text);
  std::string_view readable = text;
  if (s.first) {
    form = fault{s.first->at, s.first->what};
    readable = s.before(text, s.first->at.line);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return toml::parse(readable, std::string_view(file));
    } catch (const toml::parse_error& e) {
      if (attempt == 0) {
        form = fault{e.source().begin, recout::printable(e.description())};
        readable = s.before(text, e.source().begin.line);
      }
    }
  }
  return {};
}

}  // namespace

problem parse_problem(std::string_view text, const std::string& file, std::span<const program_quantities> programs) {
  if (text.size() > max_problem_bytes) {
    throw refused(file + ": larger than " + std::to_string(max_problem_bytes) + " bytes: not a problem file");
  }
  std::optional<fault> first;  // the earliest fault found
  const toml::table table = parsed_before_its_fault(text, file, first);
  // The entries in the order of the file.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (const auto& [key, node] : table) entries.emplace_back(&key, &node);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return before(a.first->source().begin, b.first->source().begin); });

  // The program whose keys the others must be; without it, the others are
  // judged for what a value of any program must be.
  const program_quantities* program = nullptr;
  const toml::node* name = table.get("program");
  if (name != nullptr && !name->is_string()) {
    keep_earliest(first, {name->source().begin, std::string("program must be a program's name, as \"") +
                                                    programs[0].program + "\", not " + type_name(*name)});
  } else if (name != nullptr) {
    const std::string& named = name->as_string()->get();
    const auto found = std::find_if(programs.begin(), programs.end(),
                                    [&](const program_quantities& p) { return named == p.program; });
    if (found == programs.end()) {
      keep_earliest(first, {name->source().begin, "program = \"" + recout::printable(named) +
                                                      "\" is not a program this tool takes: " + names_of(programs)});
    } else {
      program = &*found;
    }
  }

  problem result;
  result.file = file;
  result.program = program;
  const std::span<const quantity> quantities = program != nullptr ? program->quantities : std::span<const quantity>{};
  result.values.assign(quantities.size(), 0.0F);
  result.at.assign(quantities.size(), place{});
  std::vector<bool> valid(quantities.size(), false);  // given, a number and in its range
  std::vector<std::string_view> keys;
  for (const quantity& q : quantities) keys.emplace_back(q.key);
  for (const auto& [named_key, node] : entries) {
    const std::string_view key = named_key->str();
    if (key == "program") continue;
    const toml::source_position& at = node->source().begin;
    const auto known = std::find(keys.begin(), keys.end(), key);
    if (program != nullptr && known == keys.end()) {
      const std::string_view nearest = nearest_name(key, keys);
      keep_earliest(first, {named_key->source().begin,
                            "unknown key '" + recout::printable(key) + "' for " + program->program +
                                (nearest.empty() ? "" : "; did you mean '" + std::string(nearest) + "'?")});
      continue;
    }
    const std::string shown_key = recout::printable(key);
    float value = 0;
    std::string written;
    if (const auto* whole = node->as_integer()) {
      written = std::to_string(whole->get());
      value = static_cast<float>(whole->get());  // rounded once, from the integer
    } else if (const auto* floating = node->as_floating_point()) {
      const std::string_view token = token_at(text, at);
      written = token.empty() ? std::to_string(floating->get()) : std::string(token);
      const reading r = single_of(token, value);
      if (r == reading::beyond_range) {
        keep_earliest(first, {at, shown_key + " = " + recout::printable(written) +
                                      " is beyond the single-precision range"});
        continue;
      }
      // inf and nan, which no decimal spells, keep the parser's value.
      if (r == reading::not_decimal) value = static_cast<float>(floating->get());
    } else {
      keep_earliest(first, {at, shown_key + " must be a number, not " + type_name(*node)});
      continue;
    }
    if (program == nullptr) continue;
    const auto k = static_cast<std::size_t>(known - keys.begin());
    if (const auto fault_of_range = out_of_range(quantities[k], value, written)) {
      keep_earliest(first, {at, *fault_of_range});
      continue;
    }
    result.values[k] = value;
    result.at[k] = {static_cast<long>(at.line), static_cast<long>(at.column)};
    valid[k] = true;
  }
  if (program != nullptr && program->relations != nullptr) {
    for (const relation_fault& r : program->relations(result.values, valid)) {
      keep_earliest(first, {{static_cast<toml::source_index>(result.at[r.k].line),
                             static_cast<toml::source_index>(result.at[r.k].column)},
                            r.what});
    }
  }
  // Every fault with a place comes before a missing key, which has none.
  if (first) refuse_at(file, first->at, first->what);
  if (name == nullptr) throw refused(file + ": the key 'program' (the program whose data these are) is missing");
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    if (valid[k]) continue;
    const quantity& q = quantities[k];
    throw refused(file + ": the key '" + q.key + "' (" + q.meaning + (q.unit[0] != '\0' ? ", in " : "") + q.unit +
                  ") is missing");
  }
  return result;
}

namespace {

// All of a stream's bytes, up to `most`; false, with errno set, where a
// read fails.
bool read_all(std::FILE* in, std::string& text, std::size_t most) {
  text.resize(most);
  errno = 0;
  const std::size_t got = std::fread(text.data(), 1, most, in);
  text.resize(got);
  return std::ferror(in) == 0;
}

std::string reason(int error) { return error != 0 ? std::strerror(error) : "an unknown read error"; }

}  // namespace

problem read_problem(const std::string& file, std::span<const program_quantities> programs) {
  std::string text;
  // One byte more than a problem file may hold tells a larger one.
  const std::size_t most = max_problem_bytes + 1;
  if (file == "-") {
    if (!read_all(stdin, text, most)) throw refused("standard input: cannot read the problem file: " + reason(errno));
  } else {
    const std::string shown = recout::printable(file);
    const std::filesystem::path path = support::path_of(file);
    // A directory opens for reading on some systems and reads as nothing
    // on others: it is no problem file on any.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) throw refused(shown + ": cannot read: " + std::strerror(EISDIR));
    errno = 0;
#if defined(_WIN32)
    std::FILE* in = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* in = std::fopen(path.c_str(), "rb");
#endif
    if (in == nullptr) throw refused(shown + ": cannot read: " + (errno != 0 ? std::strerror(errno) : "cannot open"));
    const bool read = read_all(in, text, most);
    const int error = errno;
    std::fclose(in);
    if (!read) throw refused(shown + ": cannot read: " + reason(error));
  }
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
