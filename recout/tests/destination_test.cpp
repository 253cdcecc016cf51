// Which destination a name selects, and how the framing of a device's
// records follows their control column.
#include <gtest/gtest.h>

#include "destination.hpp"
#include "process.hpp"
#include "stream.hpp"

namespace {

using recout::detail::classify_destination;
using recout::detail::cut_name;
using recout::detail::destination_kind;
using recout::detail::device_prefix;
using recout::detail::trim_blanks;

struct name_case {
  const char* name;
  destination_kind kind;
};

class Destination : public testing::TestWithParam<name_case> {};

constexpr auto windows_port = testkit::posix_host ? destination_kind::disk_file : destination_kind::system_device;

TEST_P(Destination, IsChosenByTheLastComponentBeforeItsLastPeriod) {
  EXPECT_EQ(classify_destination(GetParam().name), GetParam().kind) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Destination,
    testing::Values(name_case{"CON", destination_kind::console}, name_case{"con", destination_kind::console},
                    name_case{"Con.txt", destination_kind::console}, name_case{"CON.", destination_kind::console},
                    name_case{"USER", destination_kind::console}, name_case{"ERR", destination_kind::error_stream},
                    name_case{"PRN", destination_kind::printer}, name_case{"lpt1.out", destination_kind::printer},
                    name_case{"NUL", destination_kind::discard}, name_case{"nul.dat", destination_kind::discard},
                    name_case{"COM1", destination_kind::serial_line}, name_case{"AUX", destination_kind::serial_line},
                    name_case{"LINE", destination_kind::serial_line},
                    name_case{"console", destination_kind::disk_file}, name_case{"CON1", destination_kind::disk_file},
                    // The neighbours of the reserved names are files, but for
                    // the ports that the Windows system reserves itself.
                    name_case{"LPT2", windows_port}, name_case{"COM2", windows_port},
                    name_case{"LPT10", destination_kind::disk_file}, name_case{"COM0", destination_kind::disk_file},
                    name_case{"NULL", destination_kind::disk_file}, name_case{"USERS", destination_kind::disk_file},
                    name_case{"ER", destination_kind::disk_file}, name_case{"LIN", destination_kind::disk_file},
                    name_case{"a.con.txt", destination_kind::disk_file}, name_case{"CO", destination_kind::disk_file},
                    name_case{".con", destination_kind::disk_file}, name_case{"report.txt", destination_kind::disk_file},
                    // Only the last path component counts.
                    name_case{"dir/CON", destination_kind::console},
                    name_case{"reports/NUL", destination_kind::discard},
                    name_case{"/tmp/x/err.log", destination_kind::error_stream},
                    name_case{"nul.d/report", destination_kind::disk_file},
                    name_case{"con.d/x", destination_kind::disk_file},
                    name_case{"NUL/", destination_kind::disk_file}),
    [](const testing::TestParamInfo<name_case>& info) { return testkit::test_name(info.param.name); });

#if defined(_WIN32)
// Either separator on Windows.
INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, Destination,
    testing::Values(name_case{"reports\\NUL", destination_kind::discard},
                    name_case{"C:\\out\\con.txt", destination_kind::console},
                    name_case{"nul.d\\report", destination_kind::disk_file}),
    [](const testing::TestParamInfo<name_case>& info) { return testkit::test_name(info.param.name); });
#endif

// The names the Windows system takes for its devices, by either rule: a
// drive prefix, a trailing colon, trailing blanks and periods and blanks
// before the period do not hide a reserved name there; by the POSIX rule
// they are files.
struct rules_case {
  const char* name;
  destination_kind windows;
  destination_kind posix;
};

class DeviceRules : public testing::TestWithParam<rules_case> {};

TEST_P(DeviceRules, FollowTheSystemsOwnNames) {
  using recout::detail::platform::name_rules;
  EXPECT_EQ(classify_destination(GetParam().name, name_rules::windows), GetParam().windows) << GetParam().name;
  EXPECT_EQ(classify_destination(GetParam().name, name_rules::posix), GetParam().posix) << GetParam().name;
}

constexpr auto file = destination_kind::disk_file;

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceRules,
    testing::Values(rules_case{"CON:", destination_kind::console, file},
                    rules_case{"con .txt", destination_kind::console, file},
                    rules_case{"con.txt.", destination_kind::console, file},
                    rules_case{"con.txt. .", destination_kind::console, file},
                    rules_case{"C:CON", destination_kind::console, file},
                    rules_case{"NUL:", destination_kind::discard, file},
                    rules_case{"c:nul", destination_kind::discard, file},
                    rules_case{"reports\\NUL", destination_kind::discard, file},
                    rules_case{"C:\\out\\con.txt", destination_kind::console, file},
                    rules_case{"d:\\prn.", destination_kind::printer, file},
                    rules_case{"nul.d\\report", file, destination_kind::discard},  // by the POSIX rule the stem is "nul"
                    rules_case{"CON", destination_kind::console, destination_kind::console},
                    // The system's other ports: devices there, files here.
                    rules_case{"COM2", destination_kind::system_device, file},
                    rules_case{"com9.log", destination_kind::system_device, file},
                    rules_case{"d:\\LPT2", destination_kind::system_device, file},
                    rules_case{"lpt9:", destination_kind::system_device, file},
                    rules_case{"COM10", file, file}, rules_case{"COM0", file, file}, rules_case{"LPT", file, file},
                    // Still files: the reserved name is not what is left.
                    rules_case{"CC:CON", file, file}, rules_case{"CON:x", file, file}, rules_case{"xCON", file, file},
                    rules_case{"a.con.txt", file, file}, rules_case{" con", file, file}),
    [](const testing::TestParamInfo<rules_case>& info) { return testkit::test_name(info.param.name); });

TEST(TrimBlanks, RemovesBlanksButNotTabs) {
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  EXPECT_EQ(trim_blanks("\ta\t"), "\ta\t");
  EXPECT_EQ(trim_blanks("    "), "");
  EXPECT_EQ(trim_blanks(""), "");
}

struct prefix_case {
  const char* what;
  char control;
  bool line_open;
  const char* prefix;
};

class DevicePrefix : public testing::TestWithParam<prefix_case> {};

TEST_P(DevicePrefix, FollowsTheControlColumn) {
  EXPECT_EQ(device_prefix(GetParam().control, GetParam().line_open), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DevicePrefix,
    testing::Values(prefix_case{"BlankFirst", ' ', false, ""}, prefix_case{"BlankLater", ' ', true, "\r\n"},
                    prefix_case{"ZeroFirst", '0', false, "\r\n"}, prefix_case{"ZeroLater", '0', true, "\r\n\r\n"},
                    prefix_case{"OneFirst", '1', false, "\r\n\f\b \r"}, prefix_case{"OneLater", '1', true, "\r\n\f\b \r"},
                    prefix_case{"PlusFirst", '+', false, "\r"}, prefix_case{"PlusLater", '+', true, "\r"},
                    prefix_case{"OtherFirst", 'x', false, ""}, prefix_case{"OtherLater", '-', true, "\r\n"}),
    [](const testing::TestParamInfo<prefix_case>& info) { return std::string(info.param.what); });

// The byte limit of a name, and the UTF-8 character it may cut: 78 ASCII
// bytes and then a character of 2, 3 or 4 bytes, cut at 80.
struct cut_case {
  const char* what;
  std::string text;
  std::size_t kept;
};

class CutName : public testing::TestWithParam<cut_case> {};

TEST_P(CutName, KeepsTheBytesButNoPartOfACharacter) {
  EXPECT_EQ(cut_name(GetParam().text, 80), std::string_view(GetParam().text).substr(0, GetParam().kept));
}

const std::string a78(78, 'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, CutName,
    testing::Values(cut_case{"AtTheLimit", std::string(80, 'a'), 80}, cut_case{"OnePast", std::string(81, 'a'), 80},
                    cut_case{"TwoByteCharacterEndsAtTheLimit", a78 + "\xd1\x91", 80},
                    cut_case{"TwoByteCharacterCut", a78 + "a\xd1\x91.txt", 79},
                    cut_case{"ThreeByteCharacterCut", a78 + "\xe2\x82\xac.txt", 78},
                    cut_case{"FourByteCharacterCut", a78 + "a\xf0\x9f\x93\x84", 79},
                    cut_case{"CyrillicNameCutInside", std::string(73, 'r') + "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.txt", 79},
                    // Code page 866 bytes are no UTF-8: the cut stays at the byte.
                    cut_case{"SingleByteCodePage", std::string(79, 'a') + "\xae\xe2\xe7\xa5\xe2", 80},
                    cut_case{"InvalidBeforeTheCut", "\xff" + std::string(78, 'a') + "\xd1\x91", 80},
                    // The code page 866 letter 0xA0 after 80 ASCII bytes looks
                    // like a continuation byte, but starts no character: the
                    // name keeps its 80 bytes.
                    cut_case{"ContinuationByteAfterTheLimit", std::string(80, 'a') + "\xa0", 80},
                    cut_case{"ContinuationBytesAfterTheLimit", std::string(80, 'a') + "\xa0\xa1.txt", 80}),
    [](const testing::TestParamInfo<cut_case>& info) { return std::string(info.param.what); });

}  // namespace
