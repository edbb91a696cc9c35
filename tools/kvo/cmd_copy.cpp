// kvo copy / kvo copytree: copying a file or a folder tree through the
// library's copy functions, with a progress line on a terminal and a clean
// stop on Ctrl-C (the library's abort switch), which never leaves a partly
// written file.
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "filesys/filecopy.h"
#include "platform/exceptions.h"
#include "platform/os.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// The signal that asked the copy to stop, or 0.
volatile std::sig_atomic_t gStopSignal = 0;

// Records which signal arrived, so Interrupted can name it and the runners can tell a stop from a
// normal return.
extern "C" void OnStopSignal(int sig) {
  gStopSignal = sig;
  // One lock-free atomic store: safe in a signal handler.
  AbortAnyFileCopying();
}

// While it lives, SIGINT, SIGTERM and SIGHUP stop the copy through the
// library's abort switch instead of ending the program, so that the copy
// can discard its unfinished file; the frame's handlers come back after.
class StopOnSignals {
 public:
  // Clears any earlier stop signal, then installs the handler with an empty mask and zero flags
  // for all three signals. It saves each previous action in old_ at the same index.
  StopOnSignals() {
    gStopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &sa, &old_[i]);
  }
  // Puts back every saved action, so a signal arriving after this scope is handled as it was
  // before.
  ~StopOnSignals() {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
  // The order here pairs each signal with its slot in old_.
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction old_[3];
};

// Uses the monotonic clock, so the rate and the redraw throttle do not jump if the wall clock is
// changed.
double Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Converts a byte count to binary mebibytes with one decimal; 1572864 bytes gives "1.5 MiB".
std::string Mib(double bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / 1048576.0);
  return buf;
}

// The progress line of a copy on standard error: bytes done (of the
// total, with the percentage, when known), files, the current name and the
// rate, redrawn at most ten times a second and only on a terminal. The
// io layer's Progress draws a bar under a fixed label; a copy's line
// changes its name and numbers as it goes, hence this line.
class CopyLine {
 public:
  // Drawing happens only when file descriptor 2 is a terminal; start_ is the reference point for
  // the rate.
  CopyLine() : active_(::isatty(2) == 1), start_(Now()) {}
  ~CopyLine() { Clear(); }
  CopyLine(const CopyLine&) = delete;
  CopyLine& operator=(const CopyLine&) = delete;

  void Show(double done, double total, int files, const std::string& name) {
    if (!active_) return;
    const double now = Now();
    // The first call always draws; after that, calls less than 0.1 s after the last drawn line are
    // dropped.
    if (drawn_ && now - last_ < 0.1) return;
    last_ = now;
    std::string nums = Mib(done);
    if (total > 0) {
      char pct[16];
      // The percentage is truncated: 1.5e6 done of 3e6 shows (50%).
      std::snprintf(pct, sizeof pct, " (%d%%)", static_cast<int>(done * 100 / total));
      nums += " of " + Mib(total) + pct;
    }
    if (files > 0) nums += ", " + std::to_string(files) + (files == 1 ? " file" : " files");
    const double secs = now - start_;
    // The rate is left out until 0.05 s have passed, because a tiny elapsed time would give a
    // misleading rate.
    if (secs > 0.05) nums += ", " + Mib(done / secs) + "/s";
    winsize ws{};
    // Asks the terminal on descriptor 2 for its width and falls back to 80 columns when that fails
    // or reports 0.
    const int columns = ::ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
    // The name gives way first, keeping its end; the last column stays
    // free so that no terminal wraps.
    const int room = columns - 1 - static_cast<int>(nums.size()) - 2;
    std::string shown = name;
    if (room < 4) {
      shown.clear();
    } else if (static_cast<int>(shown.size()) > room) {
      shown = "..." + shown.substr(shown.size() - static_cast<size_t>(room - 3));
    }
    std::string line = "\r" + (shown.empty() ? std::string() : shown + "  ") + nums;
    // A line still wider than the terminal, which happens when the name was dropped and the
    // numbers alone are too wide, is cut to columns - 1.
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<size_t>(columns - 1));
    // Erases whatever a longer earlier line left to the right of this one.
    line += "\033[K";
    drawn_ = true;
    (void)!::write(2, line.data(), line.size());
  }
  // Does nothing unless a line is on screen. It resets drawn_, so the destructor's call after an
  // explicit Clear writes nothing.
  void Clear() {
    if (!drawn_) return;
    drawn_ = false;
    static const char kClear[] = "\r\033[K";
    (void)!::write(2, kClear, sizeof kClear - 1);
  }

 private:
  bool active_;
  bool drawn_ = false;
  // last_ is the time of the last line drawn, used only by the throttle in Show.
  double start_, last_ = 0;
};

struct Options {
  std::string src, dst;
  bool attributes = false;
};

// Declares the operands and the -a flag shared by copy and copytree, with the SRC help text
// differing between them.
void DeclareOperands(CLI::App& app, Options& o, const std::string& what) {
  app.add_option("SRC", o.src, what)->required()->type_name("SRC");
  app.add_option("DST", o.dst, "destination name (an existing folder: the copy goes into it)")
      ->required()
      ->type_name("DST");
  app.add_flag("-a,--attributes", o.attributes,
               "give the copies the sources' permission bits, writable for the owner");
}

// "NAME: reason" of a library input/output error.
std::string Reason(const std::string& name, const EInOutError& e) {
  // The error code is handed to strerror, so it is read as an errno value.
  return name + ": " + std::strerror(e.ErrorCode());
}

// Names the signal recorded by OnStopSignal, followed by what the interruption left behind.
int Interrupted(const std::string& cmd, const std::string& what) {
  return Fail(cmd, "interrupted by " + std::string(::strsignal(gStopSignal)) + "; " + what);
}

int RunCopy(const Options& o) {
  // "-" means standard input only as SRC; as DST it is refused before anything is opened.
  if (o.dst == "-") return UsageError("copy", "DST: a copy needs a file or folder name");
  std::optional<Input> in;
  std::optional<FileByName> byName;
  String src = FromUtf8(o.src);
  // Standard input is given to the library as a file through FileByName, and src becomes that
  // path. in is declared before byName, so byName is destroyed first.
  if (o.src == "-") {
    if (DirectoryExists(FromUtf8(o.dst)))
      return UsageError("copy", "DST: standard input needs a file name, not a folder");
    try {
      in.emplace("-");
      byName.emplace(*in);
    } catch (const InputError& e) {
      return Fail("copy", e.what());
    }
    src = FromUtf8(byName->path());
  }
  // The progress line lives outside the signal scope, so it can still be cleared after the old
  // handlers are back.
  CopyLine line;
  int32_t code = 0;
  {
    // The handlers apply only while the copy runs and are restored before any message is printed.
    StopOnSignals stop;
    try {
      code = FileCopyFeedBk(src, FromUtf8(o.dst), o.attributes,
                            [&](int32_t done, int32_t size) { line.Show(done, size, 0, o.src); });
    } catch (const EInOutError& e) {
      return Fail("copy", Reason(o.src, e));
    }
  }
  line.Clear();
  // An interruption is reported instead of whatever code the copy returned.
  if (gStopSignal != 0) return Interrupted("copy", "the destination was not written");
  // Each negative code gets its own message; any other nonzero code is reported as a read failure.
  switch (code) {
    case 0: return kExitOk;
    case -1: return Fail("copy", o.src + ": cannot be opened for reading");
    case -2: return Fail("copy", o.dst + ": cannot be created");
    case -3: return Fail("copy", o.dst + ": write failed; the destination was not written");
    default: return Fail("copy", o.src + ": read failed; the destination was not written");
  }
}

// Refuses a SRC that is not a folder, then copies the tree with a running byte and file count.
int RunCopyTree(const Options& o) {
  const String src = FromUtf8(o.src);
  if (!DirectoryExists(src)) {
    // FileGetAttr returning -1 is reported as a missing SRC; anything else that is not a folder is
    // reported as not a folder.
    return Fail("copytree",
                o.src + ": " + std::strerror(FileGetAttr(src) == -1 ? ENOENT : ENOTDIR));
  }
  CopyLine line;
  double total = 0, current = 0;
  // lastFile is the file count last seen. When it changes, the previous file's last byte count is
  // added to total.
  int lastFile = 0;
  {
    StopOnSignals stop;
    try {
      CopyFileTree(src, FromUtf8(o.dst), o.attributes,
                   [&](int32_t done, int32_t, const String& name, int32_t files) {
                     // Suppose file 1 reports 100 and then 200 bytes, and file 2 then reports 50.
                     // Total becomes 200, current becomes 50, and 250 bytes are shown.
                     if (files != lastFile) {
                       total += current;
                       current = 0;
                       lastFile = files;
                     }
                     current = done;
                     // Passes 0 as the total, so no percentage is shown, because the size of the
                     // whole tree is not known.
                     line.Show(total + current, 0, files, ToUtf8(name));
                   });
    } catch (const EInOutError& e) {
      // Clears the line before the message, because the destructor would clear it only after Fail
      // has written its message.
      line.Clear();
      return Fail("copytree", e.what());
    }
  }
  line.Clear();
  if (gStopSignal != 0)
    return Interrupted("copytree",
                       "the files copied before stay, the one in progress was not written");
  // CopyFileTree's result is not inspected, so a missing DST afterwards is the sign that it could
  // not be created.
  if (!DirectoryExists(FromUtf8(o.dst))) return Fail("copytree", o.dst + ": cannot be created");
  return kExitOk;
}

// Builds the help for copy: summary, description, exit statuses and examples.
Doc CopyDoc() {
  Doc d;
  d.summary = "copy a file without ever leaving a partial copy";
  d.description =
      "Copies SRC to DST; when DST is an existing folder the copy goes into it under the name of "
      "SRC. The copy gets the modification time of SRC to the nanosecond, with -a also its "
      "permission bits (made writable for the owner). SRC - reads standard input (DST must then "
      "be a file name).\n\n"
      "DST appears only when the copy is complete: a failed or interrupted copy (Ctrl-C, SIGTERM, "
      "SIGHUP) leaves no partial file, an existing DST exactly as it was and no temporary file. "
      "Copying a file onto itself (also under another name, such as a hard link) changes "
      "nothing.\n\n"
      "On a terminal, standard error shows the bytes copied, the percentage, the name and the "
      "rate.";
  d.exitStatus =
      "0 copied (or SRC and DST are the same file), 1 the copy failed or was interrupted (DST is "
      "then unchanged), 2 on a usage error.";
  d.examples = {{"kvo copy photo.jpg backup/", "Copies photo.jpg to backup/photo.jpg."},
                {"kvo copy -a big.iso /mnt/stick/big.iso",
                 "Copies with the permission bits; Ctrl-C leaves /mnt/stick as it was."}};
  return d;
}

// Builds the help for copytree in the same shape as CopyDoc.
Doc CopyTreeDoc() {
  Doc d;
  d.summary = "copy a folder with everything below it";
  d.description =
      "Copies the folder SRC into DST (created with all missing parents), file by file in name "
      "order, hidden files included. Each file gets its source's modification time, with -a also "
      "its permission bits (made writable for the owner). Symbolic links are recreated as links, "
      "not followed. A DST inside SRC is not copied into itself; SRC and DST naming the same "
      "folder (also in other letter case) copy nothing.\n\n"
      "Ctrl-C (or SIGTERM, SIGHUP) stops the copy: the files copied before stay complete, the "
      "one in progress does not appear. A single file that cannot be copied (unreadable, a "
      "device) is left out without a message.\n\n"
      "On a terminal, standard error shows the bytes and files copied, the current name and the "
      "rate.";
  d.exitStatus =
      "0 the tree was walked to its end, 1 SRC is not a folder, DST cannot be created, a file "
      "vanished during the copy, or the copy was interrupted, 2 on a usage error.";
  d.examples = {{"kvo copytree project backup/project", "Copies the folder project."},
                {"kvo copytree -a /srv/www /mnt/backup/www", "Copies with the permission bits."}};
  return d;
}

// Registers copy; each invocation of the definer makes its own Options, shared with the action it
// returns.
const Registration kCopy{Command{"copy", CopyDoc(), [](CLI::App& app) -> Action {
                                   auto o = std::make_shared<Options>();
                                   DeclareOperands(app, *o, "file to copy; - for standard input");
                                   return [o] { return RunCopy(*o); };
                                 }}};

// Registers copytree with the same operands as copy but its own runner.
const Registration kCopyTree{Command{"copytree", CopyTreeDoc(), [](CLI::App& app) -> Action {
                                       auto o = std::make_shared<Options>();
                                       DeclareOperands(app, *o, "folder to copy");
                                       return [o] { return RunCopyTree(*o); };
                                     }}};

}  // namespace
}  // namespace kvo::tool
