// The text commands (strings, scramble, descramble, tokenize, format) as a
// user runs them: standard input line by line as it arrives, the scramble
// round trip, JSON from tokenize, ranged numbers and help pages.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "tool/run_kvo.h"

extern char** environ;

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Feeds `line` to kvo again and again through a pipe and reports whether
// `want` bytes of output came back while standard input was still open, so
// before the program could have seen the end of its input. At most `limit`
// bytes are fed; standard input is closed after that, the output drained
// and the program reaped.
bool AnswersBeforeTheEnd(const std::vector<std::string>& args, const std::string& line, size_t want,
                         size_t limit = 16u << 20) {
  static const bool ignorePipe = (::signal(SIGPIPE, SIG_IGN), true);
  (void)ignorePipe;
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  std::vector<std::string> words{KvoBinary()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  ::close(out[1]);
  if (rc != 0) {
    ::close(in[1]);
    ::close(out[0]);
    ADD_FAILURE() << "cannot start " << argv[0];
    return false;
  }
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t fed = 0, got = 0, at = 0;
  bool early = false;
  int inFd = in[1];
  char buf[65536];
  for (;;) {
    if (inFd >= 0 && (got >= want || fed >= limit)) {
      early = got >= want;
      ::close(inFd);
      inFd = -1;
    }
    pollfd fds[2] = {{out[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    // The timeout only keeps a broken program from hanging the test.
    if (::poll(fds, inFd >= 0 ? 2 : 1, 60000) <= 0) {
      ADD_FAILURE() << "no progress";
      break;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (inFd >= 0 && (fds[1].revents & POLLOUT) != 0) {
      const ssize_t n = ::write(inFd, line.data() + at, line.size() - at);
      if (n > 0) {
        fed += static_cast<size_t>(n);
        at = (at + static_cast<size_t>(n)) % line.size();
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return early;
}

TEST(ToolText, StandardInputIsAnsweredLineByLineAsItArrives) {
  // More output than any output buffer holds must come back before the
  // input ends: a command that read all of its input first would answer
  // nothing until then.
  const std::vector<std::vector<std::string>> commands = {
      {"strings", "trim"}, {"strings", "count", "o"},   {"scramble"},           {"descramble"},
      {"tokenize", ","},   {"tokenize", "--json", ","}, {"format", "tristate"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_TRUE(
        AnswersBeforeTheEnd(args, "  yes, a line of text,\\ with some words  \n", 512 * 1024));
  }
}

TEST(ToolText, ScrambleThenDescrambleGivesBackEveryText) {
  // Every code 1 ... 255 once, as UTF-8 (LF included).
  std::string everyCode;
  for (int c = 1; c < 128; ++c) everyCode += static_cast<char>(c);
  for (int c = 128; c < 256; ++c) {
    everyCode += static_cast<char>(0xC0 | (c >> 6));
    everyCode += static_cast<char>(0x80 | (c & 0x3F));
  }
  const std::string texts[] = {
      everyCode,
      "plain words",
      "a\\b",  // a backslash before a letter
      "C:\\temp\\new",
      "\\\\server\\share\\",  // doubled and trailing backslashes
      "\\x41 is not A",  // text that looks like an escape
      "\\x4",
      "tab\there",
      "cr\rinside",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      "Gr\xc3\xbc\xc3\x9f\x65 \xc2\xa0\xc3\xbf",  // Latin-1 range in UTF-8
      "\xe2\x82\xac and \xf0\x9f\x98\x80",  // above 255, outside the BMP
      "",
  };
  for (const std::string& seed : {std::string(), std::string("--seed=-7")}) {
    std::string file;
    for (const std::string& t : texts) {
      SCOPED_TRACE(::testing::PrintToString(t) + " " + seed);
      // An argument cannot hold a NUL byte; such texts come in by standard input.
      if (t.find('\0') != std::string::npos) {
        file += t + "\n";
        continue;
      }
      std::vector<std::string> args{"scramble"};
      if (!seed.empty()) args.push_back(seed);
      args.push_back("--");
      args.push_back(t);
      const KvoResult s = RunKvo(args);
      ASSERT_EQ(s.status, 0) << s.err;
      // One line, no raw control characters, every backslash escaped.
      ASSERT_FALSE(s.out.empty());
      EXPECT_EQ(s.out.find('\n'), s.out.size() - 1);
      for (size_t i = 0; i + 1 < s.out.size(); ++i) {
        const auto c = static_cast<unsigned char>(s.out[i]);
        EXPECT_GE(c, 0x20) << "at " << i;
        EXPECT_NE(c, 0x7F) << "at " << i;
        // Nor the codes 128 ... 159, which are C2 80 ... C2 9F in UTF-8.
        if (c == 0xC2) {
          EXPECT_GT(static_cast<unsigned char>(s.out[i + 1]), 0x9F) << "at " << i;
        }
        if (c == '\\') {
          ASSERT_LT(i + 1, s.out.size());
          EXPECT_TRUE(s.out[i + 1] == '\\' || s.out[i + 1] == 'x') << "at " << i;
          i += s.out[i + 1] == '\\' ? 1 : 3;
        }
      }
      if (!t.empty()) {
        EXPECT_NE(s.out, t + "\n");
      }
      std::vector<std::string> back{"descramble"};
      if (!seed.empty()) back.push_back(seed);
      const KvoResult d = RunKvo(back, s.out);
      EXPECT_EQ(d.status, 0) << d.err;
      EXPECT_EQ(d.out, t + "\n");
      if (t.find('\n') == std::string::npos) file += t + (file.size() % 2 ? "\r\n" : "\n");
    }
    // A whole file through a pipe: byte for byte, CR LF line ends and a
    // last line without LF included.
    file += "last \\ line";
    std::vector<std::string> args{"scramble"}, back{"descramble"};
    if (!seed.empty()) {
      args.push_back(seed);
      back.push_back(seed);
    }
    const KvoResult s = RunKvo(args, file);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(RunKvo(back, s.out).out, file);
  }
  // Another seed, another substitution; descrambling with the wrong seed
  // does not give the text.
  const std::string a = RunKvo({"scramble", "hello"}).out;
  const std::string b = RunKvo({"scramble", "--seed", "1", "hello"}).out;
  EXPECT_NE(a, b);
  EXPECT_NE(RunKvo({"descramble"}, b).out, "hello\n");
}

TEST(ToolText, DescrambleReadsTheEscapedForm) {
  const auto descrambled = [](const std::string& input) {
    return RunKvo({"descramble"}, input).out;
  };
  // \xNN in either case and the character itself are the same input.
  EXPECT_EQ(descrambled("\\x41\n"), descrambled("A\n"));
  EXPECT_EQ(descrambled("\\x7e\n"), descrambled("~\n"));
  // \\ is one backslash; a backslash that starts no escape stands for
  // itself, also at the end of the line.
  EXPECT_EQ(descrambled("\\\\q\n"), descrambled("\\q\n"));
  EXPECT_EQ(descrambled("\\\\\n"), descrambled("\\\n"));
  EXPECT_EQ(descrambled("\\x4g\n"), descrambled("\\\\x4g\n"));
  // CR LF ends a line of the escaped form.
  EXPECT_EQ(descrambled("A\r\nB\r\n"), descrambled("A\nB\n"));
  EXPECT_EQ(descrambled("A\r\n").size(), 2u);
}

TEST(ToolText, ReverseKeepsCharactersOutsideTheBmpWhole) {
  struct Case {
    std::string text, reversed;
  };
  const Case cases[] = {
      {"abc", "cba"},
      {"a\xf0\x9f\x98\x80"
       "b",
       "b\xf0\x9f\x98\x80"
       "a"},  // U+1F600
      {"\xf0\x9f\x98\x80\xf0\x9f\x98\x81", "\xf0\x9f\x98\x81\xf0\x9f\x98\x80"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\xc3\xa4\xe2\x82\xac\xf0\x90\x80\x80x", "x\xf0\x90\x80\x80\xe2\x82\xac\xc3\xa4"},
      {"", ""},
  };
  std::string in, expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KvoResult r = RunKvo({"strings", "reverse", c.text});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.reversed + "\n");
    in += c.text + "\n";
    expected += c.reversed + "\n";
  }
  EXPECT_EQ(RunKvo({"strings", "reverse"}, in).out, expected);
}

// Reads a JSON array of strings; false when `text` is not exactly one.
bool ParseJsonStrings(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  auto appendUtf8 = [&](uint32_t cp, std::string& s) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  auto hex4 = [&](size_t at, uint32_t& v) {
    if (at + 4 > text.size()) return false;
    v = 0;
    for (size_t k = at; k < at + 4; ++k) {
      const char c = text[k];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return true;
  };
  if (i >= text.size() || text[i++] != '[') return false;
  if (i < text.size() && text[i] == ']') return i + 1 == text.size();
  for (;;) {
    if (i >= text.size() || text[i++] != '"') return false;
    std::string s;
    for (;;) {
      if (i >= text.size()) return false;
      const auto c = static_cast<unsigned char>(text[i++]);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c != '\\') {
        s += static_cast<char>(c);
        continue;
      }
      if (i >= text.size()) return false;
      const char e = text[i++];
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          uint32_t v = 0;
          if (!hex4(i, v)) return false;
          i += 4;
          if (v >= 0xD800 && v <= 0xDBFF) {
            uint32_t lo = 0;
            if (text.compare(i, 2, "\\u") != 0 || !hex4(i + 2, lo) || lo < 0xDC00 || lo > 0xDFFF)
              return false;
            i += 6;
            v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
          } else if (v >= 0xDC00 && v <= 0xDFFF) {
            return false;
          }
          appendUtf8(v, s);
          break;
        }
        default: return false;
      }
    }
    out.push_back(s);
    if (i >= text.size()) return false;
    const char sep = text[i++];
    if (sep == ']') return i == text.size();
    if (sep != ',') return false;
  }
}

TEST(ToolText, TokenizeJsonIsOneArrayOfStringsPerText) {
  struct Case {
    std::vector<std::string> args;  // after "tokenize --json"
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {{",", "a,,b,"}, {"a", "", "b", ""}},
      {{",", ""}, {""}},
      {{";", "say \"hi\";C:\\dir;tab\there"}, {"say \"hi\"", "C:\\dir", "tab\there"}},
      {{",", "\x01,\x1f\x7f,\x1b[0m"}, {"\x01", "\x1f\x7f", "\x1b[0m"}},
      {{"--escape", "\\", ",", "a\\,b,c\\\\d"}, {"a,b", "c\\d"}},
      {{"\xe2\x82\xac", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"}, {"\xc3\xa4", "\xf0\x9f\x98\x80"}},
      // A byte outside UTF-8 is read as its Latin-1 character.
      {{",", "\xff,x"}, {"\xc3\xbf", "x"}},
      {{"", "a,b"}, {"a,b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"tokenize", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    std::vector<std::string> tokens;
    EXPECT_TRUE(ParseJsonStrings(r.out.substr(0, r.out.size() - 1), tokens)) << r.out;
    EXPECT_EQ(tokens, c.tokens);
  }
  // Standard input: one array per line, the line end not part of the text.
  const KvoResult r = RunKvo({"tokenize", "--json", ","}, std::string("a,b\r\n\nc\",\0\n", 11));
  EXPECT_EQ(r.out, "[\"a\",\"b\"]\n[\"\"]\n[\"c\\\"\",\"\\u0000\"]\n");
  // At most 1000 tokens; the last one holds the rest.
  std::string many;
  for (int k = 0; k < 1005; ++k) many += "t,";
  const KvoResult m = RunKvo({"tokenize", "--json", ",", many});
  std::vector<std::string> tokens;
  ASSERT_TRUE(ParseJsonStrings(m.out.substr(0, m.out.size() - 1), tokens));
  ASSERT_EQ(tokens.size(), 1000u);
  EXPECT_EQ(tokens.back(), "t,t,t,t,t,t,");
}

TEST(ToolText, TokenizeListsTheTokensQuoted) {
  EXPECT_EQ(RunKvo({"tokenize", ",", "a,,b"}).out, "3 tokens\n  1: 'a'\n  2: ''\n  3: 'b'\n");
  EXPECT_EQ(RunKvo({"tokenize", ";"}, "x\ty\n").out, "1 token\n  1: 'x\\x09y'\n");
}

TEST(ToolText, NumbersOutsideTheirRangeAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // empty: accepted
  };
  const Case cases[] = {
      {{"strings", "pad-left", "256", "x"},
       "kvo strings pad-left: N: 256 is out of range (0 to 255)"},
      {{"strings", "center", "-1", "x"}, "N: -1 is out of range (0 to 255)"},
      {{"strings", "pad-right", "255", "x"}, ""},
      {{"strings", "abbrev", "1", "x"}, "M: 1 is out of range (2 to 2147483647)"},
      {{"strings", "abbrev", "2147483648", "x"}, "M: 2147483648 is out of range"},
      {{"strings", "pos", "-n", "0", "a", "a"}, "--occurrence: 0 is out of range (1 to"},
      {{"strings", "pos", "--start=0", "a", "a"}, "--start: 0 is out of range (1 to"},
      {{"strings", "pos", "-s", "x", "a", "a"}, "--start: 'x' is not a whole number"},
      {{"strings", "pad-left", "3x", "a"}, "N: '3x' is not a whole number"},
      {{"scramble", "--seed", "2147483648", "a"},
       "kvo scramble: --seed: 2147483648 is out of range"},
      {{"descramble", "--seed=-2147483649", "a"}, "--seed: -2147483649 is out of range"},
      {{"scramble", "--seed", "-2147483648", "a"}, ""},
      {{"format", "strff", "1", "8", "-3"}, "DECP: -3 is out of range (-2 to 67108864)"},
      {{"format", "strff", "1", "67108865", "1"}, "WIDTH: 67108865 is out of range"},
      {{"format", "plus", "1", "-67108865", "1"}, "WIDTH: -67108865 is out of range"},
      {{"format", "data", "1", "9"}, "DECP: 9 is out of range (-1 to 8)"},
      {{"format", "data", "1", "3", "-1"}, "WIDTH: -1 is out of range (0 to"},
      {{"format", "sigdig", "1", "-1"}, "N: -1 is out of range (0 to"},
      {{"format", "auto", "1", "1"}, "N: 1 is out of range (2 to 16)"},
      {{"format", "auto", "1", "17"}, "N: 17 is out of range (2 to 16)"},
      {{"format", "auto", "1", "16"}, ""},
      {{"format", "time", "1", "6"}, "MODE: 6 is out of range (0 to 5)"},
      {{"format", "time", "1", "5"}, ""},
      // Numbers to format that cannot be read, or are beyond their type.
      {{"format", "strff", "1e5000", "8", "2"}, "X: cannot read the number '1e5000'"},
      {{"format", "data", "1e400"}, "X: cannot read the number '1e400'"},
      {{"format", "auto", "1,5"}, "X: cannot read the number '1,5'"},
      {{"format", "time", "0x10"}, "SECONDS: cannot read the number '0x10'"},
      {{"format", "strff", "1e4000", "8", "2"}, ""},  // an extended value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const KvoResult r = RunKvo(c.args);
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_THAT(r.err, HasSubstr(c.message));
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST(ToolText, EveryHelpPageHasItsSectionsAndTwoExamples) {
  std::vector<std::vector<std::string>> pages = {
      {"strings"}, {"scramble"}, {"descramble"}, {"tokenize"}, {"format"}};
  for (const char* parent : {"strings", "format"}) {
    const std::vector<std::string> subs = ListedCommands({parent, "--help"});
    EXPECT_GE(subs.size(), 7u) << parent;
    for (const std::string& s : subs) pages.push_back({parent, s});
  }
  for (const auto& page : pages) {
    SCOPED_TRACE(::testing::PrintToString(page));
    std::vector<std::string> args = page;
    args.push_back("--help");
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0);
    std::string usage = "Usage: kvo";
    for (const std::string& w : page) usage += " " + w;
    EXPECT_THAT(r.out, StartsWith(usage + " "));
    for (const char* section : {"\nOptions:\n", "\nExit status:\n", "\nExamples:\n"})
      EXPECT_THAT(r.out, HasSubstr(section));
    const std::string examples = r.out.substr(r.out.find("\nExamples:\n"));
    size_t count = 0;
    for (size_t at = examples.find("\n  kvo "); at != std::string::npos;
         at = examples.find("\n  kvo ", at + 1))
      ++count;
    // printf ... | kvo examples start with another program.
    for (size_t at = examples.find("\n  printf "); at != std::string::npos;
         at = examples.find("\n  printf ", at + 1))
      ++count;
    EXPECT_EQ(count, 2u) << r.out;
  }
  // A command without its nested command is a usage error.
  for (const char* parent : {"strings", "format"}) {
    const KvoResult r = RunKvo({parent});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, StartsWith(std::string("kvo ") + parent + ": "));
    const KvoResult u = RunKvo({parent, "no-such"});
    EXPECT_EQ(u.status, 2);
  }
}

TEST(ToolText, AFolderAsStandardInputIsNamed) {
  TempDir dir;
  const std::vector<std::vector<std::string>> commands = {
      {"strings", "trim"}, {"scramble"}, {"descramble"}, {"tokenize", ","}, {"format", "tristate"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(::testing::PrintToString(args));
    KvoRun run;
    run.args = args;
    run.inputFile = dir.path().string();
    const KvoResult r = RunKvo(run);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kvo " + args[0] + ": -: Is a directory\n");
  }
}

TEST(ToolText, DemoSectionsStillRun) {
  const KvoResult r = RunKvo({"demo"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"CenterString('ab', 6) = '  ab  '", "TimeString(3723.456, 0)              '01:02:03.45'",
        "Tokenize('a\\,b,c,,d', ',', escape '\\') gives 4 tokens",
        "DeScramble of that = 'Meet me at noon'"})
    EXPECT_THAT(r.out, HasSubstr(line));
}

}  // namespace
}  // namespace kvo::testing
