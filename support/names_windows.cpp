// Names on Windows: the wide command line and the wide file calls, through
// UTF-8.
#include "support/names.hpp"

#include <windows.h>
#include <shellapi.h>

#include <io.h>
#include <share.h>

namespace recout::support {

bool wide_from(unsigned page, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  // An empty text is valid, but MultiByteToWideChar fails on a length of zero, so without this
  // return it would be reported as badly encoded.
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  // This first call only measures, and the flag makes it return 0 on bytes invalid in the code
  // page instead of substituting characters. The length is explicit, so no terminator is counted:
  // the UTF-8 bytes C3 A9 give a size of 1.
  const int size = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), size);
  return true;
}

bool wide_from_utf8(std::string_view text, std::wstring& wide) { return wide_from(CP_UTF8, text, wide); }

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // With flags 0 an unpaired surrogate becomes U+FFFD rather than an error, so such a name does
  // not convert back to itself.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::vector<std::string> arguments(int argc, char** argv) {
  std::vector<std::string> result;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // The wide command line, unless it does not split as the run-time split
  // argv (then argv is all there is).
  if (wide != nullptr && count == argc) {
    for (int k = 1; k < count; ++k) result.push_back(utf8_from_wide(wide[k]));
  } else {
    for (int k = 1; k < argc && argv[k] != nullptr; ++k) result.emplace_back(argv[k]);
  }
  // The array and its strings are one block, so a single LocalFree releases both, after the
  // arguments are copied out.
  if (wide != nullptr) LocalFree(wide);
  return result;
}

std::filesystem::path path_of(std::string_view name) {
  std::wstring wide;
  if (wide_from_utf8(name, wide)) return std::filesystem::path(wide);
  return std::filesystem::path(std::string(name));
}

std::string name_of(const std::filesystem::path& path) { return utf8_from_wide(path.native()); }

int open_file(const std::string& name, int flags, int permissions) {
  int fd = -1;
  std::wstring wide;
  const errno_t error = wide_from_utf8(name, wide) ? _wsopen_s(&fd, wide.c_str(), flags, _SH_DENYNO, permissions)
                                                   : _sopen_s(&fd, name.c_str(), flags, _SH_DENYNO, permissions);
  // Error numbers are positive, so a failure cannot be mistaken for a descriptor: ENOENT, 2, comes
  // back as -2.
  return error == 0 ? fd : -error;
}

}  // namespace recout::support
