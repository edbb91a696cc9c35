// Small file and environment helpers shared by the trash, drive and file
// association code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvo::internal {

// ReadWholeFile
//
// Reads the file `path` (operating-system bytes) into `out`; false when it
// cannot be opened or read, is not a regular or /proc file, or holds more
// than `limit` bytes (the readers here look at small configuration files
// and should not be made to swallow a large one by accident).
bool ReadWholeFile(const std::string& path, std::string& out, size_t limit = 4u << 20);

// EnvUtf8: the value of an environment variable as UTF-8, or empty.
std::string EnvUtf8(const char16_t* name);

// XdgDir
//
// An XDG base folder: the variable's value when it is an absolute path,
// otherwise $HOME + fallback ("/.local/share"), or empty without a HOME.
std::string XdgDir(const char16_t* var, const char* homeFallback);

// XdgDirs
//
// The absolute entries of a colon-separated XDG list variable (relative
// and empty entries are ignored), or `fallback` split the same way when
// the variable is unset or empty.
std::vector<std::string> XdgDirs(const char16_t* var, const char* fallback);

}  // namespace kvo::internal
