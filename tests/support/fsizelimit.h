// Running a piece of a test under a file-size limit, so that writes beyond
// it fail with EFBIG the way a full disk or a quota would.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace kvo::testing {

// Runs `body` in a child process with a file-size limit of `limit` bytes
// and SIGXFSZ ignored, so that a write beyond the limit fails with EFBIG
// instead of killing the process. Returns the child's exit code: the value
// `body` returned (0 for success by convention), 92 when it threw, 90/91
// when the limit could not be set, 100 + the signal number when the child
// died of one, -1 when it could not run. The test process's own limit and
// signal handling never change.
inline int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    if (::getrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(90);
    rl.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(91);
    int code = 92;
    try {
      code = body();
    } catch (...) {
      code = 92;
    }
    ::_exit(code);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Runs `save` under a file-size limit of `limit` bytes and tells how it
// ended: 0 when it raised EInOutError with the code EFBIG (how the text-file
// savers report the limit), 1 for another code, 2 when it did not raise.
inline int TextSaveHitsTheLimit(rlim_t limit, const std::function<void()>& save) {
  return WithFileSizeLimit(limit, [&] {
    try {
      save();
    } catch (const EInOutError& e) {
      return e.ErrorCode() == EFBIG ? 0 : 1;
    }
    return 2;
  });
}

// The names in a folder, sorted: a stray temporary file shows up here.
inline std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kvo::testing
