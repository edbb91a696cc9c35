// kvo: a command-line program over the kvo library.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include "tools/kvo/cli.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {

// A function-local static is built on its first call, so entries added while other translation
// units run their static initialization find the vector already constructed, whatever order those
// units start in.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

std::vector<DemoSection>& DemoSections() {
  static std::vector<DemoSection> sections;
  return sections;
}

// Looks in $KVO_SAMPLES, then next to the executable (an installed share/kvo/samples, then a build
// tree's samples), then in KVO_SOURCE_SAMPLES, and the first regular file found wins; for example,
// /usr/bin/kvo with "a.pal" gives /usr/share/kvo/samples/a.pal. When none holds the file, the
// result is an empty string.
std::string SamplePath(const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  if (const char* env = std::getenv("KVO_SAMPLES")) dirs.emplace_back(env);
  std::error_code ec;
  // When /proc/self/exe cannot be read, `ec` is set and both directories relative to the
  // executable are skipped.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    dirs.push_back(exe.parent_path() / "../share/kvo/samples");
    dirs.push_back(exe.parent_path() / "../../samples");
  }
  dirs.emplace_back(KVO_SOURCE_SAMPLES);
  for (auto& d : dirs) {
    fs::path p = d / name;
    // The error_code overloads report a failure through `ec` instead of throwing, so a directory
    // that cannot be read only moves the search on to the next one.
    if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
  }
  return {};
}

namespace {

Action DefineDemo(CLI::App&) {
  return [] {
    // Sorting a copy leaves the registry in its order; stable_sort keeps sections with equal
    // `order` in the order they were added.
    auto sections = DemoSections();
    std::stable_sort(sections.begin(), sections.end(),
                     [](auto& a, auto& b) { return a.order < b.order; });
    std::cout << "kvo demo: a short tour of the library\n";
    for (auto& s : sections) {
      std::cout << "\n== " << s.title << " ==\n";
      s.run(std::cout);
    }
    return kExitOk;
  };
}

const Registration kDemo{
    Command{"demo",
            {"a short tour of the library on bundled samples",
             "Runs a short tour: each module shows a few of its functions at work, on the samples "
             "installed with the program (share/kvo/samples, or $KVO_SAMPLES).",
             "0 when the tour ran, 1 when a sample could not be read.",
             {{"kvo demo", "Shows the tour on standard output."},
              {"kvo demo | less", "Reads it page by page."}}},
            DefineDemo}};

Action DefineCompletion(CLI::App&) {
  return [] {
    WriteBashCompletion(std::cout);
    return kExitOk;
  };
}

const Registration kCompletion{
    Command{"completion",
            {"print the bash completion script",
             "Prints a bash script that completes kvo's commands, their nested commands and their "
             "options; file names are completed elsewhere. The installed copy lives in "
             "share/bash-completion/completions/kvo.",
             "0 on success, 1 when the script could not be written.",
             {{"source <(kvo completion)", "Enables the completion in the running shell."},
              {"kvo completion > ~/.local/share/bash-completion/completions/kvo",
               "Enables it for every new shell of this user."}}},
            DefineCompletion}};

// Runs the program; every error ends here with its exit status.
int Main(int argc, char** argv) {
  // The words after the program name; argv[0] is left out.
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    WriteOverview(std::cerr);
    return kExitUsage;
  }
  const std::string& first = words[0];
  if (first == "-h" || first == "--help") {
    WriteOverview(std::cout);
    return kExitOk;
  }
  if (first == "--version") {
    std::cout << VersionLine() << "\n";
    return kExitOk;
  }
  // Used by the build to make the installed man page.
  if (first == "--man-page") {
    WriteManPage(std::cout);
    return kExitOk;
  }
  if (first == "help") {
    if (words.size() == 1) {
      WriteOverview(std::cout);
      return kExitOk;
    }
    const Command* c = FindCommand(words[1]);
    if (c == nullptr) {
      std::cerr << "kvo help: unknown command '" << words[1] << "'\n"
                << "Try 'kvo --help' for the list of commands.\n";
      return kExitUsage;
    }
    // "kvo help CMD ARGS" runs as "kvo CMD ARGS --help"; for example, "kvo help demo" calls
    // RunCommand(demo, {"--help"}).
    std::vector<std::string> rest(words.begin() + 2, words.end());
    rest.push_back("--help");
    return RunCommand(*c, rest);
  }
  const Command* c = FindCommand(first);
  if (c == nullptr) {
    std::cerr << "kvo: unknown command '" << first << "'\n"
              << "Try 'kvo --help' for the list of commands.\n";
    return kExitUsage;
  }
  try {
    return RunCommand(*c, std::vector<std::string>(words.begin() + 1, words.end()));
  } catch (const WriteError&) {
    throw;
  } catch (const std::bad_alloc&) {
    return Fail(first, "out of memory");
  } catch (const std::exception& e) {
    return Fail(first, e.what());
  }
}

}  // namespace
}  // namespace kvo::tool

int main(int argc, char** argv) {
  using namespace kvo::tool;
  InitProcess();
  int rc;
  try {
    // The flush is inside the try, so a write error that only shows when buffered output is
    // flushed is reported as well.
    rc = Main(argc, argv);
    FlushStdout();
  } catch (const WriteError& e) {
    // Standard error is tied to standard output, which must not be
    // flushed again.
    std::cerr.tie(nullptr);
    std::cerr << "kvo: write error: " << std::strerror(e.err) << "\n";
    rc = kExitFailure;
  }
  // Nothing is left to write; the final flush of the streams must not
  // raise anything.
  std::cout.exceptions(std::ios::goodbit);
  return rc;
}
