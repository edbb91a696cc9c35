// kvo grep: the lines of files or standard input where a TGrep pattern
// matches (-i -v -c -l -q -n; exit status 0 selected, 1 none, 2 trouble);
// and the demo section of the matcher.
//
// Decisions (also on the help page):
// - A line is matched on its decoded text (UTF-8, a byte that starts no
//   valid sequence as its Latin-1 character) and printed byte for byte as
//   read, with LF at its end (also after a last line that had none).
// - A CR that ends a line is not part of the matched text ("$" matches
//   before it, "." does not match it), so files with CR LF line ends
//   search the same as with LF; it is printed as read.
// - A file is binary when its first 32 KiB (read ahead for a regular file)
//   or any line read so far holds a NUL byte. From then on its lines are
//   not printed; at the first selected line "Binary file NAME matches" is
//   printed once and the file is left. -c, -l and -q do not print lines
//   and so work the same on binary files.
// - The progress bar (files above 64 MiB, standard error a terminal) is
//   left out when the selected lines go to a terminal, where they would
//   run into it.
// - Standard input is named "(standard input)", in output and in messages.
// - The library's compiler accepts an open set "[a", an open group "(a" and
//   a trailing "\" (it stands for code 0); on a command line these are
//   typing slips, so the command refuses them: an open set or group with
//   the library's error 6 or 8 and its text, a trailing "\" with its own
//   message ("\#00" still writes code 0).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stringl/grep.h"
#include "stringl/hexread.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

constexpr int64_t kProgressFrom = 64ll << 20;  // files above this show progress
constexpr size_t kBinaryLookAhead = 32 * 1024;  // bytes checked for NUL before the first line
constexpr int kExitTrouble = 2;  // a file could not be read, or a faulty pattern

struct Options {
  std::string pattern;
  std::vector<std::string> files;
  bool ignoreCase = false;
  bool invert = false;
  bool count = false;
  bool list = false;
  bool quiet = false;
  bool number = false;
};

// The message for a faulty pattern, empty when it is sound. Besides the
// compiler's errors, a pattern that ends inside a set or group is refused
// with the error of its missing bracket, and a lone "\" at the end with a
// message of its own: the compiler would keep them as built, but on a
// command line they are typing slips.
std::string PatternError(const TGrep& grep) {
  const auto library = [](int32_t err) {
    return "error " + std::to_string(err) + " in pattern: " + ToUtf8(GrepErrorText(err));
  };
  if (const int32_t err = grep.LastError(); err != 0) return library(err);
  switch (grep.OpenAtEnd()) {
    case grepOpenSet: return library(grepErrSetBrackets);
    case grepOpenGroup: return library(grepErrGroupBrackets);
    case grepOpenEscape:
      return "error in pattern: trailing backslash (\\#00 writes the character 0)";
    default: return {};
  }
}

// Whether the first bytes of a regular file hold a NUL, read without
// moving the file position (a pipe cannot be read ahead: its lines are
// checked as they come).
bool NulAhead(const Input& in) {
  if (in.size() < 0) return false;
  const off_t at = ::lseek(in.fd(), 0, SEEK_CUR);
  if (at < 0) return false;
  std::unique_ptr<char[]> buf(new char[kBinaryLookAhead]);
  const ssize_t n = ::pread(in.fd(), buf.get(), kBinaryLookAhead, at);
  return n > 0 && std::memchr(buf.get(), 0, static_cast<size_t>(n)) != nullptr;
}

class Searcher {
 public:
  explicit Searcher(const Options& o) : o_(o) {}

  // Compiles the pattern; prints the error and returns false when it is
  // faulty.
  bool Compile() {
    grep_.SetStopOnError(false);
    grep_.SetIgnoreCase(o_.ignoreCase);
    grep_.SetRegExp(FromUtf8(o_.pattern));
    const std::string message = PatternError(grep_);
    if (message.empty()) return true;
    std::cerr << "kvo grep: " << message << "\n";
    return false;
  }

  int Run() {
    std::vector<std::string> files = o_.files;
    if (files.empty()) files.push_back("-");
    multi_ = files.size() > 1;
    for (const std::string& f : files) {
      const std::string shown = f == "-" ? "(standard input)" : f;
      try {
        Input in(f);
        if (SearchFile(in, shown)) return kExitOk;  // -q and a selected line
      } catch (const InputError& e) {
        // Input names standard input "-".
        std::string what = e.what();
        if (f == "-" && what.rfind("-: ", 0) == 0) what = shown + what.substr(1);
        std::cerr << "kvo grep: " << what << "\n";
        trouble_ = true;
      }
    }
    if (trouble_) return kExitTrouble;
    return selected_ ? kExitOk : kExitFailure;
  }

 private:
  // Searches one input; true when the search is over (-q and a selected
  // line).
  bool SearchFile(Input& in, const std::string& shown) {
    bool binary = NulAhead(in);
    const bool printLines = !o_.count && !o_.list && !o_.quiet;
    std::optional<Progress> progress;
    int64_t nextUpdate = INT64_MAX;
    // Lines printed on the terminal would run into the bar.
    if (in.size() > kProgressFrom && !(printLines && ::isatty(1) == 1)) {
      progress.emplace(shown, in.size());
      nextUpdate = 0;
    }
    const std::string prefix = multi_ ? shown + ":" : std::string();
    LineReader reader(in);
    std::string_view line;
    int64_t lineNo = 0, count = 0;
    while (reader.Next(line)) {
      ++lineNo;
      if (progress && reader.Consumed() >= nextUpdate) {
        progress->Update(reader.Consumed());
        nextUpdate = reader.Consumed() + in.size() / 200;
      }
      std::string_view text = line;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!binary && std::memchr(text.data(), 0, text.size()) != nullptr) binary = true;
      FromUtf8Into(text, wide_);
      const String& wide = wide_;
      int32_t pos = 0;
      if (grep_.MatchString(wide, pos) == o_.invert) continue;
      selected_ = true;
      ++count;
      if (o_.quiet) return true;
      if (o_.list) {
        std::cout << shown << '\n';
        break;
      }
      if (!printLines) continue;
      if (binary) {
        std::cout << "Binary file " << shown << " matches\n";
        break;
      }
      std::cout.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
      if (o_.number) {
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits - 1, lineNo).ptr;
        *end++ = ':';
        std::cout.write(digits, end - digits);
      }
      std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
      std::cout.put('\n');
    }
    if (o_.count && !o_.list && !o_.quiet) std::cout << prefix << count << '\n';
    return false;
  }

  const Options& o_;
  TGrep grep_;
  String wide_;  // the decoded line, its memory reused
  bool multi_ = false;
  bool selected_ = false;
  bool trouble_ = false;
};

Action DefineGrep(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_flag("-i,--ignore-case", o->ignoreCase, "ignore the case of ASCII letters");
  app.add_flag("-v,--invert-match", o->invert, "select the lines that do not match");
  app.add_flag("-c,--count", o->count, "print only the number of selected lines of each file");
  app.add_flag("-l,--files-with-matches", o->list,
               "print only the names of the files with a selected line");
  app.add_flag("-q,--quiet,--silent", o->quiet, "print nothing; exit 0 at the first selected line");
  app.add_flag("-n,--line-number", o->number, "put the line number (from 1) before each line");
  app.add_option("PATTERN", o->pattern, "the TGrep pattern")->required()->type_name("PATTERN");
  app.add_option("FILE", o->files, "files to search; - or none for standard input")
      ->type_name("FILE");
  return [o] {
    Searcher s(*o);
    if (!s.Compile()) return kExitTrouble;
    return s.Run();
  };
}

const Registration kGrepCommand{Command{
    "grep",
    {"print the lines where a TGrep pattern matches",
     "Prints the lines of each FILE (standard input when none is given, or for a FILE of -) in "
     "which PATTERN matches. With one file a line is printed alone, with several as NAME:LINE; "
     "-n puts the line number before it (N:LINE, NAME:N:LINE). Standard input is named "
     "\"(standard input)\". -c prints the number of selected lines instead (COUNT or "
     "NAME:COUNT), -l the name of each file with a selected line and -q nothing at all; -l "
     "takes precedence over -c, -q over both. -v selects the lines that do not match.\n\n"
     "Lines end with LF. A line is matched on its text decoded as UTF-8 (a byte that starts no "
     "valid UTF-8 sequence is its Latin-1 character) and printed byte for byte as it was "
     "read, followed by LF. A CR at the end of a line is not part of the text matched (\"$\" "
     "matches before it) but is printed as read. Input is read line by line as it arrives; "
     "memory grows only with the longest line.\n\n"
     "A file that holds a NUL byte in its first 32 KiB (looked at before the first line, for "
     "regular files) or in any line read so far is binary: its lines are no longer printed, "
     "and at its first selected line \"Binary file NAME matches\" is printed once instead. "
     "For a file above 64 MiB a progress bar is drawn on standard error when it is a "
     "terminal, unless the lines are printed on a terminal too.\n\n"
     "Patterns: literal characters, . (any character), [a-z] and [^0-9] (sets), (abc) (a "
     "literal group), * + ? after a character, set, . or group, ^ at the start, $ at the end, "
     "\\ to quote the next character, \\#hh for the character with code hh; . and a set match one "
     "UTF-16 code unit, so a character above U+FFFF counts as two. -i ignores the "
     "case of ASCII letters. A faulty pattern is reported with its error number and text; a "
     "set or group left open and a trailing \\ are refused too. A pattern that starts with - "
     "follows --.",
     "0 when a line was selected, 1 when none was, 2 when a file could not be read (the other "
     "files are still searched), on a faulty pattern or on a usage error. With -q the status "
     "is 0 at the first selected line, even after an error.",
     {{"kvo grep -in 'colou?r' notes.txt",
       "Prints the lines that say colour or color in any "
       "case, with their numbers."},
      {"kvo grep -c '^#' a.conf b.conf", "Prints how many comment lines each file has."}}},
    DefineGrep}};

void Demo(std::ostream& os) {
  struct Example {
    const char16_t* pattern;
    const char16_t* text;
    bool ignoreCase;
  };
  const Example examples[] = {
      {u"b+", u"abbbc", false},
      {u"a.*b", u"axbyb", false},  // lazy in the middle
      {u"a.*", u"axbyb", false},  // greedy at the end
      {u"[0-9]+(px)?$", u"width: 120px", false},
      {u"COLOU?R", u"the colour red", true},
      {u"^b", u"abc", false},
      {u"a*a*a*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {u"a)", u"", false},
      {u"a$b", u"", false},
  };
  TGrep grep;
  grep.SetStopOnError(false);
  for (const auto& e : examples) {
    grep.SetIgnoreCase(e.ignoreCase);
    grep.SetRegExp(e.pattern);
    os << "  " << Show(e.pattern) << (e.ignoreCase ? " (ignoring case)" : "");
    if (grep.LastError() != 0) {
      os << ": error " << grep.LastError() << ", " << ToUtf8(GrepErrorText(grep.LastError()))
         << "\n";
      continue;
    }
    int32_t pos = 0;
    os << " on " << Show(e.text) << ": ";
    if (grep.MatchString(e.text, pos)) {
      String text = e.text;
      os << "match " << pos << " ... " << grep.MatchEndPos() << " "
         << Show(text.substr(static_cast<size_t>(pos - 1),
                             static_cast<size_t>(grep.MatchEndPos() - pos + 1)))
         << "\n";
    } else {
      os << "no match\n";
    }
  }

  // The bundled sample: lines that report a number after a word in capitals.
  const std::string sample = SamplePath("lines.txt");
  if (sample.empty()) return;
  std::ifstream in(sample);
  grep.SetIgnoreCase(false);
  grep.SetRegExp(u"[A-Z]+ [0-9]+");
  os << "  '[A-Z]+ [0-9]+' over samples/lines.txt:\n";
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    int32_t pos = 0;
    if (grep.MatchString(FromUtf8(line), pos))
      os << "    line " << n << ", position " << pos << ": " << line << "\n";
  }
}

const Registration kGrepDemo{DemoSection{"Pattern matching (TGrep)", 40, Demo}};

}  // namespace
}  // namespace kvo::tool
