/*
 * Builds a CLI11 app for each kvo command and renders help pages, a man page and a bash completion
 * script from that same app tree. Documentation that CLI11 has no room for is kept in a registry
 * keyed by app address. Document fills it, DocOf reads it, and AppDeleter clears it when an app
 * tree is destroyed. RunCommand goes through MakeApp (declare options, get the Action), then
 * parse, then either a help, version or usage message or the action itself. AddRanged and
 * RangeCheck check the text of numeric options and report the range before any value is stored.
 */
#include "tools/kvo/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/convert.h"
#include "tools/kvo/io.h"

#ifndef KVO_VERSION
#error "KVO_VERSION must name the project version"
#endif

namespace kvo::tool {
namespace {

// Documentation of every (nested) command app, by address.
std::map<const CLI::App*, Doc>& Docs() {
  // A function-local static, so the map exists at first use. It is keyed by address, so entries
  // must be erased when an app dies, or a new app allocated at that address would show stale text.
  static std::map<const CLI::App*, Doc> docs;
  return docs;
}

const Doc& DocOf(const CLI::App& app) {
  // Apps never passed to Document get this empty Doc, so HelpPage and ManSection skip their
  // optional sections.
  static const Doc kNone;
  const auto it = Docs().find(&app);
  return it == Docs().end() ? kNone : it->second;
}

// "kvo palette load": the names from the root command down to `app`.
std::string PathOf(const CLI::App& app) {
  // Parent names are prepended with single blanks, root first. The root is named after the
  // command, so a nested "load" under "palette" yields "palette load", and callers add the leading
  // "kvo ".
  std::string path = app.get_name();
  for (const CLI::App* p = app.get_parent(); p != nullptr; p = p->get_parent())
    path = p->get_name() + " " + path;
  return path;
}

// An option that takes no value is a flag and gets no VALUE in its form.
bool IsFlag(const CLI::Option* o) { return o->get_expected_max() == 0; }

std::string ValueName(const CLI::Option* o) {
  std::string t = o->get_type_name();
  return t.empty() ? "VALUE" : t;
}

// Options with a short or long name are listed under Options; the rest are operands, in the order
// CLI11 returns them, which is also the order in the usage line.
std::vector<const CLI::Option*> Named(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return o->nonpositional(); });
}
std::vector<const CLI::Option*> Operands(const CLI::App& app) {
  return app.get_options([](const CLI::Option* o) { return !o->nonpositional(); });
}

// "-w, --wrap=N" / "-d, --decode" / "    --lines".
std::string OptionForms(const CLI::Option* o) {
  std::string s;
  const auto& shorts = o->get_snames();
  const auto& longs = o->get_lnames();
  // Without a short name, four blanks keep long names aligned with "-x, " entries. Only the first
  // short and the first long name are shown.
  s = shorts.empty() ? "    " : "-" + shorts.front() + (longs.empty() ? "" : ", ");
  if (!longs.empty()) s += "--" + longs.front();
  // A value is attached with "=" to a long name, but with a blank to a short one, e.g. "-n N".
  if (!IsFlag(o)) s += (longs.empty() ? " " : "=") + ValueName(o);
  return s;
}

// "PATTERN", "[FILE]...", "TEXT...".
std::string OperandForm(const CLI::Option* o) {
  std::string name = ValueName(o);
  // More than one expected value marks a repeatable operand with "...", and a non-required operand
  // is bracketed, e.g. "[FILE]...".
  const bool many = o->get_expected_max() > 1;
  const bool required = o->get_required();
  if (required) return many ? name + "..." : name;
  return "[" + name + "]" + (many ? "..." : "");
}

std::string UsageLine(const CLI::App& app) {
  std::string s = "kvo " + PathOf(app);
  const auto subs = app.get_subcommands([](const CLI::App*) { return true; });
  // An app with nested commands gets the generic form and does not list its own operands.
  if (!subs.empty()) return s + " COMMAND [OPTION]... [ARG]...";
  // -h and --version are always there; other options earn "[OPTION]...".
  const auto named = Named(app);
  // The help flag and an option whose only long name is "version" do not count, so "[OPTION]..."
  // appears only if some other named option exists.
  if (std::any_of(named.begin(), named.end(), [&](const CLI::Option* o) {
        return o != app.get_help_ptr() && o->get_lnames() != std::vector<std::string>{"version"};
      }))
    s += " [OPTION]...";
  for (const CLI::Option* o : Operands(app)) s += " " + OperandForm(o);
  return s;
}

// Breaks `text` into lines of at most `width` columns, each prefixed by
// `indent`; blank lines separate paragraphs and lines that start with
// blanks are kept as they are (lists, tables).
std::string Wrap(const std::string& text, size_t indent, size_t width = 79) {
  std::string out, line;
  const std::string pad(indent, ' ');
  // line gathers the words of the current paragraph; flush writes it once with the indent and
  // empties it, and it does nothing when line is empty.
  auto flush = [&] {
    if (!line.empty()) out += pad + line + "\n";
    line.clear();
  };
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // A blank line ends the paragraph and is kept as a blank output line.
    if (raw.empty()) {
      flush();
      out += "\n";
      continue;
    }
    // Indented lines are copied with only the indent added and may run past width.
    if (raw[0] == ' ') {
      flush();
      out += pad + raw + "\n";
      continue;
    }
    std::istringstream words(raw);
    std::string w;
    while (words >> w) {
      // The 1 is the joining blank. A word wider than the room left starts a new line but is never
      // split. With indent 28 and width 79, 51 columns remain for text.
      if (!line.empty() && indent + line.size() + 1 + w.size() > width) flush();
      line += (line.empty() ? "" : " ") + w;
    }
  }
  flush();
  return out;
}

std::string OptionLines(const std::vector<const CLI::Option*>& opts,
                        std::string (*forms)(const CLI::Option*)) {
  constexpr size_t kColumn = 28;
  std::string out;
  for (const CLI::Option* o : opts) {
    const std::string f = "  " + forms(o);
    std::string help = Wrap(o->get_description(), kColumn);
    // If the form plus a two-blank gap fits before column 28, the first help line's indent is cut
    // off and the padded form takes its place. Otherwise the form stands alone and the help starts
    // on the next line. An empty description makes help empty, so the size test keeps substr out
    // of that case.
    if (f.size() + 2 <= kColumn && help.size() >= kColumn) {
      out += f + std::string(kColumn - f.size(), ' ') + help.substr(kColumn);
    } else {
      out += f + "\n" + help;
    }
  }
  return out;
}

// Matches the function-pointer signature OptionLines takes, so operands are listed by name alone.
std::string OperandName(const CLI::Option* o) { return ValueName(o); }

// "  NAME     summary" lines, the summaries in one column after the longest
// name.
std::string CommandList(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Names "a" and "tail" give a width of 4, so "a" is followed by five blanks and "tail" by two
  // before its summary.
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::string s;
  for (const auto& r : rows)
    s += "  " + r.first + std::string(width + 2 - r.first.size(), ' ') + r.second + "\n";
  return s;
}

std::string HelpPage(const CLI::App& app) {
  const Doc& doc = DocOf(app);
  // Usage, summary, description, operands, options, commands, exit status and examples follow in
  // this order. Empty doc parts are skipped, but the Options heading is always written.
  std::string s = "Usage: " + UsageLine(app) + "\n";
  if (!doc.summary.empty()) s += Wrap(doc.summary, 0);
  if (!doc.description.empty()) s += "\n" + Wrap(doc.description, 0);
  const auto operands = Operands(app);
  if (!operands.empty()) s += "\nOperands:\n" + OptionLines(operands, OperandName);
  s += "\nOptions:\n" + OptionLines(Named(app), OptionForms);
  const auto subs = app.get_subcommands([](const CLI::App*) { return true; });
  if (!subs.empty()) {
    std::vector<std::pair<std::string, std::string>> rows;
    // A nested app with no Document entry is listed with an empty summary.
    for (const CLI::App* sub : subs) rows.emplace_back(sub->get_name(), DocOf(*sub).summary);
    s += "\nCommands:\n" + CommandList(rows);
    s += "\nRun 'kvo " + PathOf(app) + " COMMAND --help' for the options of each command.\n";
  }
  if (!doc.exitStatus.empty()) s += "\nExit status:\n" + Wrap(doc.exitStatus, 2);
  if (!doc.examples.empty()) {
    s += "\nExamples:\n";
    for (const Example& e : doc.examples) s += "  " + e.command + "\n" + Wrap(e.explanation, 6);
  }
  return s;
}

// The app CLI11 was working on when it stopped: the deepest parsed
// subcommand.
const CLI::App& Innermost(const CLI::App& app) {
  // At each level the first parsed subcommand is followed. When none was parsed the app itself is
  // returned, so help and errors refer to the level the user reached.
  const CLI::App* a = &app;
  for (;;) {
    const auto parsed = a->get_subcommands();
    if (parsed.empty()) return *a;
    a = parsed.front();
  }
}

// Sets up an app the way every kvo command works: its help and version
// flags, the same on every nested command.
void Prepare(CLI::App& app) {
  // Declared on every level so that each nested command has the same -h, --help text and a
  // --version flag.
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", VersionLine(), "show the version and exit");
}

void PrepareTree(CLI::App& app) {
  // Recursion reaches nested trees of any depth. It must run after define has added them, as
  // MakeApp does.
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
    // CLI11 gives nested apps a help flag only; the version flag is ours.
    Prepare(*sub);
    PrepareTree(*sub);
  }
}

// Removes the documentation of an app tree about to be destroyed, so that
// a later app at the same address does not inherit it.
void ForgetDocs(const CLI::App& app) {
  // Erasing an absent key does nothing, so undocumented apps need no special case.
  Docs().erase(&app);
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    ForgetDocs(*sub);
}

struct AppDeleter {
  void operator()(CLI::App* app) const {
    // The docs of the whole tree are cleared while the app and its subcommands still exist to be
    // walked.
    ForgetDocs(*app);
    delete app;
  }
};
using AppPtr = std::unique_ptr<CLI::App, AppDeleter>;

// Makes the app of `command` with its options declared; `action` gets
// what Define returned.
AppPtr MakeApp(const Command& command, Action* action) {
  AppPtr app(new CLI::App(command.doc.summary, command.name));
  Prepare(*app);
  // The root Doc is registered before define runs. define declares the options and nested commands
  // (and may document them), so PrepareTree has to follow it to reach the apps it created.
  Document(*app, command.doc);
  Action a = command.define(*app);
  PrepareTree(*app);
  // Callers that only render text (man page, completion) pass null, and the action is then
  // discarded.
  if (action != nullptr) *action = std::move(a);
  return app;
}

// ---- man page ---------------------------------------------------------

// Roff text: backslashes and minus signs escaped, a control character at
// a line start neutralised, and characters beyond ASCII written as
// \[uXXXX], which groff reads whatever the encoding of the page.
std::string Roff(const std::string& text) {
  std::string out;
  bool lineStart = true;
  const String wide = FromUtf8(text);
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    // A period or apostrophe at a line start would be read as a roff request; "\&" before it makes
    // it text. The very start of the string counts as a line start.
    if (lineStart && (c == u'.' || c == u'\'')) out += "\\&";
    if (c == u'\\') {
      out += "\\e";
    } else if (c == u'-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      uint32_t code = c;
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
          wide[i + 1] < 0xE000) {
        // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written \[u1F600].
        code = 0x10000 + ((c - 0xD800u) << 10) + (wide[i + 1] - 0xDC00u);
        ++i;
      }
      char buf[16];
      // %04X pads to at least four hex digits, so U+00E9 is written \[u00E9].
      std::snprintf(buf, sizeof buf, "\\[u%04X]", code);
      out += buf;
    }
    lineStart = c == u'\n';
  }
  return out;
}

// Paragraphs of a description; lines that start with blanks are shown as
// they are.
void RoffParagraphs(std::ostream& os, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  // literal means a .nf block is open; needPP records a blank line, so that the next text line
  // starts a new paragraph.
  bool literal = false, needPP = false;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (literal) os << ".fi\n";
      literal = false;
      needPP = true;
      continue;
    }
    const bool indented = line[0] == ' ';
    // After a blank line literal is already false, so an indented line there gets .PP and then
    // .nf.
    if (needPP && !literal) os << ".PP\n";
    needPP = false;
    if (indented && !literal) {
      os << ".nf\n";
      literal = true;
    } else if (!indented && literal) {
      os << ".fi\n";
      literal = false;
    }
    os << Roff(line) << "\n";
  }
  // Closes a block still open at the end, so the roff that follows is not left in no-fill mode.
  if (literal) os << ".fi\n";
}

void RoffOptions(std::ostream& os, const std::vector<const CLI::Option*>& opts,
                 std::string (*forms)(const CLI::Option*)) {
  for (const CLI::Option* o : opts) {
    std::string f = forms(o);
    // Drops the leading blanks OptionForms adds for alignment, which would be misplaced after .B.
    f.erase(0, f.find_first_not_of(' '));
    os << ".TP\n.B " << Roff(f) << "\n" << Roff(o->get_description()) << "\n";
  }
}

void ManSection(std::ostream& os, const CLI::App& app) {
  const Doc& doc = DocOf(app);
  // The subsection title is the usage line, quoted so that its blanks stay in one argument.
  os << ".SS \"" << Roff(UsageLine(app)) << "\"\n" << Roff(doc.summary) << "\n";
  if (!doc.description.empty()) {
    os << ".PP\n";
    RoffParagraphs(os, doc.description);
  }
  const auto operands = Operands(app);
  if (!operands.empty()) {
    os << ".PP\nOperands:\n";
    RoffOptions(os, operands, OperandName);
  }
  os << ".PP\nOptions:\n";
  RoffOptions(os, Named(app), OptionForms);
  if (!doc.exitStatus.empty()) {
    os << ".PP\nExit status:\n";
    RoffParagraphs(os, doc.exitStatus);
  }
  if (!doc.examples.empty()) {
    os << ".PP\nExamples:\n";
    for (const Example& e : doc.examples)
      os << ".TP\n.B " << Roff(e.command) << "\n" << Roff(e.explanation) << "\n";
  }
  // Nested apps follow their parent depth-first, each with its own .SS.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    ManSection(os, *sub);
}

// ---- bash completion --------------------------------------------------

std::string Words(const CLI::App& app) {
  std::string w;
  // Every short and long name of every named option, including -h, --help and --version, separated
  // by blanks. The leading blank is dropped at the end.
  for (const CLI::Option* o : Named(app)) {
    for (const auto& s : o->get_snames()) w += " -" + s;
    for (const auto& l : o->get_lnames()) w += " --" + l;
  }
  return w.empty() ? w : w.substr(1);
}

std::vector<std::string> SubNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

std::vector<Command> SortedCommands() {
  // A sorted copy; the overview, the man page and the completion script all list commands in this
  // order.
  std::vector<Command> cmds = Commands();
  std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return cmds;
}

}  // namespace

void Document(CLI::App& app, Doc doc) {
  // The summary also becomes CLI11's description. Documenting an app again replaces its entry.
  app.description(doc.summary);
  Docs()[&app] = std::move(doc);
}

CLI::Option* AddRanged(CLI::App& app, const std::string& names, long long& value, long long lo,
                       long long hi, const std::string& help, const std::string& valueName) {
  // The range is appended to the help text, e.g. "(0 to 1000000)".
  const std::string range = " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
  auto* o = app.add_option_function<std::string>(
      names,
      [&value](const std::string& text) {
        std::from_chars(text.data(), text.data() + text.size(), value);
      },
      help + range);
  o->type_name(valueName);
  o->check(CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        const char* b = text.data();
        const char* e = b + text.size();
        // from_chars rejects a leading "+", so one is skipped, and "+12" becomes 12. A "-" is left
        // for from_chars. Empty text skips nothing and fails at the next test.
        const auto r = std::from_chars(b + (b != e && *b == '+'), e, v);
        // r.ptr != e rejects trailing characters, as in "12x"; a lone "+" leaves an empty range
        // and gives invalid_argument.
        if (text.empty() || r.ptr != e || r.ec == std::errc::invalid_argument)
          return "'" + text + "' is not a whole number";
        // A value beyond long long gets the same message as one outside the bounds: "-1" with
        // bounds 0 to 1000000 reads "-1 is out of range (0 to 1000000)".
        if (r.ec == std::errc::result_out_of_range || v < lo || v > hi)
          return text + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
                 ")";
        text = std::to_string(v);
        return {};
      },
      "", "range"));
  return o;
}

CLI::Option* AddRanged(CLI::App& app, const std::string& names, double& value, double lo, double hi,
                       const std::string& help, const std::string& valueName) {
  const std::string range = " (" + NumberText(lo) + " to " + NumberText(hi) + ")";
  auto* o = app.add_option_function<std::string>(
      names,
      [&value](const std::string& text) { value = ScanDecimal(std::string_view(text)).Value; },
      help + range);
  o->type_name(valueName);
  o->check(RangeCheck(lo, hi, false));
  return o;
}

CLI::Validator RangeCheck(double lo, double hi, bool whole) {
  return CLI::Validator(
      [lo, hi, whole](std::string& text) -> std::string {
        const DecimalScan s = ScanDecimal(std::string_view(text));
        // The whole text must be consumed. With whole, any '.', 'e' or 'E' is refused, so "3.0"
        // and "1e3" are not whole numbers even though their values are integers.
        bool ok = s.Ok && s.End == text.size();
        if (ok && whole) ok = text.find_first_of(".eE") == std::string::npos;
        if (!ok) return "'" + text + "' is not a " + (whole ? "whole number" : "number");
        // Written as a negated test so that a NaN, if scanned, fails both comparisons and is
        // reported as out of range.
        if (!(s.Value >= lo && s.Value <= hi))
          return text + " is out of range (" + NumberText(lo) + " to " + NumberText(hi) + ")";
        return {};
      },
      "", "range");
}

int UsageError(const std::string& command, const std::string& message) {
  // Unlike Fail, a usage error also prints a hint line naming the same command path.
  std::cerr << "kvo " << command << ": " << message << "\n"
            << "Try 'kvo " << command << " --help' for more information.\n";
  return kExitUsage;
}

int Fail(const std::string& command, const std::string& message) {
  std::cerr << "kvo " << command << ": " << message << "\n";
  return kExitFailure;
}

// KVO_VERSION is joined to "kvo " by literal concatenation, so it must expand to a string literal.
std::string VersionLine() { return "kvo " KVO_VERSION; }

const Command* FindCommand(const std::string& name) {
  // The first command with that name wins; null means none matches.
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

int RunCommand(const Command& command, const std::vector<std::string>& args) {
  Action action;
  AppPtr app = MakeApp(command, &action);
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  // argv points into these strings' buffers, so words must stay unchanged until parse returns.
  words.push_back("kvo " + command.name);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  try {
    // CLI11 signals help and version as exceptions derived from ParseError, so they must be caught
    // before the ParseError handler.
    app->parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    // Help describes the innermost level reached: "kvo strings trim --help" shows trim's page.
    std::cout << HelpPage(Innermost(*app));
    return kExitOk;
  } catch (const CLI::CallForVersion& v) {
    std::cout << v.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    // The message is prefixed with the innermost path, e.g. "kvo strings trim: ".
    return UsageError(PathOf(Innermost(*app)), e.what());
  }
  // The action runs only after a successful parse, and its result is the exit status.
  return action();
}

void WriteOverview(std::ostream& os) {
  os << "Usage: kvo COMMAND [OPTION]... [ARG]...\n"
        "A command-line tool over the kvo library.\n\n"
        "Commands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  // Only top-level commands are listed, with their summaries.
  for (const Command& c : SortedCommands()) rows.emplace_back(c.name, c.doc.summary);
  os << CommandList(rows);
  os << "\nOptions:\n"
        "  -h, --help    show this help and exit\n"
        "      --version show the version and exit\n"
        "\nRun 'kvo COMMAND --help' or 'kvo help COMMAND' for the options of a command.\n"
        "\nExit status:\n"
        "  0 success, 1 the operation failed, 2 a usage error.\n";
}

void WriteManPage(std::ostream& os) {
  os << ".TH KVO 1 \"\" \"" << VersionLine() << "\" \"User Commands\"\n"
     << ".SH NAME\nkvo \\- command\\-line tool over the kvo library\n"
     << ".SH SYNOPSIS\n.B kvo\n.I COMMAND\n[\\fIOPTION\\fR]... [\\fIARG\\fR]...\n"
     << ".br\n.B kvo help\n.I COMMAND\n"
     << ".SH DESCRIPTION\n"
     << "Each command reads the files it is given (\\fB\\-\\fR for standard input) and "
        "writes to standard output unless an output file is named. Options follow the "
        "usual conventions: short options may be combined (\\fB\\-in\\fR), long options "
        "take their value as \\fB\\-\\-name=value\\fR or as the next word, and "
        "\\fB\\-\\-\\fR ends the options. Every command takes \\fB\\-h\\fR, "
        "\\fB\\-\\-help\\fR and \\fB\\-\\-version\\fR.\n"
     << ".SH COMMANDS\n";
  for (const Command& c : SortedCommands()) {
    // Each app is built fresh and destroyed at the end of the iteration, and AppDeleter clears its
    // Docs entries, so a later app at the same address starts clean.
    AppPtr app = MakeApp(c, nullptr);
    ManSection(os, *app);
  }
  os << ".SH EXIT STATUS\n0 success, 1 the operation failed (a file could not be read or "
        "written, invalid input, no match), 2 a usage error.\n"
        ".PP\nA write error on standard output is reported as \"kvo: write error:\" "
        "with its reason and gives 1.\n";
}

void WriteBashCompletion(std::ostream& os) {
  // In the generated function, word 1 completes commands and word 2 after "help" completes command
  // names. Any other command sets words to its option names, and for a command with nested
  // commands, word 2 also offers their names while later words use the chosen nested command's
  // options.
  os << "# bash completion for kvo\n"
        "_kvo() {\n"
        "  local cur=${COMP_WORDS[COMP_CWORD]} words=\"\"\n"
        "  if ((COMP_CWORD == 1)); then\n"
        "    words=\"help --help --version";
  for (const Command& c : SortedCommands()) os << " " << c.name;
  os << "\"\n"
        "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        "    return\n"
        "  fi\n"
        "  case ${COMP_WORDS[1]} in\n"
        "    help) ((COMP_CWORD == 2)) && words=\"";
  {
    std::string names;
    // After "help", only command names are offered, with no options.
    for (const Command& c : SortedCommands()) names += (names.empty() ? "" : " ") + c.name;
    os << names;
  }
  os << "\" ;;\n";
  for (const Command& c : SortedCommands()) {
    AppPtr app = MakeApp(c, nullptr);
    const auto subs = SubNames(*app);
    os << "    " << c.name << ")";
    if (subs.empty()) {
      os << " words=\"" << Words(*app) << "\" ;;\n";
      continue;
    }
    // At word 2, the command's own options and its nested command names are offered together.
    os << "\n      if ((COMP_CWORD == 2)); then\n        words=\"" << Words(*app);
    for (const auto& s : subs) os << " " << s;
    os << "\"\n      else\n        case ${COMP_WORDS[2]} in\n";
    for (const CLI::App* sub : app->get_subcommands([](const CLI::App*) { return true; }))
      os << "          " << sub->get_name() << ") words=\"" << Words(*sub) << "\" ;;\n";
    os << "        esac\n      fi ;;\n";
  }
  // A word starting with "-" is completed from words. Otherwise, at word 2, only entries not
  // starting with "-" that begin with the current word, i.e. nested command names, are offered.
  // When nothing is produced, "-o default" falls back to bash's default completion.
  os << "  esac\n"
        "  if [[ $cur == -* || ( -n $words && $COMP_CWORD == 2 && ${COMP_WORDS[1]} == help ) ]]; "
        "then\n"
        "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
        "  elif [[ ${COMP_WORDS[1]} != help ]]; then\n"
        "    local sub\n"
        "    for sub in $words; do\n"
        "      [[ $sub != -* && $sub == \"$cur\"* && $COMP_CWORD == 2 ]] && COMPREPLY+=(\"$sub\")\n"
        "    done\n"
        "  fi\n"
        "}\n"
        "complete -o default -F _kvo kvo\n";
}

}  // namespace kvo::tool
