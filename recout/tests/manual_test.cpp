// The header's worked examples are what the library writes, and the manual
// page shows the same examples: a change to the record rules that leaves
// either document behind fails here. The page's sections on naming the
// destination, reports in memory, arithmetic faults, threads, exit,
// terminate, fork and signal handlers are the headers' own words.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records.hpp"
#include "recout/recout.hpp"
#include "stream.hpp"

namespace {

using namespace recout;
using detail::free_form_records;
using detail::laid_out_record;

struct example {
  std::string call;
  std::function<std::vector<std::string>()> records;
  // What a device shows of the record, where the documents say it.
  const char* on_a_device = nullptr;
};

std::vector<std::string> one(std::string record) { return {std::move(record)}; }

std::vector<std::string> laid_out(const layout& fields, std::initializer_list<field_value> values) {
  return one(laid_out_record(fields, std::span<const field_value>(values.begin(), values.size())));
}

// The first examples, which the manual page's synopsis shows too: free
// form at large magnitudes, and the control column.
constexpr std::size_t first_examples = 3;

const std::vector<example>& examples() {
  static const std::vector<example> all{
      {"write_free_form({1000.0F, 123456.7F, 1e7F})", [] { return free_form_records({1000.0F, 123456.7F, 1e7F}); }},
      {"write_laid_out(layout{blanks(1), fixed(4, 1)}, {12.5F})",
       [] { return laid_out(layout{blanks(1), fixed(4, 1)}, {12.5F}); }},
      {"write_laid_out(layout{fixed(4, 1)}, {12.5F})", [] { return laid_out(layout{fixed(4, 1)}, {12.5F}); },
       "\r\n\f\b \r2.5"},
      {R"(write_free_form({cp866("tU"), cp866("eulerU"), cp866("exact")}))",
       [] { return free_form_records({cp866("tU"), cp866("eulerU"), cp866("exact")}); }},
      {"write_free_form({0.0F, 1.0F, -2.25F})", [] { return free_form_records({0.0F, 1.0F, -2.25F}); }},
      {R"(write_free_form({cp866("t ="), 0.25F, cp866("s")}))",
       [] { return free_form_records({cp866("t ="), 0.25F, cp866("s")}); }},
      {"write_free_form({1.0F, 2.0F, 3.0F, 4.0F, 5.0F})",
       [] { return free_form_records({1.0F, 2.0F, 3.0F, 4.0F, 5.0F}); }},
      {"write_free_form({})", [] { return free_form_records({}); }},
      {"write_laid_out(layout{blanks(2), fixed(8, 3), fixed(10, 5)}, {0.25F, -1.5F})",
       [] { return laid_out(layout{blanks(2), fixed(8, 3), fixed(10, 5)}, {0.25F, -1.5F}); }},
      {"write_laid_out(layout{blanks(1), fixed(4, 1), blanks(3)}, {123.4F})",
       [] { return laid_out(layout{blanks(1), fixed(4, 1), blanks(3)}, {123.4F}); }},
      // A fixed-point field shows seven significant digits at most, and a
      // negative value that rounds to zero without its sign.
      {"write_laid_out(layout{blanks(1), fixed(10, 6), fixed(12, 1), fixed(5, 3)}, "
       "{123.4567F, 16777216.0F, -0.0004F})",
       [] {
         return laid_out(layout{blanks(1), fixed(10, 6), fixed(12, 1), fixed(5, 3)},
                         {123.4567F, 16777216.0F, -0.0004F});
       }},
      // Half up, and the period also at no decimals.
      {"write_laid_out(layout{blanks(1), fixed(3, 0), fixed(4, 2)}, {2.5F, 0.125F})",
       [] { return laid_out(layout{blanks(1), fixed(3, 0), fixed(4, 2)}, {2.5F, 0.125F}); }},
      {R"(write_laid_out(layout{blanks(1), text(6), integer(4), fixed(8, 3)}, {"n, t:", 12, 0.25F}))",
       [] { return laid_out(layout{blanks(1), text(6), integer(4), fixed(8, 3)}, {"n, t:", 12, 0.25F}); }},
      {R"(write_laid_out(layout{blanks(1), text(3), integer(3), integer(5)}, {"time", 1000, -999}))",
       [] { return laid_out(layout{blanks(1), text(3), integer(3), integer(5)}, {"time", 1000, -999}); }},
      {"write_laid_out(layout{fixed(4, 1)}, {-1.5F})", [] { return laid_out(layout{fixed(4, 1)}, {-1.5F}); }, "1.5"},
  };
  return all;
}

std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first);
}

// The examples of a document: the indented lines from the line that opens
// them to the line that follows them, each a call and the quoted records
// under it, with `prefix` taken off every line and roff's escapes undone.
std::vector<std::string> examples_in(const std::string& text, const std::string& opening, const std::string& closing,
                                     const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line.find(opening) != std::string::npos;
      continue;
    }
    if (line.find(closing) != std::string::npos) break;
    // An example's lines are indented; the prose around them is not.
    if (line.rfind(prefix + "  ", 0) != 0) continue;
    std::string shown = trimmed(line.substr(prefix.size()));
    for (std::size_t at; (at = shown.find("\\-")) != std::string::npos;) shown.replace(at, 2, "-");
    if (!shown.empty()) lines.push_back(shown);
  }
  return lines;
}

// The examples from the `first`th up to the `last`th as the documents must
// show them.
std::vector<std::string> expected_lines(std::size_t first = 0, std::size_t last = examples().size()) {
  std::vector<std::string> lines;
  for (std::size_t k = first; k < last; ++k) {
    const example& e = examples()[k];
    lines.push_back(e.call);
    for (const std::string& record : e.records()) lines.push_back('"' + record + '"');
  }
  return lines;
}

TEST(Manual, TheHeadersExamplesAreWhatTheLibraryWrites) {
  const auto shown =
      examples_in(read_text(RECOUT_HEADER), "// Examples, each with", "// The channel is connected", "//");
  EXPECT_EQ(shown, expected_lines());
  // The records the header says a device shows otherwise, without their
  // control column, each as the report's first.
  for (const example& e : examples()) {
    if (e.on_a_device == nullptr) continue;
    std::string device;
    detail::device_bytes(device, e.records().front(), false);
    EXPECT_EQ(device, e.on_a_device) << e.call;
  }
}

// The header's first paragraph says what every user meets first: the
// control column, with the blanks(1) that keeps a layout's first field out
// of it, and free form's six decimals at large magnitudes.
TEST(Manual, TheHeaderOpensWithTheControlColumn) {
  const std::string header = read_text(RECOUT_HEADER);
  const std::string first = header.substr(0, header.find("// Examples, each with"));
  for (const char* said : {"control column", "blanks(1)", "\"1000.000000\"", "\"1.000000E+07\""}) {
    EXPECT_NE(first.find(said), std::string::npos) << said;
  }
}

TEST(Manual, ThePageShowsTheHeadersExamples) {
  const std::string page = read_text(RECOUT_MAN_PAGE);
  EXPECT_EQ(examples_in(page, ".SH EXAMPLES", ".fi", ""), expected_lines());
  EXPECT_EQ(examples_in(page, ".SH SYNOPSIS", ".SH DESCRIPTION", ""), expected_lines(0, first_examples));
}

// `text` with its runs of blanks made one blank, and none at its ends.
std::string one_blank_apart(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The paragraphs of the headers' comments, each one line.
std::vector<std::string> header_paragraphs(const std::string& text) {
  std::vector<std::string> paragraphs;
  std::string current;
  auto end_paragraph = [&] {
    if (!current.empty()) paragraphs.push_back(one_blank_apart(current));
    current.clear();
  };
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string shown = trimmed(line);
    if (shown.rfind("//", 0) != 0 || trimmed(shown.substr(2)).empty()) {
      end_paragraph();
      continue;
    }
    current += " " + shown.substr(2);
  }
  end_paragraph();
  return paragraphs;
}

// The paragraph of the headers that begins with `label`, which must be the
// only one.
std::string header_paragraph(const std::vector<std::string>& paragraphs, const std::string& label) {
  std::string found;
  int count = 0;
  for (const std::string& p : paragraphs) {
    if (p.rfind(label + " ", 0) == 0) {
      found = p;
      ++count;
    }
  }
  EXPECT_EQ(count, 1) << "the headers' paragraphs that begin with " << label;
  return found;
}

// A line of roff as the reader sees it: its escapes undone, and the
// arguments of a font request (.B, .I, .BR, ...) run together as the
// request sets them.
std::string roff_text(const std::string& line) {
  std::string text = line;
  if (!text.empty() && text.front() == '.') {
    const std::size_t blank = text.find(' ');
    const std::string request = text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    std::vector<std::string> arguments;
    std::istringstream words(blank == std::string::npos ? "" : text.substr(blank + 1));
    for (std::string word; words >> std::ws && words.peek() != EOF;) {
      if (words.peek() == '"') {
        words.get();
        std::getline(words, word, '"');
      } else {
        words >> word;
      }
      arguments.push_back(word);
    }
    const bool alternating = request == "BR" || request == "BI" || request == "IB" || request == "IR" ||
                             request == "RB" || request == "RI";
    text.clear();
    for (const std::string& argument : arguments) {
      if (!text.empty() && !alternating) text += ' ';
      text += argument;
    }
  }
  for (const auto& [escape, shown] : {std::pair<std::string, std::string>{"\\-", "-"}, {"\\(aq", "'"},
                                      {"\\&", ""}, {"\\e", "\\"}}) {
    for (std::size_t at; (at = text.find(escape)) != std::string::npos;) text.replace(at, escape.size(), shown);
  }
  return text;
}

// The paragraphs of the page's section or subsection `title`, each one
// line, without its examples (.nf to .fi), which the tests above compare.
std::vector<std::string> page_paragraphs(const std::string& page, const std::string& title) {
  std::vector<std::string> paragraphs;
  std::string current;
  auto end_paragraph = [&] {
    if (!one_blank_apart(current).empty()) paragraphs.push_back(one_blank_apart(current));
    current.clear();
  };
  std::istringstream in(page);
  bool inside = false;
  bool example = false;
  for (std::string line; std::getline(in, line);) {
    const bool heading = line.rfind(".SH ", 0) == 0 || line.rfind(".SS ", 0) == 0;
    if (heading) {
      if (inside) break;
      inside = roff_text(line) == title;
      continue;
    }
    if (!inside) continue;
    if (line == ".nf" || line == ".fi") {
      example = line == ".nf";
      continue;
    }
    if (example) continue;
    if (line == ".PP" || line == ".P" || line == ".LP") {
      end_paragraph();
      continue;
    }
    current += " " + roff_text(line);
  }
  end_paragraph();
  return paragraphs;
}

TEST(Manual, ThePageSaysWhatTheHeadersSayOfRunsAndThreads) {
  const auto header =
      header_paragraphs(read_text(RECOUT_HEADER) + "\n" + read_text(RECOUT_ARITHMETIC_HEADER));
  const std::string page = read_text(RECOUT_MAN_PAGE);
  const struct {
    std::string title;
    std::vector<std::string> labels;
  } sections[] = {
      {"Naming the destination", {"start(program, destination):"}},
      {"Reports in memory", {"report_in_memory(report):"}},
      {"Arithmetic faults", {"set_fault_handler(handler):"}},
      {"THREADS, EXIT AND FORK", {"Threads:", "exit:", "terminate:", "fork:", "Signal handlers:"}},
  };
  for (const auto& section : sections) {
    std::vector<std::string> expected;
    for (const std::string& label : section.labels) expected.push_back(header_paragraph(header, label));
    EXPECT_EQ(page_paragraphs(page, section.title), expected) << section.title;
  }
}

}  // namespace
