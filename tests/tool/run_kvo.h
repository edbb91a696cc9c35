// Runs the installed `kvo` program as a user would: arguments, standard
// input bytes, and what comes back (exit status, standard output bytes,
// standard error text). The program is the one the test fixture installed
// into a scratch prefix (or $KVO_BIN).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kvo::testing {

struct KvoResult {
  int status = -1;  // the exit status, or -1 when the program ended by a signal
  int signal = 0;  // the signal that ended it, or 0
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

struct KvoRun {
  std::vector<std::string> args;
  std::string input;  // standard input (ignored when inputFile is set)
  std::string inputFile;  // a file to connect to standard input instead
  std::string outputFile;  // a file to connect to standard output instead of a pipe
  std::string cwd;  // the working folder; empty: unchanged
  long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, or -1
  std::vector<std::string> env;  // extra NAME=VALUE entries
  // Called with the child's pid once it runs, before the test waits for
  // it (to send it a signal, say).
  std::function<void(pid_t)> whileRunning;
  // When above 0, standard error is a terminal of this many columns
  // instead of a pipe.
  int terminalColumns = 0;
  // Called with the child's pid and all standard error text so far, each
  // time more of it arrives.
  std::function<void(pid_t, const std::string&)> onStderr;
};

// The path of the installed program.
std::string KvoBinary();

// Runs kvo; gtest assertions fail when the program cannot be started.
KvoResult RunKvo(const KvoRun& run);
inline KvoResult RunKvo(std::vector<std::string> args, std::string input = {}) {
  KvoRun r;
  r.args = std::move(args);
  r.input = std::move(input);
  return RunKvo(r);
}

// The names under "Commands:" in the help page `kvo ARGS...` prints
// (`{"--help"}` for the commands, `{"palette", "--help"}` for nested ones).
std::vector<std::string> ListedCommands(const std::vector<std::string>& helpArgs);

}  // namespace kvo::testing
