// kvo color and kvo palette.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::HasSubstr;

// Writes `bytes` verbatim in binary mode and replaces what the file held.
void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A strict check of JSON text (RFC 8259 grammar, one value and nothing but
// blanks after it).
class Json {
 public:
  // Value must parse a whole value and only blanks may follow it. For "[1] x", the array parses
  // but at_ stops before "x", so the check fails.
  static bool Valid(const std::string& s) {
    Json j(s);
    return j.Value() && (j.Blank(), j.at_ == s.size());
  }

 private:
  // Keeps only a reference to the text; Valid uses the object only within its own call.
  explicit Json(const std::string& s) : s_(s) {}
  // Skips only the four blank characters JSON allows, so a form feed, for example, is refused.
  void Blank() {
    while (at_ < s_.size() &&
           (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r'))
      ++at_;
  }
  // Skips blanks before the expected character. This is how blanks around ',', ':', brackets and
  // strings are accepted.
  bool Eat(char c) {
    Blank();
    if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
    return false;
  }
  // Matches the literal at the current position without skipping blanks, because Value has skipped
  // them already.
  bool Word(const char* w) {
    const std::string t(w);
    if (s_.compare(at_, t.size(), t) != 0) return false;
    at_ += t.size();
    return true;
  }
  // Returns true only at the closing quote; text that ends inside a string gives false.
  bool String() {
    if (!Eat('"')) return false;
    while (at_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      // Control characters below 0x20 must be escaped.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ >= s_.size()) return false;
        const char e = s_[at_++];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i)
            if (at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_++])))
              return false;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          // Any other escape letter, such as "\x", is refused.
          return false;
        }
      }
    }
    return false;
  }
  // True only when at least one digit was consumed.
  bool Digits() {
    const size_t from = at_;
    while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
    return at_ > from;
  }
  // An optional minus, then 0 or a digit run, then an optional fraction and exponent. For "01",
  // parsing stops after the "0", so "[01]" fails at the "1".
  bool Number() {
    if (at_ < s_.size() && s_[at_] == '-') ++at_;
    if (at_ < s_.size() && s_[at_] == '0') {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    // The comma expression steps past "." before Digits runs, so "1." fails for lack of digits.
    if (at_ < s_.size() && s_[at_] == '.' && (++at_, !Digits())) return false;
    if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
      ++at_;
      if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
      if (!Digits()) return false;
    }
    return true;
  }
  // Dispatches on the first non-blank character; objects and arrays recurse into Value.
  bool Value() {
    Blank();
    if (at_ >= s_.size()) return false;
    const char c = s_[at_];
    if (c == '"') return String();
    if (c == '{') {
      ++at_;
      // Empty objects and arrays are accepted. A trailing comma fails, because String or Value
      // then meets the closing bracket.
      if (Eat('}')) return true;
      do {
        if (!(String() && Eat(':') && Value())) return false;
      } while (Eat(','));
      return Eat('}');
    }
    if (c == '[') {
      ++at_;
      if (Eat(']')) return true;
      do {
        if (!Value()) return false;
      } while (Eat(','));
      return Eat(']');
    }
    // Anything that is not a literal or a number, such as a bare letter, fails here.
    return Word("true") || Word("false") || Word("null") || Number();
  }
  const std::string& s_;
  size_t at_ = 0;
};

TEST(ToolColor, TheSameColourInEveryNotation) {
  // "value" and "name" use the library's 00BBGGRR order: aqua (R 0, G 255, B 255) is 0x00FFFF00.
  // Orange has no colour name, so its name line shows its eight digits, 000080FF.
  const std::string aqua = "value  0x00FFFF00\nhex    #00FFFF\nname   Aqua\nrgb    0 255 255\n";
  const std::string orange =
      "value  0x000080FF\nhex    #FF8000\nname   000080FF\nrgb    255 128 0\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Every notation of one colour must give the same bytes on standard output and nothing on
  // standard error.
  const Case cases[] = {
      {{"#00FFFF"}, aqua},
      {{"#00ffff"}, aqua},
      {{"$FFFF00"}, aqua},
      {{"$00FFFF00"}, aqua},
      {{"0x00FFFF00"}, aqua},
      {{"FFFF00"}, aqua},
      {{"aqua"}, aqua},
      {{"--name", "AQUA"}, aqua},
      {{"--rgb", "0", "255", "255"}, aqua},
      {{"--rgb=0,255,255"}, aqua},
      {{"--from-hsl", "180,1,0.5"}, aqua},
      {{"--from-hsv", "180", "1", "1"}, aqua},
      // RGB order after "#", the library's BGR order after "$".
      {{"#FF8000"}, orange},
      {{"$0080FF"}, orange},
      {{"--", "#FF8000"}, orange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Each case's arguments follow the command word "color".
    std::vector<std::string> args{"color"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  // Colours in options too: a palette from two hexadecimal forms.
  const KvoResult p =
      RunKvo({"palette", "build", "--size", "2", "--colors", "#FF0000,$FF0000", "--names"});
  EXPECT_EQ(p.status, 0) << p.err;
  // "#FF0000" is red, but "$FF0000" in BGR order is blue. With size 2, position 2 is the last
  // colour, blue.
  EXPECT_THAT(p.out, HasSubstr("\n2 00FF0000 #0000FF Blue\n"));
  // The help names both forms.
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"color", "--help"}, {"palette", "build", "--help"}}) {
    // Both help pages must document both hexadecimal spellings.
    const std::string text = RunKvo(help).out;
    EXPECT_THAT(text, HasSubstr("#RRGGBB"));
    EXPECT_THAT(text, HasSubstr("$BBGGRR"));
  }
}

TEST(ToolColor, BadColoursAndNumbersAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 means the text names no colour; status 2 means a usage error such as a number out of
  // range, a wrong count or conflicting options. Messages are matched as substrings, so some cases
  // check only a prefix.
  const Case cases[] = {
      {{"#FFF"}, 1, "kvo color: '#FFF' is neither a colour name nor a colour in hexadecimal"},
      {{"#1234567"}, 1, "'#1234567' is neither"},
      {{"#GG0000"}, 1, "'#GG0000' is neither"},
      {{"$123456789"}, 1, "'$123456789' is neither"},
      {{"Nocolour"}, 1, "'Nocolour' is neither"},
      {{"--name", "FF0000"}, 1, "kvo color: no colour is named 'FF0000'"},
      {{"--rgb", "256,0,0"}, 2, "kvo color: --rgb: 256 is out of range (0 to 255)"},
      {{"--rgb", "0,-1,0"}, 2, "--rgb: -1 is out of range (0 to 255)"},
      {{"--rgb", "0,0,1.5"}, 2, "--rgb: '1.5' is not a whole number"},
      {{"--rgb", "0,0"}, 2, "kvo color: --rgb: "},
      {{"--rgb", "1,2,3,4"}, 2, "kvo color: --rgb: "},
      {{"--from-hsv", "1"}, 2, "kvo color: --from-hsv: "},
      {{"--from-hsl", "361,0,0"}, 2, "--from-hsl: 361 is out of range (0 to 360)"},
      {{"--from-hsv", "0,1.5,0"}, 2, "--from-hsv: 1.5 is out of range (0 to 1)"},
      {{"--from-hsi", "0,0,x"}, 2, "--from-hsi: 'x' is not a number"},
      {{"--wavelength", "379"}, 2, "--wavelength: 379 is out of range (380 to 780)"},
      {{"--wavelength", "781"}, 2, "--wavelength: 781 is out of range (380 to 780)"},
      {{"--wavelength", "500", "--gamma", "11"}, 2, "--gamma: 11 is out of range (0 to 10)"},
      {{"--gamma", "1", "red"}, 2, "--gamma requires --wavelength"},
      {{"red", "--rgb", "1,2,3"}, 2, "kvo color: more than one colour given"},
      {{"--hsl"}, 2, "kvo color: no colour given"},
      {{"red", "--color=sometimes"}, 2, "kvo color: --color: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"color"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // A refusal prints nothing on standard output.
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolColor, JsonHasEveryModelAndNullWhereThereIsNoValue) {
  const KvoResult aqua = RunKvo({"color", "aqua", "--all", "--json"});
  EXPECT_EQ(aqua.status, 0);
  // The whole answer is one line of compact JSON. HSI intensity is the mean of the channels, (0 +
  // 255 + 255) / 765 = 0.666….
  EXPECT_EQ(aqua.out,
            "{\"value\":\"0x00FFFF00\",\"hex\":\"#00FFFF\",\"name\":\"Aqua\","
            "\"rgb\":{\"r\":0,\"g\":255,\"b\":255},\"hsl\":{\"h\":180,\"s\":1,\"l\":0.5},"
            "\"hsv\":{\"h\":180,\"s\":1,\"v\":1},"
            "\"hsi\":{\"h\":180,\"s\":1,\"i\":0.6666666666666666},"
            "\"cmy\":{\"c\":1,\"m\":0,\"y\":0},\"cmyk\":{\"c\":1,\"m\":0,\"y\":0,\"k\":0},"
            "\"gray\":{\"level\":178,\"value\":\"0x00B2B2B2\"}}\n");
  // A gray has no hue in HSV and HSI; a colour without a name has none.
  const KvoResult gray = RunKvo({"color", "#808080", "--hsv", "--hsi", "--json"});
  // A hue that does not exist is written as JSON null, not as a number.
  EXPECT_THAT(gray.out, HasSubstr("\"hsv\":{\"h\":null,"));
  EXPECT_THAT(gray.out, HasSubstr("\"hsi\":{\"h\":null,"));
  EXPECT_THAT(RunKvo({"color", "#123456", "--json"}).out, HasSubstr("\"name\":null"));
  // Each output must be valid JSON and hold no ESC character, even with --color=always.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"color", "#808080", "--all", "--json"},
        {"color", "--wavelength", "380", "--all", "--json"},
        {"color", "$FF00000F", "--all", "--json", "--color=always"},
        {"palette", "list", "--json"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Json::Valid(r.out)) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  }
  const std::string list = RunKvo({"palette", "list", "--json"}).out;
  EXPECT_THAT(list, HasSubstr("{\"name\":\"Circle\",\"colors\":[{\"hex\":\"#FF0000\",\"value\":"
                              "\"0x000000FF\"},{\"hex\":\"#FFFF00\","));
}

// Runs kvo under a terminal (script(1)) with $COLORTERM set or unset and
// returns what the terminal showed.
std::string OnTerminal(const std::string& args, bool trueColor) {
  // script runs the command on a new pseudo-terminal and sends its typescript to /dev/null, so
  // popen reads what the terminal showed. args is pasted unescaped inside double quotes, so
  // callers single-quote any path in it.
  const std::string cmd = std::string(trueColor ? "COLORTERM=truecolor " : "env -u COLORTERM ") +
                          "script -qec \"'" + KvoBinary() + "' " + args +
                          "\" /dev/null < /dev/null";
  // The returned text matches none of the callers' expectations, so their checks fail.
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "popen failed";
  std::string out;
  char buf[4096];
  while (const size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(ToolColor, SwatchesOnlyWhereTheyCanBeSeen) {
  // A 24-bit background colour escape around two blanks, then a reset.
  const std::string red = "\x1b[48;2;255;0;0m  \x1b[0m";
  struct Case {
    std::vector<std::string> args;
    std::string swatchLine;  // the line with escapes, when --color=always
  };
  const Case cases[] = {
      {{"color", "red"}, "swatch " + red + "\n"},
      {{"palette", "list"}, "Circle (7): " + red + "#FF0000 "},
      {{"palette", "build", "--size", "1", "--colors", "red", "--names"},
       red + " 1 000000FF #FF0000 Red\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A pipe gets plain text, even where the terminal would show colour.
    KvoRun plain;
    plain.args = c.args;
    plain.env = {"COLORTERM=truecolor"};
    const KvoResult p = RunKvo(plain);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out.find('\x1b'), std::string::npos);
    std::vector<std::string> args = c.args;
    args.push_back("--color=never");
    // --color=never must match the automatic choice on a pipe, byte for byte.
    EXPECT_EQ(RunKvo(args).out, p.out);
    // --color=always must show the swatch, though output is a pipe.
    args.back() = "--color=always";
    const KvoResult a = RunKvo(args);
    EXPECT_THAT(a.out, HasSubstr(c.swatchLine));
  }
  // On a terminal (auto): escapes only when it shows 24-bit colour.
  EXPECT_THAT(OnTerminal("color red", true), HasSubstr("swatch " + red + "\r\n"));
  // The expectation above ends in "\r\n" because the terminal turns each LF into CR LF. Without
  // COLORTERM the terminal gets plain text.
  const std::string plainTerminal = OnTerminal("color red", false);
  EXPECT_THAT(plainTerminal, HasSubstr("name   Red"));
  EXPECT_EQ(plainTerminal.find('\x1b'), std::string::npos);
  // A file named with -o never gets escapes unless asked for.
  TempDir dir;
  const std::string out = dir.file("names.txt");
  // With -o the palette goes to the file, so the terminal shows nothing.
  EXPECT_EQ(OnTerminal("palette build --size 2 --names -o '" + out + "'", true), "");
  EXPECT_EQ(Slurp(out).find('\x1b'), std::string::npos);
}

TEST(ToolPalette, ADamagedFileNamesItsFaultyLinesAndWritesNothing) {
  TempDir dir;
  struct Case {
    std::string content;
    std::string errors;  // after "kvo palette: FILE: "
  };
  // Each case gives a file body and the expected messages; a "|" marks where the next message line
  // and its prefix begin.
  const Case cases[] = {
      {"1 10\r\n000000FF\r\n0000FF00\r\n",
       "line 4: the file ends after 2 of 10 colours (the header announces positions 1 to 10)\n"},
      {"1 4\nFF\n\nzz12\n00FF00 00\n",
       "line 3: an empty line where a colour was expected\n"
       "|line 4: 'zz12' is not a colour (1 to 8 hexadecimal digits, 00BBGGRR)\n"
       "|line 5: '00FF00 00' is not a colour (1 to 8 hexadecimal digits, 00BBGGRR)\n"},
      {"1 2\n1\n123456789\n", "line 3: '123456789' is not a colour"},
      {"1 2\n1\n2\n3\n", "line 4: more lines than the header announces (2 colours)\n"},
      {"hello\n", "line 1: 'hello' is not a header line 'FIRST LAST'\n"},
      {"1\n", "line 1: '1' is not a header line 'FIRST LAST'\n"},
      {"", "line 1: the file is empty; a palette file starts with a line 'FIRST LAST'\n"},
      {"0 3\n1\n2\n3\n", "line 1: the header '0 3' needs 1 <= FIRST <= LAST <= 67108864\n"},
      {"5 3\n", "line 1: the header '5 3' needs 1 <= FIRST"},
      {"1 99999999\n00\n", "line 1: the header '1 99999999' needs"},
      {"1 2147483648\n", "line 1: the header '1 2147483648' needs 1 <= FIRST <= LAST"},
      {std::string(100000, 'a'), "line 1: 'aaaaaaaa"},
      {"1 2\n0x12\n\x01\n",
       "line 2: '0x12' is not a colour (1 to 8 hexadecimal digits, 00BBGGRR)\n"
       "|line 3: '\\x01' is not a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    const std::string file = dir.file("p.pal");
    Put(file, c.content);
    // One expected message per line, each "kvo palette: NAME: ...".
    auto expected = [&](const std::string& name) {
      std::string e = "kvo palette: " + name + ": ";
      for (const char ch : c.errors)
        e += ch == '|' ? "kvo palette: " + name + ": " : std::string(1, ch);
      return e;
    };
    // Both load and show must refuse the file with status 1.
    for (const char* sub : {"load", "show"}) {
      SCOPED_TRACE(sub);
      const KvoResult r = RunKvo({"palette", sub, file, "-o", dir.file("out")});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      // StartsWith lets a case give only the start of its first message.
      EXPECT_THAT(r.err, ::testing::StartsWith(expected(file)));
      // No output file may appear. Every case uses the same path, so a file left by one case also
      // fails the later ones.
      EXPECT_FALSE(std::ifstream(dir.file("out")).good());
      // Standard input is named "-".
      const KvoResult s = RunKvo({"palette", sub, "-"}, c.content);
      EXPECT_EQ(s.status, 1);
      EXPECT_THAT(s.err, ::testing::StartsWith(expected("-")));
    }
  }
  // Many faulty lines: the first ten and a count.
  std::string many = "1 30\n";
  for (int i = 0; i < 30; ++i) many += "x\n";
  const KvoResult r = RunKvo({"palette", "load", "-"}, many);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("kvo palette: -: line 11: 'x'"));
  EXPECT_THAT(r.err, ::testing::EndsWith("kvo palette: and 20 more faulty lines\n"));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("line 12:")));
}

TEST(ToolPalette, FilesRoundTripByNameAndThroughStandardStreams) {
  TempDir dir;
  const std::string file = dir.file("p.pal");
  // -o FILE, -o - and plain standard output give the same bytes: the
  // library's palette file with CR LF line ends.
  const std::vector<std::string> build = {"palette", "build", "--size", "3", "--from", "Circle"};
  // Three positions built from Circle: lime, blue and red as 00BBGGRR values, each line ending in
  // CR LF.
  const KvoResult toOut = RunKvo(build);
  ASSERT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.out, "1 3\r\n0000FF00\r\n00FF0000\r\n000000FF\r\n");
  std::vector<std::string> args = build;
  args.insert(args.end(), {"-o", "-"});
  EXPECT_EQ(RunKvo(args).out, toOut.out);
  // An existing file must be replaced, not appended to.
  Put(file, "old");
  args.back() = file;
  const KvoResult saved = RunKvo(args);
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(Slurp(file), toOut.out);
  // Read back by name and from standard input; tolerated variations.
  EXPECT_EQ(RunKvo({"palette", "load", file}).out, toOut.out);
  EXPECT_EQ(RunKvo({"palette", "load", "-"}, toOut.out).out, toOut.out);
  // Accepted variations: a UTF-8 byte order mark, blanks and tabs around values, lowercase digits,
  // a "$" before a value, short values padded on the left (FF00 is 0000FF00), and trailing empty
  // lines.
  EXPECT_EQ(RunKvo({"palette", "load", "-"}, "\xEF\xBB\xBF 1\t3 \nFF00\n $ ff0000 \n$FF\n\n\n").out,
            toOut.out);
  // A lone CR also ends a line.
  EXPECT_EQ(RunKvo({"palette", "load", "-"}, "1 3\rFF00\rFF0000\rFF\r").out, toOut.out);
  // show prints, for each position, its number, its value, #RRGGBB and the colour's name.
  EXPECT_EQ(RunKvo({"palette", "show", "-"}, toOut.out).out,
            "1 0000FF00 #00FF00 Lime\n2 00FF0000 #0000FF Blue\n3 000000FF #FF0000 Red\n");
  // A range: its header, and positions before FIRST keep a new palette's
  // colours when the file is read.
  const KvoResult part = RunKvo({"palette", "load", file, "--range", "2,3"});
  EXPECT_EQ(part.out, "2 3\r\n00FF0000\r\n000000FF\r\n");
  // Reading the range into a new palette of 4 sets positions 2 and 3 from the file and keeps the
  // new palette's colours at 1 and 4.
  const KvoResult back = RunKvo({"palette", "load", "-", "--keep-size", "4", "--names"}, part.out);
  EXPECT_THAT(back.out, HasSubstr("\n2 00FF0000 #0000FF Blue\n3 000000FF #FF0000 Red\n4 "));
  // A file that reaches position 3 does not fit a palette of 2.
  EXPECT_THAT(RunKvo({"palette", "load", "-", "--keep-size", "2"}, part.out).err,
              HasSubstr("-: line 1: the file holds positions up to 3, more than the palette's 2 "
                        "colours (--keep-size)"));
  // A folder, a missing file, an output that cannot be written.
  const std::string folder = dir.path().string();
  for (const char* sub : {"load", "show"}) {
    // The message is the path followed by the system's error text.
    const KvoResult f = RunKvo({"palette", sub, folder});
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, "kvo palette: " + folder + ": Is a directory\n");
  }
  EXPECT_EQ(RunKvo({"palette", "load", dir.file("none")}).status, 1);
  // A folder that does not exist cannot take the output. The input file must be unchanged
  // afterwards.
  const KvoResult unwritable = RunKvo({"palette", "load", file, "-o", dir.file("no/such/dir")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_THAT(unwritable.err, HasSubstr("kvo palette: "));
  EXPECT_EQ(Slurp(file), toOut.out);
}

TEST(ToolPalette, NumbersOutOfTheirRangeAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"build", "--size", "0"}, "kvo palette build: --size: 0 is out of range (1 to 67108864)"},
      {{"build", "--size", "67108865"}, "--size: 67108865 is out of range"},
      {{"build", "--levels", "-1"}, "--levels: -1 is out of range (0 to 67108864)"},
      {{"build", "--log", "1.5"}, "--log: 1.5 is out of range (0 to 1)"},
      {{"build", "--size", "5", "--range", "0,3"}, "--range: 0 is out of range (1 to 67108864)"},
      {{"build", "--size", "5", "--range", "3,9"},
       "kvo palette build: --range: 9 is beyond the palette's last position (5)"},
      {{"build", "--size", "5", "--range", "3,2"}, "kvo palette build: --range: A is after B"},
      {{"build", "--size", "5", "--range", "3"}, "kvo palette build: --range: "},
      {{"build", "--size", "5", "--range", "1,2,3"}, "kvo palette build: --range: "},
      {{"build", "--from", "Nope"}, "kvo palette build: --from: "},
      {{"build", "--colors", "red,nope"}, "--colors: 'nope' is not a colour"},
      {{"build", "--from", "Geo1", "--colors", "red"}, "--from excludes --colors"},
      {{"load", "-", "--keep-size", "0"}, "kvo palette load: --keep-size: 0 is out of range"},
      {{"load"}, "kvo palette load: "},
      {{}, "kvo palette: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"palette"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args, "1 1\n00\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "");
  }
}

// The colours of a built palette, one per position.
std::vector<std::string> Colours(std::vector<std::string> args, const std::string& input = {}) {
  // With --names, each output line starts with a position and a value; the rest of the line is
  // skipped.
  args.insert(args.begin(), "palette");
  args.push_back("--names");
  std::istringstream in(RunKvo(args, input).out);
  std::vector<std::string> colours;
  // Reading stops at the first line without two words, so empty output gives an empty vector.
  std::string position, value;
  while (in >> position >> value && in.ignore(1000, '\n')) colours.push_back(value);
  return colours;
}

TEST(ToolPalette, BuildPlacesColoursAsItsHelpSays) {
  // The help text with its line breaks as blanks.
  std::string help = RunKvo({"palette", "build", "--help"}).out;
  // The help text is wrapped, so line breaks become blanks before phrases are searched.
  std::replace(help.begin(), help.end(), '\n', ' ');
  EXPECT_THAT(help, HasSubstr("the last position is exactly the last colour"));
  // With N = 4 from black to white below, position 1 is 255 / 4 = 63.75 of the way and holds 3F.
  // Positions 2 and 3 (127.5 and 191.25) hold 7F and BF, and position 4 is exactly white.
  EXPECT_THAT(help, HasSubstr("position 1 is already 1 / N of the way"));
  // With L = 2, three colours and 10 positions below, the bands are 2, 5 and 3 positions wide.
  EXPECT_THAT(help, HasSubstr("--levels L quantises the palette into L + 1 bands"));
  // Black to white over 4 positions: 1/4 of the way at position 1.
  EXPECT_EQ(Colours({"build", "--size", "4", "--colors", "black,white"}),
            (std::vector<std::string>{"003F3F3F", "007F7F7F", "00BFBFBF", "00FFFFFF"}));
  // Three colours, 2 levels, 10 positions: bands of the first, the middle
  // and the last colour, the outer ones narrower.
  EXPECT_EQ(Colours({"build", "--size", "10", "--levels", "2", "--colors", "black,red,white"}),
            (std::vector<std::string>{"00000000", "00000000", "000000FF", "000000FF", "000000FF",
                                      "000000FF", "000000FF", "00FFFFFF", "00FFFFFF", "00FFFFFF"}));
  // Transforms run in the order given: mirror then stretch is the stretch
  // of the mirrored palette, not the mirror of the stretched one.
  const std::vector<std::string> mirrored = Colours({"build", "--size", "9", "--mirror"});
  // This mirrored palette file is then stretched with --log 1 by a second run, giving thenLog.
  const std::string mirroredFile = RunKvo({"palette", "build", "--size", "9", "--mirror"}).out;
  const std::vector<std::string> thenLog = Colours({"load", "-", "--log", "1"}, mirroredFile);
  // The same two transforms, in the same order in one run, must give the same palette.
  EXPECT_EQ(Colours({"build", "--size", "9", "--mirror", "--log", "1"}), thenLog);
  // The reverse order must give a different palette.
  EXPECT_NE(Colours({"build", "--size", "9", "--log", "1", "--mirror"}), thenLog);
  // The mirrored build keeps all 9 positions.
  EXPECT_EQ(mirrored.size(), 9u);
}

}  // namespace
}  // namespace kvo::testing
