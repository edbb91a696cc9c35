/*
 * Starts the kvo program in a child process and collects what it writes and how it ended, for
 * tests. Standard input and output use pipes, or files when named; standard error uses a pipe or a
 * pseudo-terminal. RunKvo builds argv and the environment before forking, so the child only
 * redirects descriptors and executes. The parent then feeds input and reads standard error on two
 * threads, reads standard output itself, and reaps the child last. ListedCommands runs the program
 * once and parses its help page.
 */
#include "tool/run_kvo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace kvo::testing {
namespace {

// Reads `fd` to its end (or, for a terminal, until its other side is
// closed, which reads as EIO), calling `more` after each piece.
std::string ReadAllFd(int fd, const std::function<void(const std::string&)>& more = {}) {
  std::string s;
  char buf[65536];
  for (;;) {
    // A read of 0 is end of file. Any failure other than an interrupted call also ends the text,
    // such as EIO from a terminal whose program side has closed.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      s.append(buf, static_cast<size_t>(n));
      if (more) more(s);
    } else if (n == 0 || errno != EINTR) {
      return s;
    }
  }
}

}  // namespace

// Collects the first word of each line after the exact line "Commands:" up to the next empty line.
// Without such a line the result is empty.
std::vector<std::string> ListedCommands(const std::vector<std::string>& helpArgs) {
  const KvoResult r = RunKvo(helpArgs);
  std::vector<std::string> names;
  std::istringstream in(r.out);
  std::string line;
  bool inList = false;
  while (std::getline(in, line)) {
    if (line == "Commands:") {
      inList = true;
    } else if (inList && line.empty()) {
      break;
    } else if (inList) {
      std::istringstream words(line);
      std::string name;
      words >> name;
      names.push_back(name);
    }
  }
  return names;
}

std::string KvoBinary() {
  const char* bin = std::getenv("KVO_BIN");
  // $KVO_BIN, when set, wins over the path built from KVO_TOOL_PREFIX.
  return bin != nullptr ? bin : KVO_TOOL_PREFIX "/bin/kvo";
}

KvoResult RunKvo(const KvoRun& run) {
  // A program that stops reading early must not end the test by SIGPIPE.
  static const bool ignorePipe = (::signal(SIGPIPE, SIG_IGN), true);
  (void)ignorePipe;
  KvoResult result;
  int in[2], out[2], err[2];
  // Every descriptor is close-on-exec, so the program keeps only what dup2 copies onto 0, 1 and 2.
  bool ok = ::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0;
  if (ok && run.terminalColumns > 0) {
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = static_cast<unsigned short>(run.terminalColumns);
    // err[0] is the terminal's master side, err[1] the program's side.
    ok = ::openpty(&err[0], &err[1], nullptr, nullptr, &ws) == 0;
    if (ok) {
      ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
      ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
    }
  } else if (ok) {
    ok = ::pipe2(err, O_CLOEXEC) == 0;
  }
  // On failure the result keeps its defaults: status -1 and empty texts.
  if (!ok) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  const std::string bin = KvoBinary();
  std::vector<std::string> words{bin};
  words.insert(words.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  // These pointers point into `words`, which must not change size afterwards; the same holds for
  // envWords below.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> envWords;
  // The program gets the test's own environment, with run.env appended after it.
  for (char** e = environ; *e != nullptr; ++e) envWords.emplace_back(*e);
  envWords.insert(envWords.end(), run.env.begin(), run.env.end());
  std::vector<char*> envp;
  for (std::string& w : envWords) envp.push_back(w.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // In the child: only async-signal-safe calls until exec.
    int stdinFd = in[0];
    // An open failure exits with 127 before anything is redirected.
    if (!run.inputFile.empty()) stdinFd = ::open(run.inputFile.c_str(), O_RDONLY);
    int stdoutFd = out[1];
    if (!run.outputFile.empty())
      stdoutFd = ::open(run.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (stdinFd < 0 || stdoutFd < 0) ::_exit(127);
    ::dup2(stdinFd, 0);
    ::dup2(stdoutFd, 1);
    ::dup2(err[1], 2);
    if (!run.cwd.empty() && ::chdir(run.cwd.c_str()) != 0) ::_exit(127);
    if (run.fileSizeLimit >= 0) {
      rlimit rl{static_cast<rlim_t>(run.fileSizeLimit), static_cast<rlim_t>(run.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &rl);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  // Feed standard input and drain both outputs at once, so that no pipe
  // fills up and blocks the program.
  std::thread feeder([&] {
    // With inputFile the child reads the file, so the pipe is only closed.
    if (run.inputFile.empty()) {
      size_t at = 0;
      while (at < run.input.size()) {
        const ssize_t n = ::write(in[1], run.input.data() + at, run.input.size() - at);
        if (n <= 0) break;  // the program stopped reading
        at += static_cast<size_t>(n);
      }
    }
    ::close(in[1]);
  });
  // Standard error gets its own thread, so onStderr can react while standard output is read here.
  std::thread errReader([&] {
    result.err = ReadAllFd(err[0], [&](const std::string& soFar) {
      if (run.onStderr) run.onStderr(pid, soFar);
    });
  });
  if (run.whileRunning) run.whileRunning(pid);
  // With outputFile set, exec closed the child's copy of out[1], so this returns empty at once.
  result.out = ReadAllFd(out[0]);
  feeder.join();
  errReader.join();
  ::close(out[0]);
  ::close(err[0]);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // A run ended by a signal keeps status -1 and sets signal instead.
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  }
  // Exit status 127 with empty standard error is what the child's own failure paths give, when
  // open, chdir or execve fails.
  if (result.status == 127 && result.err.empty()) ADD_FAILURE() << "could not run " << bin;
  return result;
}

}  // namespace kvo::testing
