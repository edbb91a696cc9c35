// kvo rle and kvo combi.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs of every length around the coder's limits, every byte value and the
// escape byte 0xA5 alone and in runs.
std::string Mixed() {
  // Builds runs of eight lengths for each of four byte values, 5500 bytes in all (1375 times 4),
  // then 300 rounds of 256 bytes. Each byte is XORed with the round and only its low byte survives
  // the cast; XOR with a fixed value permutes the byte values, so each round holds every byte
  // once.
  std::string s;
  for (int len : {1, 2, 3, 4, 254, 255, 256, 600})
    for (int b : {0x00, 0x41, 0xA5, 0xFF}) s.append(static_cast<size_t>(len), static_cast<char>(b));
  for (int round = 0; round < 300; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b ^ round);
  return s;
}

TEST(ToolRle, CodesFilesAndStandardInputAndRoundTrips) {
  TempDir dir;
  // Six a's become the triple A5 06 'a'; the lone b, being the last run, is written as a triple
  // too, with count 1.
  EXPECT_EQ(RunKvo({"rle"}, "aaaaaab").out,
            "\xA5\x06"
            "a\xA5\x01"
            "b");
  EXPECT_EQ(RunKvo({"rle", "-d"},
                   "\xA5\x06"
                   "a\xA5\x01"
                   "b")
                .out,
            "aaaaaab");
  const std::string data = Mixed();
  const std::string file = dir.file("data.bin");
  // The temporary stream closes at the end of the statement, so the file is complete before rle
  // reads it.
  std::ofstream(file, std::ios::binary) << data;
  const KvoResult byName = RunKvo({"rle", file});
  ASSERT_EQ(byName.status, 0) << byName.err;
  // The runs make the coded form shorter, and the same bytes must come from a file name, from -
  // and back out of -d.
  EXPECT_LT(byName.out.size(), data.size());
  EXPECT_EQ(RunKvo({"rle", "-"}, data).out, byName.out);
  EXPECT_EQ(RunKvo({"rle", "-d"}, byName.out).out, data);
  // -o FILE writes the same bytes; -o - is standard output.
  const std::string coded = dir.file("data.rle");
  const KvoResult saved = RunKvo({"rle", "-o", coded, file});
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.out, "");
  EXPECT_EQ(Slurp(coded), byName.out);
  EXPECT_EQ(RunKvo({"rle", "-o", "-", file}).out, byName.out);
  EXPECT_EQ(RunKvo({"rle", "-d", "--out=-", coded}).out, data);
  // Even empty input ends with the triple of its (empty) last run.
  EXPECT_EQ(RunKvo({"rle"}, "").out, std::string("\xA5\0\0", 3));
  EXPECT_EQ(RunKvo({"rle", "-d"}, std::string("\xA5\0\0", 3)).out, "");
}

TEST(ToolRle, AnUnfinishedTripleFailsAndLeavesAnOutputFileAlone) {
  TempDir dir;
  const std::string message = "kvo rle: the coded input ends inside a triple\n";
  // Input ending right after the escape byte, and right after escape and count, both fail with
  // status 1; on standard output the complete ab is already written, while an -o file keeps its
  // earlier contents.
  for (const std::string& input : {std::string("ab\xA5"), std::string("ab\xA5\x03")}) {
    SCOPED_TRACE(input.size());
    // On standard output what came before is written.
    const KvoResult r = RunKvo({"rle", "-d"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ab");
    EXPECT_EQ(r.err, message);
    const std::string out = dir.file("out");
    std::ofstream(out) << "old";
    const KvoResult f = RunKvo({"rle", "-d", "-o", out}, input);
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.err, message);
    EXPECT_EQ(Slurp(out), "old");
  }
  // A directory operand is a read failure with status 1; a second operand is a usage error with
  // status 2.
  const std::string folder = dir.path().string();
  const KvoResult d = RunKvo({"rle", folder});
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.err, "kvo rle: " + folder + ": Is a directory\n");
  EXPECT_EQ(RunKvo({"rle", "a", "b"}).status, 2);
}

TEST(ToolCombi, ListsAndRefusesNumbersOutOfRange) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // standard output, or the message on standard error
  };
  // Combinations come in lexicographic order; -p has its own fixed order, checked here line by
  // line for 3.
  const Case cases[] = {
      {{"2", "4"}, 0, "1 2\n1 3\n1 4\n2 3\n2 4\n3 4\n"},
      {{"3", "3"}, 0, "1 2 3\n"},
      {{"1", "1"}, 0, "1\n"},
      {{"-p", "3"}, 0, "1 2 3\n2 1 3\n2 3 1\n1 3 2\n3 1 2\n3 2 1\n"},
      {{"--permutations=1"}, 0, "1\n"},
      {{"5", "4"}, 2, "kvo combi: K is 5, more than N (4)"},
      {{"0", "4"}, 2, "kvo combi: K: 0 is out of range (1 to 255)"},
      {{"1", "256"}, 2, "kvo combi: N: 256 is out of range (1 to 255)"},
      {{"-p", "0"}, 2, "kvo combi: --permutations: 0 is out of range (1 to 255)"},
      {{"-p", "256"}, 2, "--permutations: 256 is out of range"},
      {{"-p", "3", "2"}, 2, "kvo combi: -p N takes no other operand"},
      {{"3"}, 2, "kvo combi: expected K N or -p N"},
      {{"x", "3"}, 2, "kvo combi: K: 'x' is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args{"combi"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_THAT(r.err, HasSubstr(c.out));
    }
  }
  // 8 numbers have 40320 permutations, each one line.
  const KvoResult p = RunKvo({"combi", "-p", "8"});
  // 8! = 40320, counted by line feeds.
  EXPECT_EQ(std::count(p.out.begin(), p.out.end(), '\n'), 40320);
  // A full output device is a write error, not an endless loop.
  KvoRun full;
  full.args = {"combi", "-p", "255"};
  full.outputFile = "/dev/full";
  const KvoResult f = RunKvo(full);
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.err, "kvo: write error: No space left on device\n");
}

}  // namespace
}  // namespace kvo::testing
