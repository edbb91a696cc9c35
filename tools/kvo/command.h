// The frame of the `kvo` command-line tool.
//
// Each subcommand lives in its own file and registers itself with a static
// `Registration`: its name, its documentation and a `Define` function. The
// frame makes a CLI11 App for the subcommand, `Define` declares every option
// and operand on it (each bound to a variable of the command's own state,
// with its type, its range and its help line) and returns the action that
// runs once the arguments are parsed. The help text, the man page and the
// bash completion are all generated from these declarations, so they
// cannot disagree with what the command accepts.
//
// Exit codes: 0 success, 1 the operation failed (for example no match or an
// unreadable file), 2 a usage error (unknown option, missing operand, a
// number out of its range).
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/strings.h"

namespace kvo::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// One example on a help page: the command line and what it does.
struct Example {
  std::string command;
  std::string explanation;
};

// What a help page shows besides the options.
struct Doc {
  std::string summary;  // one line, for `kvo --help` and the man page
  std::string description;  // paragraphs separated by blank lines
  std::string exitStatus;  // the meaning of each exit code
  std::vector<Example> examples;
};

// Runs the command after a successful parse; returns its exit code.
using Action = std::function<int()>;
// Declares the command's options and operands on `app` and returns the
// action that uses them. The state the options are bound to is owned by
// the action (captured by value in a shared pointer).
using Define = std::function<Action(CLI::App& app)>;

struct Command {
  std::string name;
  Doc doc;
  Define define;
};

struct DemoSection {
  std::string title;
  int order;  // sections are shown in ascending order
  std::function<void(std::ostream&)> run;
};

std::vector<Command>& Commands();
std::vector<DemoSection>& DemoSections();

struct Registration {
  explicit Registration(Command c) { Commands().push_back(std::move(c)); }
  explicit Registration(DemoSection d) { DemoSections().push_back(std::move(d)); }
};

// Documents a nested subcommand (`kvo palette load`) made with
// app.add_subcommand inside a Define: its help page and its man page
// section use `doc`.
void Document(CLI::App& app, Doc doc);

// Adds an integer option whose value must lie in [lo, hi]: a value outside
// is a usage error, and the help line ends with the range.
CLI::Option* AddRanged(CLI::App& app, const std::string& names, long long& value, long long lo,
                       long long hi, const std::string& help, const std::string& valueName = "N");
// The same for a floating-point value.
CLI::Option* AddRanged(CLI::App& app, const std::string& names, double& value, double lo, double hi,
                       const std::string& help, const std::string& valueName = "X");

// A CLI11 check that a value is a decimal number (a whole number when
// `whole`: no fraction, no exponent) in [lo, hi], with the messages
// AddRanged gives. Options that take several values (three colour
// components, say) apply it to each value or, with application_index, to
// one of them.
CLI::Validator RangeCheck(double lo, double hi, bool whole);

// Reports a usage error found after parsing ("kvo CMD: message" and a hint
// to the help) and returns kExitUsage.
int UsageError(const std::string& command, const std::string& message);

// Reports a failure ("kvo CMD: message") on standard error; returns
// kExitFailure.
int Fail(const std::string& command, const std::string& message);

// The full name of a bundled sample file (samples/NAME of the source tree,
// installed to share/kvo/samples). Looks in $KVO_SAMPLES first, then next to
// the installed program, then in the source tree the program was built from.
// Returns an empty string when the sample cannot be found.
std::string SamplePath(const std::string& name);

}  // namespace kvo::tool
