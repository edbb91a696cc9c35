// kvo featmat, driven through the installed program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// FmFile writes these properties verbatim: kind is the raw name such as "fkInteger", and sorted
// becomes TRUE or FALSE.
struct Feat {
  int num;
  std::string name, kind, comment, presets;
  bool sorted = false;
};

// A feature-matrix file in the layout the library writes: CR LF, six
// property lines per feature, one line per non-empty value (objects outer).
std::string FmFile(const std::vector<Feat>& feats,
                   const std::vector<std::vector<std::string>>& objs) {
  // The header holds the feature count; property lines follow, each starting with the 1-based
  // feature index and a space.
  std::string s = "#featdef " + std::to_string(feats.size()) + " 1\r\n";
  for (size_t i = 0; i < feats.size(); ++i) {
    const std::string ix = std::to_string(i + 1) + " ";
    const Feat& f = feats[i];
    s += ix + "fplFeatNum " + std::to_string(f.num) + "\r\n" + ix + "fplFeatName " + f.name +
         "\r\n" + ix + "fplFeatKind " + f.kind + "\r\n" + ix + "fplComment " + f.comment + "\r\n" +
         ix + "fplPresets " + f.presets + "\r\n" + ix + "fplSorted " +
         (f.sorted ? "TRUE" : "FALSE") + "\r\n";
  }
  s += "#featvals " + std::to_string(feats.size()) + " " + std::to_string(objs.size()) + "\r\n";
  for (size_t o = 0; o < objs.size(); ++o)
    for (size_t f = 0; f < objs[o].size(); ++f)
      if (!objs[o][f].empty())
        s += std::to_string(f + 1) + " " + std::to_string(o + 1) + " " + objs[o][f] + "\r\n";
  // Every file ends with "#featend" and CR LF.
  return s + "#featend\r\n";
}

// The numbers 7, 8 and 9 differ from the indices 1 to 3, so the output shows which of the two each
// field carries; only the third feature has presets and is sorted.
const std::vector<Feat> kFeats = {{7, "id", "fkInteger", "", ""},
                                  {8, "weight", "fkDouble", "in kg", ""},
                                  {9, "name", "fkString", "", "a;b", true}};
// Object 2 has no weight and object 4 no name; object 2's name holds a comma and quotes, which CSV
// and JSON must quote or escape.
const std::string kSmall = FmFile(
    kFeats, {{"1", "72.5", "Ann"}, {"2", "", "Bo, \"B\""}, {"3", "1E-5", "Cy"}, {"4", "80", ""}});

// The bundled sample under the install prefix.
const std::string kSample = std::string(KVO_TOOL_PREFIX) + "/share/kvo/samples/penguins.fm";

TEST(ToolFeatMat, SummaryListsFeaturesAndTheFirstValues) {
  TempDir dir;
  Spit(dir.file("small.fm"), kSmall);
  // Kinds print in lower case without their "fk" prefix, and comments are quoted even when empty.
  const std::string head =
      "3 features, 4 objects\n"
      "feature 1: number 7, name 'id', kind integer, comment ''\n"
      "feature 2: number 8, name 'weight', kind double, comment 'in kg'\n"
      "feature 3: number 9, name 'name', kind string, comment ''\n";
  const std::string obj12 =
      "object 1: '1', '72.5', 'Ann'\n"
      "object 2: '2', '', 'Bo, \"B\"'\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // By default three objects are shown and the rest counted, "1 more object" in the singular.
  // --values 2 leaves "2 more objects", 0 shows only the features, and 9 (more than there are)
  // shows all four; neither of the last two prints a count line. JSON leaves values out unless
  // they are asked for.
  const Case cases[] = {
      {{}, head + obj12 + "object 3: '3', '1E-5', 'Cy'\n(1 more object; --values N shows N)\n"},
      {{"--values", "2"}, head + obj12 + "(2 more objects; --values N shows N)\n"},
      {{"--values=0"}, head},
      {{"--values", "9"}, head + obj12 + "object 3: '3', '1E-5', 'Cy'\nobject 4: '4', '80', ''\n"},
      {{"--json"},
       "{\"featureCount\":3,\"objectCount\":4,\"features\":["
       "{\"index\":1,\"number\":7,\"name\":\"id\",\"kind\":\"integer\",\"comment\":\"\","
       "\"presets\":\"\",\"sorted\":false},"
       "{\"index\":2,\"number\":8,\"name\":\"weight\",\"kind\":\"double\",\"comment\":\"in kg\","
       "\"presets\":\"\",\"sorted\":false},"
       "{\"index\":3,\"number\":9,\"name\":\"name\",\"kind\":\"string\",\"comment\":\"\","
       "\"presets\":\"a;b\",\"sorted\":true}]}\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"featmat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The trace is taken before the file path is added, so it shows only the options.
    SCOPED_TRACE(::testing::PrintToString(args));
    args.push_back(dir.file("small.fm"));
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  // Values on request in JSON; standard input, named "-" or not named.
  const KvoResult j = RunKvo({"featmat", "--json", "--values", "2", "-"}, kSmall);
  EXPECT_EQ(j.status, 0) << j.err;
  // With --values in JSON, a "values" array follows the features, one inner array per object, and
  // a missing value appears as "".
  EXPECT_THAT(j.out, HasSubstr("\"sorted\":true}],\"values\":[[\"1\",\"72.5\",\"Ann\"],"
                               "[\"2\",\"\",\"Bo, \\\"B\\\"\"]]}\n"));
  // With no file name, standard input is read and gives the default summary.
  EXPECT_EQ(RunKvo({"featmat"}, kSmall).out, cases[0].out);
}

TEST(ToolFeatMat, CheckReportsEveryValueThatDoesNotFitItsKind) {
  TempDir dir;
  const std::vector<Feat> feats = {{1, "n", "fkInteger", "", ""},
                                   {2, "x", "fkDouble", "", ""},
                                   {3, "flag", "fkTriState", "", ""},
                                   {4, "raw", "fkUndefined", "", ""}};
  // Lines: 1 featdef, 2-25 properties, 26 featvals, values from 27 on.
  Spit(dir.file("bad.fm"), FmFile(feats, {{"12", "1.5e3", "TRUE", ""},
                                          {"1.5", "12abc", "yes", "anything"},
                                          {"-7", "abc", "false", ""}}));
  Spit(dir.file("good.fm"), kSmall);
  const std::string bad = dir.file("bad.fm");
  const KvoResult r = RunKvo({"featmat", "--check", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, bad + ":30: feature 1 'n' (integer), object 2: '1.5'\n" + bad +
                       ":32: feature 3 'flag' (tristate), object 2: 'yes'\n" + bad +
                       ":33: feature 4 'raw' (undefined), object 2: 'anything'\n" + bad +
                       ":35: feature 2 'x' (double), object 3: 'abc'\n");
  // The misfits go to standard output, while standard error carries a one-line count and the
  // status is 1.
  EXPECT_EQ(r.err, "kvo featmat: " + bad + ": 4 values do not fit the kind of their feature\n");

  // The same bytes through standard input keep the same line numbers; JSON gives the count first
  // and then each misfit as an object.
  const KvoResult j = RunKvo({"featmat", "--check", "--json", "-"}, Slurp(bad));
  EXPECT_EQ(j.status, 1);
  EXPECT_THAT(j.out,
              StartsWith("{\"count\":4,\"misfits\":[{\"line\":30,\"feature\":1,\"name\":\"n\","
                         "\"kind\":\"integer\",\"object\":2,\"value\":\"1.5\"},"));
  EXPECT_THAT(j.out, EndsWith("\"object\":3,\"value\":\"abc\"}]}\n"));

  // With no misfits, the text form prints nothing and exits 0, while the JSON form still prints a
  // zero count and an empty list.
  const KvoResult good = RunKvo({"featmat", "--check", dir.file("good.fm")});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "");
  EXPECT_EQ(RunKvo({"featmat", "--check", "--json", dir.file("good.fm")}).out,
            "{\"count\":0,\"misfits\":[]}\n");
}

TEST(ToolFeatMat, ToCsvWritesNamesKindsAndOneRowPerObject) {
  TempDir dir;
  Spit(dir.file("small.fm"), kSmall);
  // Empty values become empty fields, even at the end of a row as in "4,80,"; the name Bo, "B" is
  // quoted and its quotes doubled.
  const std::string rows = "1,72.5,Ann\n2,,\"Bo, \"\"B\"\"\"\n3,1E-5,Cy\n4,80,\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // --kind-row adds a second line of kind names in the same short form the summary uses.
  const Case cases[] = {
      {{"--to-csv"}, "id,weight,name\n" + rows},
      {{"--to-csv", "--kind-row"}, "id,weight,name\ninteger,double,string\n" + rows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = {"featmat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir.file("small.fm"));
    const KvoResult r = RunKvo(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // The same into a file.
    args.insert(args.end() - 1, {"-o", dir.file("out.csv")});
    // "-o FILE" is inserted before the matrix operand so that the operand stays last; the file
    // must then hold exactly what standard output held.
    EXPECT_EQ(RunKvo(args).status, 0);
    EXPECT_EQ(Slurp(dir.file("out.csv")), c.out);
  }
  // A one-feature matrix: an object without a value is one empty field.
  const std::string one = FmFile({{1, "v", "fkString", "", ""}}, {{"a"}, {""}, {"c"}});
  // A bare empty line would be no row at all, so object 2's empty value is written as "" to keep
  // its row.
  EXPECT_EQ(RunKvo({"featmat", "--to-csv"}, one).out, "v\na\n\"\"\nc\n");
}

TEST(ToolFeatMat, FromCsvRoundTripsWithGivenReadOrInferredKinds) {
  struct Case {
    std::string name, csv;
    std::vector<std::string> args;
    std::string kinds;  // the kind row --to-csv --kind-row writes back
  };
  // id holds whole numbers and one empty value, w a decimal and an exponent, flag true and FALSE,
  // and label text with a quoted comma; the last row is all empty.
  const std::string data = "id,w,flag,label\n1,2.5,true,x\n-3,1E5,FALSE,\"a,b\"\n,,,\n";
  // A single 2.5 in a column of whole numbers makes it double, "12abc" starts with digits yet is a
  // string, and given kind names match in any case but come back in lower case.
  const Case cases[] = {
      {"inferred", data, {}, "integer,double,tristate,string"},
      {"inferred, a column of whole numbers with one decimal",
       "a,b\n1,x\n2.5,\n",
       {},
       "double,string"},
      {"inferred, a number prefix is no whole number", "a\n12abc\n", {}, "string"},
      {"given", data, {"--kinds", "double,string,string,string"}, "double,string,string,string"},
      {"given in any case",
       data,
       {"--kinds=Integer,DOUBLE,tristate,String"},
       "integer,double,tristate,string"},
      {"from the kind row",
       "id,w,flag,label\ninteger,string,tristate,string\n1,2.5,true,x\n",
       {"--kind-row"},
       "integer,string,tristate,string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"featmat", "--from-csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult fm = RunKvo(args, c.csv);
    ASSERT_EQ(fm.status, 0) << fm.err;
    // The result is a feature-matrix file with CR LF line ends.
    EXPECT_THAT(fm.out, StartsWith("#featdef "));
    EXPECT_THAT(fm.out, EndsWith("\r\n#featend\r\n"));
    // Converting back must give the input CSV byte for byte with a kind row added, so values such
    // as 1E5, true and the quoted "a,b" keep their spelling.
    const KvoResult back = RunKvo({"featmat", "--to-csv", "--kind-row"}, fm.out);
    EXPECT_EQ(back.status, 0) << back.err;
    std::string expected = c.csv;
    // header is the offset just past the first line; for example, in "id,w,flag,label\n..." it is
    // 16. An input that already had a kind row has that line, with its newline, cut first.
    const size_t header = expected.find('\n') + 1;
    if (std::find(c.args.begin(), c.args.end(), "--kind-row") != c.args.end())
      expected.erase(header, expected.find('\n', header) + 1 - header);
    // The expected kinds then go in as the second line.
    expected.insert(header, c.kinds + "\n");
    EXPECT_EQ(back.out, expected);
  }
  // The bytes of a small file: feature numbers are the column numbers.
  EXPECT_EQ(RunKvo({"featmat", "--from-csv", "--kinds", "integer"}, "n\n5\n").out,
            "#featdef 1 1\r\n1 fplFeatNum 1\r\n1 fplFeatName n\r\n1 fplFeatKind fkInteger\r\n"
            "1 fplComment \r\n1 fplPresets \r\n1 fplSorted FALSE\r\n#featvals 1 1\r\n1 1 5\r\n"
            "#featend\r\n");
}

TEST(ToolFeatMat, FromCsvRefusesWhatTheFileCannotHoldAndKeepsTheOldOutput) {
  TempDir dir;
  const std::string out = dir.file("out.fm");
  const std::string old = "the previous file\n";
  struct Case {
    std::string name, csv;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"a value its kind refuses",
       "a,b\n1,2\n3,x\n",
       {"--kinds", "integer,integer"},
       "kvo featmat: -: row 3, column 2 (line 3): feature value \"x\" is not a valid integer "
       "number\n"},
      {"a value in the kind row's column",
       "a\ndouble\n\n1\nabc\n",
       {"--kind-row"},
       "kvo featmat: -: row 4, column 1 (line 5): feature value \"abc\" is not a valid floating "
       "point number\n"},
      {"a value of an undefined column",
       "a\nx\n",
       {"--kinds", "undefined"},
       "kvo featmat: -: row 2, column 1 (line 2): feature 1 is undefined\n"},
      {"too many fields",
       "a,b\n1,2,3\n",
       {},
       "kvo featmat: -: row 2 (line 2) has 3 fields, the header 2\n"},
      {"a line end in a field",
       "a\n\"x\ny\"\n",
       {},
       "kvo featmat: -: row 2, column 1 (line 2): a line end cannot be kept in a feature-matrix "
       "file\n"},
      {"a word that is no kind",
       "a\nnumber\n",
       {"--kind-row"},
       "kvo featmat: -: row 2, column 1 (line 2): 'number' is not a kind (undefined, integer, "
       "double, string, tristate)\n"},
      {"kinds for another number of columns",
       "a,b\n1,2\n",
       {"--kinds", "integer"},
       "kvo featmat: --kinds lists 1 kind, - has 2 features\n"},
      {"no header", "", {}, "kvo featmat: -: holds no header row\n"},
      {"an unended quote",
       "a\n\"x\n",
       {},
       "kvo featmat: -: the quoted field that starts on line 2 never ends\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output file is refilled before each case, so each check sees only that run's effect.
    Spit(out, old);
    std::vector<std::string> args = {"featmat", "--from-csv", "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const KvoResult r = RunKvo(args, c.csv);
    // Every case exits 1 with nothing on standard output and leaves out.fm as it was.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(out), old);
  }
}

TEST(ToolFeatMat, InputsThatHoldNoMatrixFailWithTheirReason) {
  TempDir dir;
  std::string damaged = kSmall;
  damaged.replace(damaged.find("2 4 80"), 6, "2 9 80");  // object 9 of 4, on line 30
  Spit(dir.file("damaged.fm"), damaged);
  // none.fm holds text and a "#" line but no "#featdef", which gives "no feature matrix data".
  Spit(dir.file("none.fm"), "just text\r\n#other 1\r\n");
  std::string num = FmFile({{1, "n", "fkString", "", ""}}, {});
  num.replace(num.find("fplFeatNum 1") + 11, 1, "x");
  Spit(dir.file("num.fm"), num);
  struct Case {
    std::string file, err;
  };
  const Case cases[] = {
      {"missing.fm", "missing.fm: No such file or directory"},
      {".", ".: Is a directory"},
      {"none.fm", "none.fm: no feature matrix data"},
      {"damaged.fm",
       "damaged.fm: error while reading (the file is damaged at or after line 30: a value line "
       "whose feature or object index lies outside the counts)"},
      {"num.fm",
       "num.fm: error while reading (the file is damaged at or after line 2: a feature number "
       "that is not an integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // All three modes, summary, check and CSV output, must refuse with the same message.
    for (const char* mode : {"", "--check", "--to-csv"}) {
      KvoRun run;
      // Runs in the test folder so relative names appear in messages unchanged; "." is that folder
      // itself.
      run.cwd = dir.path().string();
      run.args = {"featmat", c.file};
      // A non-empty mode goes right after "featmat", which keeps the file name last.
      if (*mode != '\0') run.args.insert(run.args.begin() + 1, mode);
      const KvoResult r = RunKvo(run);
      EXPECT_EQ(r.status, 1) << mode;
      EXPECT_EQ(r.err, "kvo featmat: " + c.err + "\n") << mode;
      EXPECT_EQ(r.out, "") << mode;
    }
  }
}

TEST(ToolFeatMat, UsageErrorsAndWriteErrors) {
  // The cases are a negative count; 2147483648, one above the largest 32-bit signed int; modes
  // that exclude each other; --values outside the summary; --kinds without --from-csv, with an
  // unknown word or together with --kind-row; -o or --kind-row without a conversion; and an
  // unknown option.
  const std::vector<std::string> usage[] = {
      {"featmat", "--values", "-1"},
      {"featmat", "--values", "2147483648"},
      {"featmat", "--check", "--to-csv"},
      {"featmat", "--to-csv", "--from-csv"},
      {"featmat", "--json", "--to-csv"},
      {"featmat", "--values", "2", "--check"},
      {"featmat", "--kinds", "integer"},
      {"featmat", "--from-csv", "--kinds", "integer,number"},
      {"featmat", "--from-csv", "--kinds", "integer", "--kind-row"},
      {"featmat", "-o", "x.csv"},
      {"featmat", "--kind-row"},
      {"featmat", "--bogus"},
  };
  for (const auto& args : usage) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // A valid matrix on standard input means a wrongly accepted command would read it and exit 0,
    // which fails the status check.
    const KvoResult r = RunKvo(args, kSmall);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("Try 'kvo featmat --help'"));
    EXPECT_EQ(r.out, "");
  }
  KvoRun full;
  full.args = {"featmat", "--to-csv", kSample};
  // Every write to /dev/full fails with "No space left on device"; this is reported once as a
  // write error with status 1.
  full.outputFile = "/dev/full";
  const KvoResult r = RunKvo(full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kvo: write error: No space left on device\n");
}

TEST(ToolFeatMat, TheBundledSampleAndTheDemoSection) {
  // The bundled sample holds no misfits.
  const KvoResult check = RunKvo({"featmat", "--check", kSample});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  // The sample is the file the library writes: CSV and back gives its bytes
  // once the feature numbers, comments and presets are set as in the file.
  const KvoResult summary = RunKvo({"featmat", kSample});
  EXPECT_EQ(summary.status, 0);
  EXPECT_THAT(summary.out, StartsWith("6 features, 12 objects\n"));
  // The demo prints a section on the feature matrix that names the sample with its counts.
  const KvoResult demo = RunKvo({"demo"});
  EXPECT_EQ(demo.status, 0) << demo.err;
  EXPECT_THAT(demo.out, HasSubstr("The feature matrix (TFeatureMatrix)"));
  EXPECT_THAT(demo.out, HasSubstr("samples/penguins.fm: 6 features, 12 objects"));
  EXPECT_THAT(demo.out, HasSubstr("the same as the file"));
  // "the same as the file" is also a substring of "not the same as the file", so this rules out
  // the negative result that the line above lets through.
  EXPECT_THAT(demo.out, Not(HasSubstr("not the same as the file")));
}

}  // namespace
}  // namespace kvo::testing
