/*
 * Turns a study tool's arguments into a checked command_line, runs the study with it, and maps the
 * outcome to an exit status. run_tool drives the sequence: parse_command_line reads the words from
 * left to right and then checks the options against each other, the study callback does the work,
 * and finish_output flushes standard output. Bad usage travels as a thrown refused and ends with
 * status 2, while unwritable and no_result end with 1. csv_output owns the optional CSV file: it
 * checks the name before opening it, and finish() must be called, or its destructor removes the
 * regular file it wrote.
 */
#include "command_line.hpp"

#include <recout/printable.hpp>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "bounds.hpp"
#include "names.hpp"
#include "support/float_chars.hpp"
#include "support/manual.hpp"
#include "support/names.hpp"
#include "support/number.hpp"
#include "support/streams.hpp"
#include "support/version.hpp"

namespace study {

// Digits alone are accepted, so a sign, a blank or an empty text gives nullopt. Leading zeros
// don't count towards the length: "0007" gives 7 and "000" gives 0. More than 18 significant
// digits saturate to 10^18 instead of overflowing in stoll, so a caller's upper limit still
// rejects them.
std::optional<long long> whole_number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  if (text.size() - first > 18) return 1'000'000'000'000'000'000LL;
  return std::stoll(text.substr(first));
}

std::optional<float> positive_single(const std::string& text) {
  double wide = 0;
  // The double settles whether the text is a finite number above zero; the comparison is written
  // negated so that a NaN would fail it too.
  if (!support::finite_number(text, wide) || !(wide > 0)) return std::nullopt;
  // Rounded once from the decimal: through a double it could round twice.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  float value = 0;
  const auto [end, error] = support::float_from_chars(first, text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  // The text may fit a double but not a float, and the double then tells which end was passed:
  // "1e39" becomes FLT_MAX and "1e-60" becomes 0. A caller can therefore receive 0 from a text
  // that is positive.
  if (error == std::errc::result_out_of_range) return wide > 1 ? FLT_MAX : 0.0F;
  return value;
}

namespace {

// The options a study tool takes, by their long names.
enum class option { help, version, csv, csv_file, list, problem, arithmetic, report, print_data, progress };

// Whether an option takes a value: never, always (as the next word or
// after '='), or only after '=' (--print-data=N, as --print-data N).
enum class value { none, required, joined };

// The name is a view, so for the list option it points into the tool_options string that
// options_of was given: the table must not outlive that object.
struct option_name {
  std::string_view name;
  option what;
  value takes;
};

// One table serves the parsing and the spelling suggestions. The list option's name differs from
// tool to tool, so the table is built for each call and not kept as a constant.
std::vector<option_name> options_of(const tool_options& tool) {
  return {{"--help", option::help, value::none},
          {"--version", option::version, value::none},
          {"--csv", option::csv, value::none},
          {"--csv-file", option::csv_file, value::required},
          {tool.list_option, option::list, value::required},
          {"--problem", option::problem, value::required},
          {"--arithmetic", option::arithmetic, value::required},
          {"--report", option::report, value::required},
          {"--print-data", option::print_data, value::joined},
          {"--progress", option::progress, value::none}};
}

// The short options: -h alone, for --help.
constexpr std::string_view short_options = "h";

// "unrecognized option '--subinterval'; did you mean '--subintervals'?"
std::string unrecognized(std::string_view word, const std::vector<option_name>& known) {
  std::vector<std::string_view> names;
  for (const option_name& o : known) names.push_back(o.name);
  const std::string_view nearest = nearest_name(word, names);
  return "unrecognized option '" + recout::printable(word) + "'" +
         (nearest.empty() ? "" : "; did you mean '" + std::string(nearest) + "'?");
}

// The character of `word` that starts at `at`, whole: a letter outside
// ASCII is named as it is written, not by its first byte.
std::string_view character_at(std::string_view word, std::size_t at) {
  // In UTF-8 a byte from 0xC0 up starts a longer character and bytes of the form 10xxxxxx continue
  // it. For "-é", the bytes C3 A9 after the dash come back together; the end stops at four bytes
  // or at the end of the word.
  std::size_t end = at + 1;
  if (static_cast<unsigned char>(word[at]) >= 0xC0) {
    while (end < word.size() && end - at < 4 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) ++end;
  }
  return word.substr(at, end - at);
}

int program_number(const std::string& word) {
  const std::optional<long long> n = whole_number(word);
  // The saturated value of whole_number falls outside 1 to 4 as well, so a number of any length is
  // refused here, and the cast below cannot lose digits. "03" is accepted as 3.
  if (!n || *n < 1 || *n > 4) throw refused("N must be 1, 2, 3 or 4, not \"" + recout::printable(word) + "\"");
  return static_cast<int>(*n);
}

// Splits at each comma and refuses empty items, so what it returns has at least one item and no
// empty one. "10,20" gives two items. For "10," the second pass starts at the end of the string,
// where substr yields an empty item, which is refused.
std::vector<std::string> list_items(const std::string& list, const std::string& option) {
  if (list.empty()) throw refused("the list of " + option + " is empty");
  std::vector<std::string> items;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = list.find(',', at);
    std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (item.empty()) {
      throw refused("the list of " + option + " has an empty item: \"" + recout::printable(list) + "\"");
    }
    items.push_back(std::move(item));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return items;
}

// A list written with blanks after its commas reaches the tool as several
// words.
[[noreturn]] void split_list(const tool_options& tool, const std::string& list, const std::string& next) {
  throw refused("the list of " + tool.list_option + " is split at its blanks (\"" + recout::printable(list) + "\" \"" +
                recout::printable(next) + "\"): write it as one word, with no blank after a comma");
}

arithmetic_choice arithmetic_of(const std::string& word) {
  if (word == "program") return arithmetic_choice::program;
  if (word == "ideal") return arithmetic_choice::ideal;
  if (word == "both") return arithmetic_choice::both;
  throw refused("--arithmetic takes program, ideal or both, not \"" + recout::printable(word) + "\"");
}

}  // namespace

// The loop settles each word on its own, and the checks between options wait until it ends, so the
// order of the options doesn't matter to them. Help and version return from inside the loop: "9
// --help" prints the usage, because the operand 9 has not been judged yet, while an unknown option
// before --help is still refused.
command_line parse_command_line(std::span<const std::string> arguments, const tool_options& tool) {
  const std::vector<option_name> known = options_of(tool);
  command_line line;
  std::vector<std::string> operands;
  std::string list_word;  // the list as given, to tell a list split at its blanks
  // The starting value is past the last index, so the test for a split list, k == list_at + 1,
  // cannot hold before a list has been given.
  std::size_t list_at = arguments.size();  // where it was given
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& word = arguments[k];
    // A lone "-" and an empty word count as operands, as does any word after "--"; they are judged
    // later as N.
    if (options_end || word.size() < 2 || word[0] != '-') {
      // Catches "10 ,20": the word straight after the list starts with a comma. Without this the
      // word would be reported as an unexpected N.
      if (!options_end && k == list_at + 1 && !word.empty() && word[0] == ',') split_list(tool, list_word, word);
      operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    if (word[1] != '-') {
      // A bundle of short options is taken letter by letter, as getopt
      // takes it. The one short option, -h, answers at once, as "--help 9"
      // does, so that the first letter decides: -hv prints the usage, -vh
      // names 'v'.
      const std::string_view letter = character_at(word, 1);
      if (letter.size() != 1 || short_options.find(letter[0]) == std::string_view::npos) {
        throw refused("invalid option -- '" + recout::printable(letter) + "'");
      }
      // Nothing after this letter is read, and the fields set so far are unchecked, so a caller
      // must look at help and version before using the rest.
      line.help = true;
      return line;
    }
    const std::size_t equals = word.find('=');
    // Without '=' the position is npos and substr takes the whole word. The name must then match
    // exactly: an abbreviation such as "--prob" is refused.
    const std::string name = word.substr(0, equals);
    const auto found = std::find_if(known.begin(), known.end(), [&](const option_name& o) { return o.name == name; });
    if (found == known.end()) throw refused(unrecognized(name, known));
    // This string hides the enum of the same name, yet value::required below still means the enum,
    // since a name before :: is looked up among types and namespaces only.
    std::string value;
    if (found->takes == value::required) {
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        // The next word is taken whatever it looks like, even one that starts with a dash, and
        // advancing k keeps the loop from reading it again as an option or operand.
        value = arguments[++k];
      } else if (found->what == option::list) {
        throw refused(tool.list_option + " needs a list");
      } else {
        throw refused("option '" + name + "' requires an argument");
      }
    } else if (found->takes == value::joined && equals != std::string::npos) {
      // The N of "--print-data=3" joins the operands, so it passes the same count and range checks
      // as in "--print-data 3". An empty one is refused there as well.
      operands.push_back(word.substr(equals + 1));
    } else if (equals != std::string::npos) {
      throw refused("option '" + name + "' doesn't allow an argument");
    }
    switch (found->what) {
      case option::help:
        line.help = true;
        return line;
      case option::version:
        line.version = true;
        return line;
      case option::csv:
        line.csv = true;
        break;
      case option::csv_file:
        if (value.empty()) throw refused("--csv-file needs the name of a file");
        if (value == "-") {
          throw refused("--csv-file writes the CSV to a file beside the text on standard output, not to standard "
                        "output itself: --csv writes it there alone");
        }
        line.csv_file = value;
        break;
      case option::list:
        // Catches "10, 20" and has to come before list_items, which would report an empty item and
        // not the blank that caused it. A following word that starts with a dash is taken for an
        // option, so the trailing comma is then left to list_items.
        if (!value.empty() && value.back() == ',' && k + 1 < arguments.size() && !arguments[k + 1].empty() &&
            arguments[k + 1][0] != '-') {
          split_list(tool, value, arguments[k + 1]);
        }
        line.list = list_items(value, tool.list_option);
        line.list_given = true;
        list_word = value;
        // By now k is the index of the word that held the list, also when that was the word after
        // the option, so the next word is the one to test for a leading comma. A repeated list
        // option replaces the earlier list.
        list_at = k;
        break;
      case option::problem:
        if (value.empty()) throw refused("--problem needs the name of a file");
        line.problem_file = value;
        break;
      case option::arithmetic:
        line.arithmetic = arithmetic_of(value);
        line.arithmetic_given = true;
        break;
      case option::report:
        // This option takes two words: value already holds the size, from after '=' or from the
        // next word, and the destination must follow. The size is stored as text and not checked
        // here.
        if (k + 1 >= arguments.size()) {
          throw refused("--report needs " + tool.size_noun + " and a destination: --report " + tool.size_word +
                        " DEST");
        }
        line.report = true;
        line.report_size = value;
        line.report_destination = arguments[++k];
        break;
      case option::print_data:
        line.print_data = true;
        break;
      case option::progress:
        line.progress = true;
        break;
    }
  }
  // An empty csv_file can stand for "not given" because the loop refuses an empty name. The list
  // and the arithmetic need flags of their own, as their values alone don't tell whether they were
  // given.
  const bool study_options =
      line.list_given || line.csv || !line.csv_file.empty() || line.arithmetic_given || line.progress;
  // One operand is allowed here; whether it clashes with a problem file is left to the check
  // below.
  if (line.print_data && (operands.size() > 1 || study_options || line.report)) {
    throw refused("--print-data writes the data of N or of --problem FILE alone: it takes no other argument or option");
  }
  if (operands.size() > 1) throw refused("unexpected argument \"" + recout::printable(operands[1]) + "\"");
  if (operands.size() == 1) {
    if (!line.problem_file.empty()) {
      throw refused("give N or --problem FILE, not both (N \"" + recout::printable(operands[0]) + "\")");
    }
    line.program = program_number(operands[0]);
  } else if (line.problem_file.empty()) {
    throw refused(line.print_data
                      ? "--print-data needs N (the " + tool.family + " program, 1 to 4) or --problem FILE"
                      : "give N (the " + tool.family + " program, 1 to 4) or --problem FILE; --help shows the usage");
  }
  if (line.report && study_options) {
    throw refused("--report writes the program's report alone: it takes no " + tool.list_option +
                  ", --csv, --csv-file, --arithmetic or --progress");
  }
  if (line.csv && !line.csv_file.empty()) {
    throw refused("give --csv (the CSV alone, on standard output) or --csv-file FILE (the CSV to FILE, beside the "
                  "text), not both");
  }
  // Compares the names as written, before any file is touched. Different spellings of one file are
  // caught by csv_output::check, which asks the file system.
  if (!line.csv_file.empty() && line.csv_file == line.problem_file) {
    throw refused("--csv-file " + recout::printable(line.csv_file) + " would overwrite the problem file it studies");
  }
  return line;
}

std::string usage_of(const tool_options& tool) {
  const std::string& n = tool.name;
  const std::string indent(7, ' ');  // under the name after "usage: "
  const std::string study_options =
      " [" + tool.list_option + " LIST] [--arithmetic WHICH] [--csv | --csv-file FILE] [--progress]\n";
  return "usage: " + n + " N" + study_options + indent + n + " --problem FILE" + study_options + indent + n +
         " (N | --problem FILE) --report " + tool.size_word + " DEST\n" + indent + n +
         " (N | --problem FILE) --print-data\n" + indent + n + " -h | --help | --version\n" +
         "  N               the " + tool.family + " program, 1 to 4, with its built-in data\n" +
         "  --problem FILE  a program with the data of FILE, as --print-data writes it (at most " +
         std::to_string(max_problem_bytes) + " bytes)\n" +
         "  " + tool.list_option + " LIST\n" + tool.list_help +
         "  --arithmetic WHICH\n"
         "                  program: the program's single-precision arithmetic (the default);\n"
         "                  ideal: the same rule in the extended type throughout; both: the two side by side\n"
         "  --csv           " + tool.csv_help + "\n" +
         "  --csv-file FILE the same CSV written to FILE, and the text on standard output, from one run\n"
         "  --progress      lines \"progress P%\" on standard error as the study advances, P from 0 to 100\n" +
         "  --report " + tool.size_word + " DEST\n" + tool.report_help +
         "  --print-data    the data of N or of FILE as a problem file, each value as the tool reads it, on\n"
         "                  standard output\n" +
         "The manual: " + support::manual_of(n) + "\n";
}

std::string problem_name(const command_line& line, const std::string& program) {
  if (line.problem_file.empty()) return program + "'s built-in data";
  return line.problem_file == "-" ? std::string("standard input") : recout::printable(line.problem_file);
}

// Returns the exit status. Buffered text may fail only when it is flushed, for instance on a full
// disk, so a tool that skipped this could report success for lost output.
int finish_output(std::FILE* out, const std::string& tool, std::FILE* errors) {
  errno = 0;
  // The stream's error flag keeps a write that failed before this flush.
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  // Saved before the calls that follow can change it. It is 0 when the flush itself succeeded and
  // just the stream's flag records a failure, hence the second wording of the message.
  const int error = errno;
  support::print_text(errors, "%s: standard output: write failed: %s\n", tool.c_str(),
                      error != 0 ? std::strerror(error) : "an earlier write failed");
  return 1;
}

namespace {

// Whether the regular file at `path` is the one open on the descriptor
// `fd` (0 or 1). A device may be both, and is not the same file in this
// sense: writing to /dev/null twice loses nothing.
bool is_standard_stream(int fd, const std::filesystem::path& path) {
#if defined(_WIN32)
  (void)fd;
  (void)path;
  return false;  // the system's file ids are not at hand here
#else
  struct stat open_file {};
  struct stat named {};
  // A closed descriptor or a name that doesn't exist yet counts as a different file, so a CSV file
  // still to be created passes.
  if (fstat(fd, &open_file) != 0 || stat(path.c_str(), &named) != 0) return false;
  // Device and inode numbers together identify a file, whichever link or path leads to it.
  return S_ISREG(open_file.st_mode) && open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
#endif
}

}  // namespace

// Must run before the CSV file is opened, since opening for writing empties it and the problem's
// data would be gone.
void csv_output::check(const command_line& line) {
  if (line.csv_file.empty()) return;
  const std::string shown = recout::printable(line.csv_file);
  const std::filesystem::path path = support::path_of(line.csv_file);
  // Names that differ but reach one file: links, "./", the file given on
  // standard input.
  std::error_code error;
  // With an error_code, equivalent() returns false instead of throwing when a file is missing,
  // which is the usual case for a new CSV file.
  if (!line.problem_file.empty() && line.problem_file != "-" &&
      std::filesystem::equivalent(path, support::path_of(line.problem_file), error)) {
    throw refused("--csv-file " + shown + " would overwrite the problem file it studies");
  }
  if (line.problem_file == "-" && is_standard_stream(0, path)) {
    throw refused("--csv-file " + shown + " would overwrite the problem file it studies, given on standard input");
  }
  // Happens with "--csv-file out.txt > out.txt": two streams, each with its own position, would
  // write over one another.
  if (is_standard_stream(1, path)) {
    throw refused("--csv-file " + shown + " is the file of standard output, where the text goes");
  }
}

csv_output::csv_output(const command_line& line) : name_(line.csv_file) {
  if (name_.empty()) return;
  check(line);
  const std::string shown = recout::printable(name_);
  const std::filesystem::path path = support::path_of(name_);
  path_ = path;
  errno = 0;
#if defined(_WIN32)
  file_ = _wfopen(path.c_str(), L"wb");
#else
  file_ = std::fopen(path.c_str(), "wb");
#endif
  if (file_ == nullptr) {
    // Read at once, before building the message can change errno. Throwing here leaves nothing to
    // clean up: no file is open, and the destructor doesn't run for an object whose constructor
    // threw.
    const int reason = errno;
    throw unwritable(shown + ": cannot write: " + (reason != 0 ? std::strerror(reason) : "cannot open"));
  }
  std::error_code ignored;
  // Decides whether a failed run may remove the path: a device or a pipe given as FILE stays in
  // place.
  regular_ = std::filesystem::is_regular_file(path_, ignored);
}

csv_output::~csv_output() {
  // Not finished: the study stopped without a result.
  if (file_ != nullptr) {
    // Closed before discard() because Windows doesn't delete a file that is still open this way.
    // Errors are ignored, as the contents are being dropped and a destructor should not throw.
    std::fclose(std::exchange(file_, nullptr));
    discard();
  }
}

void csv_output::discard() {
  std::error_code ignored;
  if (regular_) std::filesystem::remove(path_, ignored);
}

// Ends a successful study's CSV. After it file_ is null, so a second call returns at once and the
// destructor leaves the file alone.
void csv_output::finish() {
  if (file_ == nullptr) return;
  errno = 0;
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  // Kept from the flush, because the close below sets errno anew; the close's own reason is used
  // just when the flush had succeeded.
  int reason = errno;
  std::FILE* const file = std::exchange(file_, nullptr);
  errno = 0;
  // Runs even after a failed flush, so that the handle is released before discard() removes the
  // file.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return;
  if (written) reason = errno;
  discard();
  throw unwritable(recout::printable(name_) + ": write failed: " +
                   (reason != 0 ? std::strerror(reason) : "an earlier write failed"));
}

int run_tool(int argc, char** argv, const tool_options& options,
             const std::function<void(const command_line&)>& study) {
  // The same bytes as everywhere: no CR added before a line end.
  support::binary_standard_streams();
  // Messages carry the name the tool was started by, without directory or extension:
  // "bin/tool.exe" gives "tool". A system may pass no argv[0], and the built-in name is used then.
  const std::string tool = std::filesystem::path(argc > 0 ? argv[0] : options.name).stem().string();
  // Names beyond the system's code page too, as UTF-8 on Windows.
  const std::vector<std::string> arguments = support::arguments(argc, argv);
  try {
    command_line line = parse_command_line(arguments, options);
    line.tool = tool;
    if (line.help) {
      support::put_text(stdout, usage_of(options));
    } else if (line.version) {
      support::print_text(stdout, "%s %s\n", tool.c_str(), support::version);
    } else {
      study(line);
    }
  } catch (const refused& r) {
    support::print_text(stderr, "%s: %s\n", tool.c_str(), r.what());
    return 2;
  } catch (const unwritable& u) {
    support::print_text(stderr, "%s: %s\n", tool.c_str(), u.what());
    return 1;
  } catch (const no_result& n) {
    support::print_text(stderr, "%s: %s\n", tool.c_str(), n.what());
    return 1;
  }
  // Reached after help, version or a completed study, so lost output turns each of them into
  // status 1.
  return finish_output(stdout, tool, stderr);
}

}  // namespace study
