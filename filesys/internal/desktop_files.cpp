/*
 * Reads small files whole, and turns environment variables into UTF-8 strings, XDG base folders
 * and XDG folder lists; XdgDir and XdgDirs both read variables through EnvUtf8.
 */
#include "filesys/internal/desktop_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/fileio.h"
#include "platform/os.h"

namespace kvo::internal {

bool ReadWholeFile(const std::string& path, std::string& out, size_t limit) {
  out.clear();
  struct stat st {};
  // O_NONBLOCK keeps the open from blocking on a FIFO or device; the stat taken by the open is
  // what S_ISREG checks below.
  const int fd = OpenFileByName(std::string_view(path), O_RDONLY | O_NONBLOCK, &st);
  if (fd < 0) return false;
  bool ok = S_ISREG(st.st_mode);
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    // Going past limit fails the whole call rather than truncating the result.
    if (out.size() + static_cast<size_t>(n) > limit) ok = false;
    else out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // Callers get either the complete content or an empty string.
  if (!ok) out.clear();
  return ok;
}

std::string EnvUtf8(const char16_t* name) { return ToUtf8(GetEnvironmentVariable(name)); }

std::string XdgDir(const char16_t* var, const char* homeFallback) {
  std::string v = EnvUtf8(var);
  // A relative or empty value counts as unset.
  if (!v.empty() && v.front() == '/') return v;
  const std::string home = EnvUtf8(u"HOME");
  if (home.empty() || home.front() != '/') return {};
  return home + homeFallback;
}

std::vector<std::string> XdgDirs(const char16_t* var, const char* fallback) {
  std::string v = EnvUtf8(var);
  if (v.empty()) v = fallback;
  std::vector<std::string> out;
  size_t p = 0;
  // The "<=" visits the piece after a final colon too; "a::/b//" yields only "/b", and "/" stays
  // "/".
  while (p <= v.size()) {
    size_t q = v.find(':', p);
    if (q == std::string::npos) q = v.size();
    std::string item = v.substr(p, q - p);
    while (item.size() > 1 && item.back() == '/') item.pop_back();
    if (!item.empty() && item.front() == '/') out.push_back(std::move(item));
    p = q + 1;
  }
  return out;
}

}  // namespace kvo::internal
