// The feature matrix text file: the bytes written, what the reader accepts,
// damaged files, saving without loss, and random round trips.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dstruct/featmatrix.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"
#include "tests/support/files.h"
#include "tests/support/fsizelimit.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

using testing::Slurp;
using testing::Spit;

// Each test gets its own temporary folder, so file names can repeat across tests.
class FeatMatFile : public ::testing::Test {
 protected:
  // Turns a file name in the folder into the String path that Load and Save take.
  String File(const std::string& name) const { return FromUtf8(dir.file(name)); }
  testing::TempDir dir;
};

// Every property the file keeps, every value and the counts.
void ExpectSameMatrix(const TFeatureMatrix& a, const TFeatureMatrix& b) {
  ASSERT_EQ(a.NFeatures(), b.NFeatures());
  ASSERT_EQ(a.NObjects(), b.NObjects());
  for (int32_t f = 1; f <= a.NFeatures(); ++f) {
    SCOPED_TRACE(f);
    const TFeatMatProps& p = *a.GetFeatProps(f);
    const TFeatMatProps& q = *b.GetFeatProps(f);
    EXPECT_EQ(p.FeatNum(), q.FeatNum());
    EXPECT_EQ(p.FeatName(), q.FeatName());
    EXPECT_EQ(p.FeatKind(), q.FeatKind());
    EXPECT_EQ(p.Comment(), q.Comment());
    EXPECT_EQ(p.PresetValues(), q.PresetValues());
    EXPECT_EQ(p.Sorted(), q.Sorted());
    // Values of undefined features are not compared, because reading them throws.
    if (p.FeatKind() == fkUndefined) continue;
    for (int32_t o = 1; o <= a.NObjects(); ++o)
      EXPECT_EQ(a.GetFeatValStr(f, o), b.GetFeatValStr(f, o)) << f << "," << o;
  }
}

// The two-feature, three-object matrix whose file is spelt out below.
void MakeExample(TFeatureMatrix& m) {
  ASSERT_TRUE(m.Resize(2, 3));
  TFeatMatProps& w = *m.GetFeatProps(1);
  w.SetFeatNum(7);
  w.SetFeatName(u"Weight");
  w.SetFeatKind(fkDouble);
  w.SetComment(u"in kg");
  TFeatMatProps& h = *m.GetFeatProps(2);
  // An empty name is written as an empty text but reads back as "undefined".
  h.SetFeatName(u"");
  h.SetFeatKind(fkString);
  h.SetPresetValues(u"short;tall man");
  h.SetSorted(true);
  // Only the address is used, to show that GUIElem is not written to the file.
  int marker;
  h.SetGUIElem(&marker);  // never saved
  m.SetFeatValDouble(1, 1, 72.5);
  // An integer in a double feature is stored as the text "80", which is what the file then holds.
  m.SetFeatValint(1, 2, 80);
  m.SetFeatValStr(2, 2, u"tall man");
  m.SetFeatValStr(1, 3, u"-1E-7");
  m.SetFeatValStr(2, 3, u"Gr\u00FC\u00DFe");
}

// The file starts with a header giving the feature count and 1, then six property lines per
// feature in a fixed order. Next comes a header with both counts, then one "feature object text"
// line per non-empty cell, object by object; cell (2, 1) is empty and has no line. The file ends
// with #featend, and every line ends in CR LF. Text outside ASCII is written as UTF-8.
const char* const kExampleFile =
    "#featdef 2 1\r\n"
    "1 fplFeatNum 7\r\n"
    "1 fplFeatName Weight\r\n"
    "1 fplFeatKind fkDouble\r\n"
    "1 fplComment in kg\r\n"
    "1 fplPresets \r\n"
    "1 fplSorted FALSE\r\n"
    "2 fplFeatNum 0\r\n"
    "2 fplFeatName \r\n"
    "2 fplFeatKind fkString\r\n"
    "2 fplComment \r\n"
    "2 fplPresets short;tall man\r\n"
    "2 fplSorted TRUE\r\n"
    "#featvals 2 3\r\n"
    "1 1 72.5\r\n"
    "1 2 80\r\n"
    "2 2 tall man\r\n"
    "1 3 -1E-7\r\n"
    "2 3 Gr\xC3\xBC\xC3\x9F"
    "e\r\n"
    "#featend\r\n";

TEST_F(FeatMatFile, WritesTheExampleByteForByte) {
  TFeatureMatrix m;
  MakeExample(m);
  m.Save(File("ex.fm"));
  EXPECT_EQ(Slurp(dir.file("ex.fm")), kExampleFile);

  TFeatureMatrix back;
  int changes = 0;
  back.SetOnChange([&](TObject*) { ++changes; });
  EXPECT_EQ(back.Load(File("ex.fm")), 0);
  EXPECT_EQ(changes, 2);  // the Clear at the start and the end of the load
  m.GetFeatProps(2)->SetFeatName(u"undefined");  // an empty name reads back so
  ExpectSameMatrix(m, back);
  // A cell that has no line in the file reads back empty.
  EXPECT_EQ(back.GetFeatValStr(2, 1), u"");
  EXPECT_EQ(back.GetFeatProps(2)->GUIElem(), nullptr);
  EXPECT_EQ(back.GetFeatValDouble(1, 1), 72.5);
}

TEST_F(FeatMatFile, WritesTheHeadersOfAMatrixWithoutFeatures) {
  TFeatureMatrix m;
  m.SetNObjs(4);
  m.Save(File("e.fm"));
  // With no features the counts stay in the headers, so the object count of 4 survives the round
  // trip.
  EXPECT_EQ(Slurp(dir.file("e.fm")), "#featdef 0 1\r\n#featvals 0 4\r\n#featend\r\n");
  TFeatureMatrix back;
  EXPECT_EQ(back.Load(File("e.fm")), 0);
  EXPECT_EQ(back.NFeatures(), 0);
  EXPECT_EQ(back.NObjects(), 4);
}

TEST_F(FeatMatFile, LineBreaksInsideTextsAreWrittenAsBlanks) {
  TFeatureMatrix m;
  ASSERT_TRUE(m.Resize(1, 1));
  m.SetFeatType(1, 1, fkString);
  m.GetFeatProps(1)->SetComment(u"a\r\nb");
  m.SetFeatValStr(1, 1, u"x\ry\n#featend");
  m.Save(File("b.fm"));
  const std::string bytes = Slurp(dir.file("b.fm"));
  // CR and LF each become one blank: "a\r\nb" is written as "a  b".
  EXPECT_NE(bytes.find("1 fplComment a  b\r\n"), std::string::npos);
  // The #featend inside the value cannot end the file early, because it follows the "1 1 " of a
  // value line.
  EXPECT_NE(bytes.find("1 1 x y #featend\r\n#featend\r\n"), std::string::npos);
  TFeatureMatrix back;
  ASSERT_EQ(back.Load(File("b.fm")), 0);
  // The blanks stay after loading, so a line break does not survive a round trip.
  EXPECT_EQ(back.GetFeatValStr(1, 1), u"x y #featend");
}

// What the reader makes of hand-written and damaged files. Each file is
// loaded into a matrix that held a feature and three objects before.
TEST_F(FeatMatFile, ReaderCases) {
  // def1 is a complete one-feature definition. substr(28) drops its header line (13 characters)
  // and the fplFeatNum line (15 characters). size() - 17 drops its last line, "1 fplSorted
  // true\n".
  const std::string def1 =
      "#featdef 1 1\n1 fplFeatNum 5\n1 fplFeatName a\n1 fplFeatKind fkString\n"
      "1 fplComment\n1 fplPresets\n1 fplSorted true\n";
  // The cases show the definition section is read as six lines per declared feature, each naming
  // its feature by index, with unknown keys allowed; five lines fail. A failed load can leave
  // partial sizes: 1, 0 means the definitions were kept and the values section failed.
  struct Case {
    const char* what;
    std::string file;
    // 0 means loaded. -2 means no header was found. -3 means damaged content. A matrix reset to 0,
    // 0 shows that Load cleared it before failing.
    int32_t result;  // of Load
    int32_t nf, no;
    std::string cell11;  // the value of feature 1, object 1 when there is one
  } cases[] = {
      {"the plain form", def1 + "#featvals 1 2\n1 1 x\n#featend\n", 0, 1, 2, "x"},
      {"lines before the first header, upper-case keywords and keys",
       "junk\n\n# comment line\n#FEATDEF 1 1\n1 FPLFEATKIND FKINTEGER\n1 x\n1\n\n1 y\n1 z\n1 "
       "w\n#FeatVals 1 1\n1 1 42\n",
       0, 1, 1, "42"},
      {"no line end after the last value", def1 + "#featvals 1 1\r\n1 1   two  words  ", 0, 1, 1,
       "two  words"},
      {"a value line without text stores an empty value", def1 + "#featvals 1 1\n1 1\n", 0, 1, 1,
       ""},
      {"an empty line ends the load", def1 + "#featvals 1 2\n1 1 a\n\n1 2 b\n", 0, 1, 2, "a"},
      {"the featvals header needs both counts", def1 + "#featvals 1\n", -3, 1, 0, ""},
      {"a featdef header without a blank is no header", "#featdef\n#featvals 0 1\n", -3, 0, 0, ""},
      {"no header at all", "1 1 x\nfeatdef 1 1\n", -2, 0, 0, ""},
      {"another version is skipped", "#featdef 1 2\n1 fplFeatNum 0\n", 0, 0, 0, ""},
      {"another version, then values without a definition", "#featdef 1 2\n#featvals 1 1\n1 1 x\n",
       -3, 0, 0, ""},
      {"an fplFeatNum that is no number", "#featdef 1 1\n1 fplFeatNum x\n" + def1.substr(28), -3, 0,
       0, ""},
      {"an fplFeatNum beyond 32 bits", "#featdef 1 1\n1 fplFeatNum 2147483648\n" + def1.substr(28),
       -3, 0, 0, ""},
      {"a feature count of 2^31 - 1 in a tiny file", "#featdef 2147483647 1\n1 fplFeatNum 0\n", -3,
       0, 0, ""},
      {"a negative feature count", "#featdef -1 1\n#featvals -1 0\n", -3, 0, 0, ""},
      {"a short definition section", def1.substr(0, def1.size() - 17) + "#featvals 1 1\n1 1 x\n",
       -3, 0, 0, ""},
      {"a property line without its index", def1.substr(0, def1.size() - 17) + "fplSorted x\n", -3,
       0, 0, ""},
      {"a property of a feature outside", def1 + "#featdef 1 1\n2 fplFeatNum 0\n", -3, 0, 0, ""},
      {"values before any definition", "#featvals 1 1\n1 1 x\n", -3, 0, 0, ""},
      {"counts that disagree", def1 + "#featvals 2 1\n1 1 x\n", -3, 1, 0, ""},
      {"a negative object count", def1 + "#featvals 1 -1\n", -3, 1, 0, ""},
      {"a table beyond the file limit", def1 + "#featvals 1 16777217\n", -3, 1, 0, ""},
      {"a value of an object outside", def1 + "#featvals 1 2\n1 1 x\n1 3 y\n1 2 z\n", -3, 1, 2,
       "x"},
      {"a value of a feature outside", def1 + "#featvals 1 2\n1 1 x\n0 1 y\n", -3, 1, 2, "x"},
      {"a value line without the object", def1 + "#featvals 1 2\n1 1 x\n1\n", -3, 1, 2, "x"},
      {"an unknown kind keeps values as text",
       "#featdef 1 1\n1 fplFeatKind fkComplex\n1 a\n1 b\n1 c\n1 d\n1 e\n#featvals 1 1\n1 1 "
       "3+4i\n",
       0, 1, 1, "3+4i"},
      {"only the first value section is read",
       def1 + "#featvals 1 1\n1 1 x\n#featdef 2 1\n#featvals 2 1\n", 0, 1, 1, "x"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.what);
    Spit(dir.file("r.fm"), tc.file);
    TFeatureMatrix m;
    ASSERT_TRUE(m.Resize(1, 3));
    EXPECT_EQ(m.Load(File("r.fm")), tc.result);
    ASSERT_EQ(m.NFeatures(), tc.nf);
    ASSERT_EQ(m.NObjects(), tc.no);
    if (tc.nf >= 1 && tc.no >= 1) {
      EXPECT_EQ(ToUtf8(m.GetFeatValStr(1, 1)), tc.cell11);
    }
  }
}

// The peak resident memory of this process in KiB (VmHWM), -1 if unknown.
long PeakKiB() {
  // VmHWM is the peak resident set. std::stol skips the blanks after the colon and stops at " kB".
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A header that claims millions of features before a few lines costs the
// reader only those lines: measured as the growth of the peak memory in a
// child process, whose peak is reset first. Making the features first
// would take hundreds of megabytes for the 2^22 claim.
TEST_F(FeatMatFile, AHugeFeatureCountCostsOnlyTheLinesThatAreThere) {
  for (const char* count : {"4194304", "2147483647"}) {
    SCOPED_TRACE(count);
    Spit(dir.file("huge.fm"), std::string("#featdef ") + count +
                                  " 1\r\n1 fplFeatNum 1\r\n2 fplFeatName b\r\n#featvals 1 1\r\n");
    const String name = File("huge.fm");
    // The load runs in a child process so that its peak reflects this load alone; the child ends
    // with _exit.
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 3;  // the peak cannot be reset here
      // Writing 5 to clear_refs resets the peak resident set on Linux. Where that fails, the child
      // reports 3 and the test is skipped.
      if (std::ofstream("/proc/self/clear_refs") << "5") {
        const long before = PeakKiB();
        TFeatureMatrix m;
        const int32_t r = m.Load(name);
        const long grown = PeakKiB() - before;
        // Exit 4 means the load did not fail with -3. Exit 5 means the peak grew by more than 64
        // MiB (64 * 1024 KiB), far less than building 2^22 features first would take.
        code = before < 0 ? 3 : r != -3 ? 4 : grown > 64 * 1024 ? 5 : 0;
      }
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the peak memory cannot be measured here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "4: wrong result, 5: too much memory";
  }
}

TEST_F(FeatMatFile, ReaderDetails) {
  // Properties: any order, the last line wins, leading blanks of a text
  // stay, kind names and the flag compare without case or outer blanks.
  Spit(dir.file("p.fm"),
       "#featdef 2 1\r\n"
       "2 fplSorted  TRUE \r\n"
       "2 fplFeatKind  fktristate\r\n"
       "1 fplFeatName   spaced name  \r\n"
       "1 fplFeatNum -12\r\n"
       "1 fplGUIElem 1234\r\n"
       "1 fplUnknown x\r\n"
       "1 fplComment first\r\n"
       "1 fplComment second\r\n"
       "2 fplFeatName\r\n"
       "2 fplComment \r\n"
       "2 fplPresets a  b\r\n"
       "1 fplFeatKind fkInteger\r\n"
       "#featvals 2 2\r\n"
       "2 2 TRUE\r\n"
       "1 2 -7\r\n");
  TFeatureMatrix m;
  ASSERT_EQ(m.Load(File("p.fm")), 0);
  const TFeatMatProps& a = *m.GetFeatProps(1);
  const TFeatMatProps& b = *m.GetFeatProps(2);
  EXPECT_EQ(a.FeatNum(), -12);
  EXPECT_EQ(a.FeatName(), u"  spaced name");
  EXPECT_EQ(a.FeatKind(), fkInteger);
  EXPECT_EQ(a.Comment(), u"second");
  // Feature 1 has no fplSorted line, so it keeps the default false; the fplGUIElem line is
  // ignored.
  EXPECT_FALSE(a.Sorted());
  EXPECT_EQ(a.GUIElem(), nullptr);
  // A name line without text reads as "undefined", as an empty name does.
  EXPECT_EQ(b.FeatName(), u"undefined");
  EXPECT_EQ(b.FeatKind(), fkTriState);
  EXPECT_EQ(b.Comment(), u"");
  EXPECT_EQ(b.PresetValues(), u"a  b");
  EXPECT_TRUE(b.Sorted());
  EXPECT_EQ(m.GetFeatValInt(1, 2), -7);
  EXPECT_EQ(m.GetFeatValTriState(2, 2), tsTrue);
  EXPECT_EQ(m.GetFeatValStr(1, 1), u"");
}

TEST_F(FeatMatFile, LoadByName) {
  TFeatureMatrix m;
  ASSERT_TRUE(m.Resize(1, 1));
  int changes = 0;
  m.SetOnChange([&](TObject*) { ++changes; });
  // A missing file leaves the matrix alone.
  EXPECT_EQ(m.Load(File("missing.fm")), -1);
  EXPECT_EQ(m.Load(File("missing/x.fm")), -1);
  EXPECT_EQ(m.NFeatures(), 1);
  EXPECT_EQ(changes, 0);
  // A folder exists but is no file to read.
  try {
    // A folder raises EInOutError with EISDIR, and the matrix keeps its feature.
    m.Load(FromUtf8(dir.path().string()));
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), EISDIR);
  }
  EXPECT_EQ(m.NFeatures(), 1);
}

TEST_F(FeatMatFile, LoadFromAnOpenFileAndItsResults) {
  // From an open file the results are one lower than from Load. No header gives -1 here and -2
  // there; values before any definition give -2 here and -3 there.
  struct Case {
    const char* file;
    int32_t result;
  } cases[] = {
      {kExampleFile, 0},
      {"nothing here\n", -1},
      {"#featvals 2 3\n", -2},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.file);
    Spit(dir.file("o.fm"), tc.file);
    TTextFile f(File("o.fm"));
    // LoadFromOpenFile reads from where the file stands, so the caller opens it with Reset and
    // closes it afterwards.
    f.Reset();
    TFeatureMatrix m;
    EXPECT_EQ(m.LoadFromOpenFile(f), tc.result);
    f.Close();
  }
}

TEST_F(FeatMatFile, AFailedSaveKeepsTheOldFile) {
  const std::string target = dir.file("keep.fm");
  Spit(target, "old content\n");
  TFeatureMatrix m;
  ASSERT_TRUE(m.Resize(1, 2000));
  m.SetFeatType(1, 1, fkString);
  // 2000 cells of 37 characters make a file far larger than 4096 bytes.
  ASSERT_TRUE(m.Fill(1, u"a value long enough to pass the limit"));
  EXPECT_EQ(testing::TextSaveHitsTheLimit(4096, [&] { m.Save(FromUtf8(target)); }), 0);
  EXPECT_EQ(Slurp(target), "old content\n");
  // The failed save left no extra file behind, only the untouched original.
  EXPECT_EQ(testing::FolderListing(dir.path()), std::vector<std::string>{"keep.fm"});
  EXPECT_THROW(m.Save(File("missing/x.fm")), EInOutError);
  EXPECT_EQ(testing::FolderListing(dir.path()), std::vector<std::string>{"keep.fm"});
  // The save that can succeed replaces the file.
  m.Save(FromUtf8(target));
  TFeatureMatrix back;
  ASSERT_EQ(back.Load(FromUtf8(target)), 0);
  ExpectSameMatrix(m, back);
}

// Random texts without outer blanks or line breaks: blanks inside, letters
// beyond ASCII and beyond U+FFFF, and characters the file uses ("#", digits).
String RandomText(std::mt19937& rng, bool mayBeEmpty) {
  // The pieces include "#", digits and a property key, the kinds of text that could be confused
  // with file syntax.
  static const char16_t* const pieces[] = {u"a",          u"Z",  u"7",         u"#",
                                           u"-",          u".",  u"\u00E9",    u"\u20AC",
                                           u"\U0001F600", u"\t", u"fplFeatNum"};
  // Gives 0..5 pieces, or 1..6 when the text may not be empty.
  const size_t n = rng() % 6 + (mayBeEmpty ? 0 : 1);
  String s;
  for (size_t i = 0; i < n; ++i) {
    // Runs of 1 to 3 blanks are added only before a piece other than the first, so a text never
    // starts or ends with a blank, which the reader would drop.
    if (i > 0 && rng() % 3 == 0) s += String(rng() % 3 + 1, u' ');
    s += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
  }
  return s;
}

// A random value that the kind accepts, empty now and then.
String RandomValue(std::mt19937& rng, TFeatKind kind) {
  // About one value in five is empty; empty cells are not written and must read back empty.
  if (rng() % 5 == 0) return String();
  switch (kind) {
    case fkInteger:
      // The range runs from about -1.76e13 up to 2^32, so values are negative and beyond 32 bits.
      return IntToStr(static_cast<int64_t>(rng()) - static_cast<int64_t>(rng()) * 4096);
    case fkDouble: {
      const double mant = static_cast<double>(rng()) / 4294967296.0 - 0.5;
      // A mantissa in [-0.5, 0.5) scaled by 2^-100 up to 2^99, written as its shortest text.
      return FloatToStrShortest(std::ldexp(mant, static_cast<int>(rng() % 200) - 100));
    }
    case fkTriState: return rng() % 2 ? u"true" : u"FALSE";
    default: return RandomText(rng, false);
  }
}

TEST_F(FeatMatFile, RandomMatricesRoundTrip) {
  std::mt19937 rng(4711);
  for (int run = 0; run < 25; ++run) {
    SCOPED_TRACE(run);
    TFeatureMatrix m;
    const auto nf = static_cast<int32_t>(rng() % 7);
    const auto no = static_cast<int32_t>(rng() % 12);
    ASSERT_TRUE(m.Resize(nf, no));
    for (int32_t f = 1; f <= nf; ++f) {
      TFeatMatProps& p = *m.GetFeatProps(f);
      p.SetFeatKind(static_cast<TFeatKind>(rng() % 5));
      p.SetFeatNum(static_cast<int32_t>(rng()));
      const String name = RandomText(rng, true);
      // An empty name would read back as "undefined", so the matrix gets that name from the start.
      p.SetFeatName(name.empty() ? u"undefined" : name);
      p.SetComment(RandomText(rng, true));
      p.SetPresetValues(RandomText(rng, true));
      p.SetSorted(rng() % 2 == 0);
      // Undefined features get no values, because writing to them throws.
      if (p.FeatKind() == fkUndefined) continue;
      for (int32_t o = 1; o <= no; ++o) m.SetFeatValStr(f, o, RandomValue(rng, p.FeatKind()));
    }
    m.Save(File("rt.fm"));
    TFeatureMatrix back;
    ASSERT_EQ(back.Load(File("rt.fm")), 0);
    ExpectSameMatrix(m, back);
    // Written again, the file is the same.
    back.Save(File("rt2.fm"));
    // Saving the loaded copy must produce the same bytes, so the writer depends only on the data
    // the file keeps.
    EXPECT_EQ(Slurp(dir.file("rt.fm")), Slurp(dir.file("rt2.fm")));
  }
}

}  // namespace
}  // namespace kvo
