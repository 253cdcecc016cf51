// The tools' text on a real Windows console: each tool runs on a console of
// its own (a pseudo console, whose screen comes back as UTF-8 text), at the
// OEM code pages of an English and of a Russian system, and the screen
// shows λ, ², Cyrillic and the rest as they are, in the order written. A
// tool that wrote its UTF-8 bytes to the console instead would show them
// read in the console's code page ("i(t)┬▓").
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/names.hpp"

namespace {

// The pseudo console's calls and attribute, which headers for older
// Windows versions leave out: looked up when the test runs.
#ifndef PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE
#define PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE ProcThreadAttributeValue(22, FALSE, TRUE, FALSE)
#endif
using create_pseudo_console = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**);
using close_pseudo_console = void(WINAPI*)(void*);

struct shown {
  bool console = false;  // whether this Windows makes pseudo consoles
  bool ran = false;
  std::string screen;  // the console's text, without the terminal's control sequences
  DWORD status = 0;
};

// The text of a terminal's stream: a move forward (CSI n C) as the blanks
// it stands for, every other CSI and OSC sequence removed, CR LF as LF.
std::string text_of(const std::string& terminal) {
  std::string text;
  for (std::size_t k = 0; k < terminal.size(); ++k) {
    const char c = terminal[k];
    if (c == '\x1b' && k + 1 < terminal.size() && terminal[k + 1] == '[') {
      const std::size_t from = k + 2;
      k = from;
      while (k < terminal.size() && !(terminal[k] >= 0x40 && terminal[k] <= 0x7e)) ++k;
      if (k < terminal.size() && terminal[k] == 'C') {
        const std::string count = terminal.substr(from, k - from);
        text.append(count.empty() ? 1 : std::stoul(count), ' ');
      }
    } else if (c == '\x1b' && k + 1 < terminal.size() && terminal[k + 1] == ']') {
      k = terminal.find('\a', k);
      if (k == std::string::npos) break;
    } else if (c != '\r') {
      text += c;
    }
  }
  return text;
}

// Runs `command` (UTF-8) through console_host on a console of its own at
// the output code page `page`.
shown on_console(unsigned page, const std::string& command) {
  shown result;
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto create = reinterpret_cast<create_pseudo_console>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
  const auto close = reinterpret_cast<close_pseudo_console>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
  if (create == nullptr || close == nullptr) return result;
  HANDLE input_read = nullptr, input_write = nullptr, output_read = nullptr, output_write = nullptr;
  if (!CreatePipe(&input_read, &input_write, nullptr, 0) || !CreatePipe(&output_read, &output_write, nullptr, 0)) {
    return result;
  }
  void* console = nullptr;
  // Wide enough that no line of the tools wraps.
  if (create(COORD{400, 50}, input_read, output_write, 0, &console) != S_OK) return result;
  result.console = true;
  CloseHandle(input_read);
  CloseHandle(output_write);
  std::string terminal;
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(output_read, buffer, sizeof buffer, &got, nullptr) && got > 0) terminal.append(buffer, got);
  });

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string attributes(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  // No standard handle of this process's: console_host takes the console's.
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.lpAttributeList = list;
  PROCESS_INFORMATION process{};
  std::wstring line;
  if (InitializeProcThreadAttributeList(list, 1, 0, &size) &&
      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console, nullptr,
                                nullptr) &&
      support::wide_from_utf8("\"" CONSOLE_HOST "\" " + std::to_string(page) + " " + command, line) &&
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                     &startup.StartupInfo, &process)) {
    result.ran = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  close(console);
  reader.join();
  CloseHandle(output_read);
  CloseHandle(input_write);
  result.screen = text_of(terminal);
  return result;
}

std::string quoted(const char* program) { return std::string("\"") + program + "\""; }

struct console_case {
  const char* what;
  std::string command;
  DWORD status;
  std::string first;   // what the screen shows, in this order
  std::string second;  // (empty: nothing more)
};

void PrintTo(const console_case& c, std::ostream* out) { *out << c.what; }

class ToolText : public testing::TestWithParam<std::tuple<console_case, unsigned>> {};

TEST_P(ToolText, ShowsOnAConsoleAsItIsAtAnyCodePage) {
  const auto& [c, page] = GetParam();
  if (c.command.empty()) GTEST_SKIP() << "the study tools were not built (no Boost)";
  const shown s = on_console(page, c.command);
  if (!s.console) GTEST_SKIP() << "this Windows makes no pseudo console";
  ASSERT_TRUE(s.ran) << "the tool did not run, or did not end: " << s.screen;
  EXPECT_EQ(s.status, c.status) << s.screen;
  const std::size_t first = s.screen.find(c.first);
  EXPECT_NE(first, std::string::npos) << "no \"" << c.first << "\" on the screen:\n" << s.screen;
  if (!c.second.empty()) {
    const std::size_t second = s.screen.find(c.second);
    EXPECT_NE(second, std::string::npos) << "no \"" << c.second << "\" on the screen:\n" << s.screen;
    EXPECT_LT(first, second) << "shown out of the order written:\n" << s.screen;
  }
}

const std::string heatquad_study = std::string(HEATQUAD_STUDY).empty() ? "" : quoted(HEATQUAD_STUDY);
const std::string transient_study = std::string(TRANSIENT_STUDY).empty() ? "" : quoted(TRANSIENT_STUDY);

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolText,
    testing::Combine(
        testing::Values(
            // Its progress on standard error, then its table on standard output.
            console_case{"HeatStudy", heatquad_study.empty() ? "" : heatquad_study + " 1 --progress", 0,
                         "progress 100%\nheatquad1: the integral of i(t)\u00b2 from 0 to 0.005 s",
                         "i\u00b2 jumps by J = "},
            console_case{"TransientStudy", transient_study.empty() ? "" : transient_study + " 1", 0,
                         "|R(h\u03bb)| <= 1, R(z) = 1 + z + z\u00b2/2", "eigenvalues \u03bb = "},
            console_case{"StudyMessage",
                         heatquad_study.empty() ? "" : heatquad_study + " --problem \u0437\u0430\u0434\u0430\u0447\u0430.toml", 2,
                         "heatquad-study: \u0437\u0430\u0434\u0430\u0447\u0430.toml: cannot read", ""},
            console_case{"PlotMessage", quoted(RECOUT_PLOT) + " \u043e\u0442\u0447\u0451\u0442.txt", 1,
                         "recout-plot: \u043e\u0442\u0447\u0451\u0442.txt: cannot open", ""},
            // heatquad2's rules, as its report names them, read back.
            console_case{"PlotData", quoted(RECOUT_PLOT) + " --data " + quoted(EXPECTED_DIR "/heatquad2.txt"), 0,
                         "\u043b\u0435\u0432\u044b\u0445 \u043f\u0440-\u043e\u0432",
                         "\u0421\u0438\u043c\u043f\u0441\u043e\u043d\u0430"}),
        testing::Values(437U, 866U)),
    [](const testing::TestParamInfo<std::tuple<console_case, unsigned>>& info) {
      return std::string(std::get<0>(info.param).what) + "At" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
