// The header's worked examples are what the library writes, and the manual
// page shows the same examples: a change to the record rules that leaves
// either document behind fails here.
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
};

std::vector<std::string> one(std::string record) { return {std::move(record)}; }

const std::vector<example>& examples() {
  static const std::vector<example> all{
      {R"(write_free_form({cp866("tU"), cp866("eulerU"), cp866("exact")}))",
       [] { return free_form_records({cp866("tU"), cp866("eulerU"), cp866("exact")}); }},
      {"write_free_form({0.0F, 1.0F, -2.25F})", [] { return free_form_records({0.0F, 1.0F, -2.25F}); }},
      {R"(write_free_form({cp866("t ="), 0.25F, cp866("s")}))",
       [] { return free_form_records({cp866("t ="), 0.25F, cp866("s")}); }},
      {"write_free_form({1.0F, 2.0F, 3.0F, 4.0F, 5.0F})",
       [] { return free_form_records({1.0F, 2.0F, 3.0F, 4.0F, 5.0F}); }},
      {"write_free_form({})", [] { return free_form_records({}); }},
      {"write_laid_out(layout{blanks(2), fixed(8, 3), fixed(10, 5)}, {0.25F, -1.5F})",
       [] { return one(laid_out_record(layout{blanks(2), fixed(8, 3), fixed(10, 5)}, std::array{0.25F, -1.5F})); }},
      {"write_laid_out(layout{blanks(1), fixed(4, 1), blanks(3)}, {123.4F})",
       [] { return one(laid_out_record(layout{blanks(1), fixed(4, 1), blanks(3)}, std::array{123.4F})); }},
      {"write_laid_out(layout{fixed(4, 1)}, {-1.5F})",
       [] { return one(laid_out_record(layout{fixed(4, 1)}, std::array{-1.5F})); }},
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

// The examples as the documents must show them.
std::vector<std::string> expected_lines() {
  std::vector<std::string> lines;
  for (const example& e : examples()) {
    lines.push_back(e.call);
    for (const std::string& record : e.records()) lines.push_back('"' + record + '"');
  }
  return lines;
}

TEST(Manual, TheHeadersExamplesAreWhatTheLibraryWrites) {
  const auto shown = examples_in(read_text(RECOUT_HEADER), "// Examples, each with", "// and on the console", "//");
  EXPECT_EQ(shown, expected_lines());
  // The last example's record on a device, without its control column.
  std::string device;
  detail::device_bytes(device, examples().back().records().front(), false);
  EXPECT_EQ(device, "1.5");
}

TEST(Manual, ThePageShowsTheHeadersExamples) {
  EXPECT_EQ(examples_in(read_text(RECOUT_MAN_PAGE), ".SH EXAMPLES", ".fi", ""), expected_lines());
}

}  // namespace
