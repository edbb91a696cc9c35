// Parsing, help pages, the man page and the bash completion of the `kvo`
// tool, all made from the commands' option declarations.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/kvo/command.h"

namespace kvo::tool {

// "kvo 0.1.0".
std::string VersionLine();

// Parses `args` (the words after the command name) for `command` and runs
// it: "-h"/"--help" print the help page of the (nested) command and
// "--version" the version, both with exit status 0; a usage error prints
// "kvo NAME: reason" and a hint and gives kExitUsage.
int RunCommand(const Command& command, const std::vector<std::string>& args);

// The overview printed by `kvo --help`.
void WriteOverview(std::ostream& os);

// The man page kvo(1) in roff, one section per command.
void WriteManPage(std::ostream& os);

// A bash completion script for kvo: command names, nested commands and
// each command's options; file names elsewhere.
void WriteBashCompletion(std::ostream& os);

// The command registered under `name`, or nullptr.
const Command* FindCommand(const std::string& name);

}  // namespace kvo::tool
