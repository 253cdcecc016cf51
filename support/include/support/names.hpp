// The command line's arguments and the names of files in UTF-8 on every
// system. On Windows the ANSI argv and the ANSI file calls lose every
// letter that the system's code page lacks (a Greek name on a Russian
// system); these take the wide command line and the wide calls, and a name
// that is not UTF-8 goes through the ANSI calls as the bytes it is.
// Elsewhere names are bytes, passed as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace recout::support {

// The arguments after the program's name (up to a null one).
std::vector<std::string> arguments(int argc, char** argv);

// The path that the name `name` names, and the name of a path.
std::filesystem::path path_of(std::string_view name);
std::string name_of(const std::filesystem::path& path);

#if defined(_WIN32)

// `bytes` of code page `page` as wide text; false when they are not text of
// that code page.
bool wide_from(unsigned page, std::string_view bytes, std::wstring& wide);

// `text` as wide text; false when it is not UTF-8.
bool wide_from_utf8(std::string_view text, std::wstring& wide);
std::string utf8_from_wide(std::wstring_view text);

// Opens `name` with the C run-time's _sopen_s flags and permissions, shared
// for reading and writing: the descriptor, or the negated error number.
int open_file(const std::string& name, int flags, int permissions);

#endif

}  // namespace recout::support

// The project's own code names these pieces support::; their symbols are
// recout's, so that no program that links the library meets them.
namespace support = recout::support;
