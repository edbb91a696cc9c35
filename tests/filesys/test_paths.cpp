/*
 * Tests the path helpers, first as pure string functions and then on disk. Table cases and
 * CheckAll cover extension and folder stripping, name checks, drive numbers and AbridgeFilePath.
 * AbridgeFilePath is also compared against a stepwise reference model on random inputs. The
 * on-disk tests build trees in a fresh TempDir and check two things. DOSToWinPath must rebuild a
 * path in the letter case found on disk. SetAllFilenameCase must rename matching entries, never
 * follow links, and stop with an EInOutError when a rename fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "filesys/paths.h"
#include "platform/exceptions.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;
using kvo::testing::CheckAll;
using namespace std::string_literals;
using kvo::testing::Slurp;
using kvo::testing::Spit;
using kvo::testing::TempDir;

String U(const std::string& s) { return FromUtf8(s); }

TEST(Paths, StringFunctions) {
  // The name is 302 characters long and the expected result has 47, so 255 characters go, the dot
  // among them.
  const String longExt = u"a." + String(300, u'x');
  // Backslash, slash and a drive colon all end the folder part, so a dot before them is never
  // taken as an extension. In ReplaceInvalidFileNameChars, "." and ".." become replacement
  // characters while "..." and the double quote stay.
  CheckAll({
      {"StripExtension dotted folder", StripExtension(u"C:\\my.dir\\file"), u"C:\\my.dir\\file"},
      {"StripExtension last dot", StripExtension(u"C:\\dir\\a.tar.gz"), u"C:\\dir\\a.tar"},
      {"StripExtension slash folder", StripExtension(u"/my.dir/file"), u"/my.dir/file"},
      {"StripExtension after drive", StripExtension(u"c:a.b"), u"c:a"},
      {"StripExtension dot file", StripExtension(u"/home/.profile"), u"/home/"},
      {"StripExtension final dot", StripExtension(u"a."), u"a"},
      {"StripExtension removes 255", StripExtension(longExt), u"a" + String(46, u'x')},
      {"StripPath backslash", StripPath(u"C:\\dir\\a.txt"), u"a.txt"},
      {"StripPath mixed", StripPath(u"C:\\dir/sub/a.txt"), u"a.txt"},
      {"StripPath drive", StripPath(u"c:a.txt"), u"a.txt"},
      {"StripPath folder", StripPath(u"/usr/"), u""},
      {"InsertBeforeFileExt first dot", InsertBeforeFileExt(u"_1", u"C:\\dir\\a.tar.gz"),
       u"C:\\dir\\a_1.tar.gz"},
      {"InsertBeforeFileExt no dot", InsertBeforeFileExt(u"_1", u"readme"), u"readme_1"},
      {"InsertBeforeFileExt dotted folder", InsertBeforeFileExt(u"_1", u"/a.b/c"), u"/a.b/c_1"},
      {"InsertBeforeFileExt folder only", InsertBeforeFileExt(u"_1", u"/a.b/"), u"/a.b/_1"},
      {"EnsureDefaultFileExt plain", EnsureDefaultFileExt(u"data", u"txt"), u"data.txt"},
      {"EnsureDefaultFileExt dotted", EnsureDefaultFileExt(u"data", u".txt"), u"data.txt"},
      {"EnsureDefaultFileExt has one", EnsureDefaultFileExt(u"data.csv", u"txt"), u"data.csv"},
      {"EnsureDefaultFileExt empty ext", EnsureDefaultFileExt(u"data", u""), u"data"},
      {"EnsureDefaultFileExt final dot", EnsureDefaultFileExt(u"data.", u"txt"), u"data."},
      {"EnsureDefaultFileExt dotted folder", EnsureDefaultFileExt(u"/a.b/data", u"txt"),
       u"/a.b/data.txt"},
      {"ParentDir trailing", ParentDir(u"C:\\a\\b\\"), u"C:\\a\\"},
      {"ParentDir plain", ParentDir(u"C:\\a\\b"), u"C:\\a\\"},
      {"ParentDir none", ParentDir(u"abc"), u""},
      {"ParentDir slash", ParentDir(u"/usr/lib/"), u"/usr/"},
      {"ParentDir mixed", ParentDir(u"C:\\a/b"), u"C:\\a/"},
      {"ParentDir root child", ParentDir(u"/usr"), u"/"},
      {"ParentDir root", ParentDir(u"/"), u""},
      {"ParentDir drive root", ParentDir(u"C:\\"), u""},
      {"ParentDir empty", ParentDir(u""), u""},
      {"ReplaceInvalid", ReplaceInvalidFileNameChars(u"a:b/c", u'_'), u"a_b_c"},
      {"ReplaceInvalid all eight", ReplaceInvalidFileNameChars(u"*/:<>?\\|\"", u'-'),
       u"--------\""},
      {"ReplaceInvalid dot dot", ReplaceInvalidFileNameChars(u"..", u'_'), u"__"},
      {"ReplaceInvalid dot", ReplaceInvalidFileNameChars(u".", u'_'), u"_"},
      {"ReplaceInvalid three dots", ReplaceInvalidFileNameChars(u"...", u'_'), u"..."},
  });
}

TEST(Paths, PredicatesAndDriveNumbers) {
  struct Case {
    const char16_t* path;
    bool root, valid, fn83, dos83;
    int32_t drive;
  };
  // "C" gives drive 2 and "d" gives 3, and -1 means no drive. With surrounding spaces a path still
  // counts as root but loses its drive. For IsDOS83Path, a folder name of 8 characters passes and
  // one of 9 fails. An extension of 9 characters ("HTMLHTMLX") passes and one of 10 fails.
  const Case cases[] = {
      // path                        root   valid  fn83   dos83  drive
      {u" C:\\ ", true, false, false, false, -1},
      {u"C:\\", true, false, true, true, 2},
      {u"d:/", true, false, false, false, 3},
      {u"/", true, false, false, false, -1},
      {u"  /  ", true, false, false, false, -1},
      {u"C:", false, false, true, true, 2},
      {u"C:\\x", false, false, true, true, 2},
      {u"d:\\x", false, false, true, true, 3},
      {u"1:\\", true, false, true, true, 0},
      {u"\\\\server\\share", false, false, true, true, -1},
      {u"x", false, true, true, true, -1},
      {u"", false, true, true, true, -1},
      {u"/usr/lib", false, false, false, false, -1},
      {u"a\"b", false, true, false, false, -1},
      {u"a?b", false, false, false, false, -1},
      {u".", false, false, true, true, -1},
      {u"..", false, false, true, true, -1},
      {u"C:\\PROGRA~1\\FILE.TXT", false, false, true, true, 2},
      {u"C:\\PROGRA~1\\FILE.HTML", false, false, true, true, 2},
      {u"C:\\PROGRA~1\\FILE.HTMLHTML", false, false, true, true, 2},
      {u"C:\\PROGRA~1\\FILE.HTMLHTMLX", false, false, true, true, 2},
      {u"C:\\PROGRA~1\\FILE.HTMLHTMLXY", false, false, true, false, 2},
      {u"C:\\LONGFILENAME\\X", false, false, true, false, 2},
      {u"C:\\ABCDEFGH\\X", false, false, true, true, 2},
      {u"C:\\ABCDEFGHI\\X", false, false, true, false, 2},
      {u"ABCDEFGH.I.J", false, true, true, true, -1},
      {u"ABCDEFGHI.J", false, true, true, false, -1},
      {u"LONGNAME.X\\Y", false, false, true, false, -1},
      {u"C:\\My File.txt", false, false, false, false, 2},
      {u"a+b", false, true, false, false, -1},
      {u"\u00e4", false, true, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    EXPECT_EQ(IsRootDir(c.path), c.root);
    EXPECT_EQ(IsValidFileName(c.path), c.valid);
    EXPECT_EQ(IsFN83CompliantPath(c.path), c.fn83);
    EXPECT_EQ(IsDOS83Path(c.path), c.dos83);
    EXPECT_EQ(ExtractDrive(c.path), c.drive);
  }
}

TEST(Paths, FN83CharacterSetIsExactlyTheListedOne) {
  const String allowed =
      u"!#$%&'()-.0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ\\^_`abcdefghijklmnopqrstuvwxyz{}~";
  // Checks every code below 0x180, covering ASCII, Latin-1 and Latin Extended-A, so letters such
  // as "ä" must be rejected.
  for (int c = 0; c < 0x180; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(IsFN83CompliantPath(String(1, static_cast<Char>(c))),
              allowed.find(static_cast<Char>(c)) != String::npos);
  }
}

TEST(Paths, AbridgeFilePath) {
  const String pf = u"C:\\Program Files\\App\\data\\file.txt";
  struct Case {
    String name;
    int32_t max;
    String expected;
  };
  // pf is 34 characters long. With max 25, "Program Files" becomes "..", giving 23 characters,
  // below 25, so shortening stops. With max 10, every folder name is replaced and the file name is
  // kept. A length equal to the max still shortens, so 35 is the first max that keeps pf whole.
  const Case cases[] = {
      {pf, 25, u"C:\\..\\App\\data\\file.txt"},
      {pf, 10, u"C:\\..\\..\\..\\file.txt"},
      {pf, 34, u"C:\\..\\App\\data\\file.txt"},  // a length equal to the maximum shortens
      {pf, 35, pf},
      {pf, -5, u"C:\\..\\..\\..\\file.txt"},
      {u"file.txt", 0, u"file.txt"},
      {u"file.txt", 3, u"file.txt"},
      {u"/usr/share/doc/x", 10, u"/../../../x"},
      {u"/usr/share/doc/x", 16, u"/../share/doc/x"},
      {u"a/b\\c/d", 0, u"a/b\\c/d"},  // "\" present: "/" is no separator then
      {u"a\\b\\", 0, u"a\\..\\"},  // a final separator: its name part is empty
      {u"a\\\\b", 0, u"a\\..\\b"},  // an empty folder name grows to ".."
      {u"\\\\\\", 0, u"\\..\\..\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + " max " + std::to_string(c.max));
    EXPECT_EQ(AbridgeFilePath(c.name, c.max), c.expected);
  }
}

// The replacement loop, one name at a time as the rule states it.
String AbridgeModel(String s, int32_t max) {
  // A single backslash anywhere makes it the only separator; otherwise "/" is used.
  const Char sep = s.find(u'\\') != String::npos ? u'\\' : u'/';
  size_t p = s.find(sep);
  // Without a separator there are no folder names to shorten.
  if (p == String::npos) return s;
  // The comparison is signed, so a negative max always holds and every folder name is replaced.
  while (static_cast<int64_t>(s.size()) >= max) {
    const size_t q = s.find(sep, p + 1);
    // The name after the final separator is never replaced.
    if (q == String::npos) break;
    // Replaces the name between p and the next separator with "..", even when that name is empty.
    s.replace(p + 1, q - p - 1, u"..");
    // Moves p to the separator right after the new "..", ready for the next name. For "a\b\c" with
    // p=1, "b" becomes ".." and p becomes 4.
    p += 3;
  }
  return s;
}

TEST(Paths, AbridgeFilePathAgreesWithTheStepwiseRule) {
  // A fixed seed keeps failures reproducible. Five of the eight alphabet characters are
  // separators, so mixed separators and empty names are common. Lengths run from 0 to 23 and max
  // from -3 to 26.
  std::mt19937 rng(20240611);
  const String alphabet = u"ab.\\/\\//";
  for (int round = 0; round < 3000; ++round) {
    String s(rng() % 24, u'a');
    for (Char& c : s) c = alphabet[rng() % alphabet.size()];
    const int32_t max = static_cast<int32_t>(rng() % 30) - 3;
    SCOPED_TRACE(ToUtf8(s) + " max " + std::to_string(max));
    ASSERT_EQ(AbridgeFilePath(s, max), AbridgeModel(s, max));
  }
}

// ------------------------------------------------------------ on disk

void Touch(const fs::path& p, const std::string& content = "x") { Spit(p.string(), content); }

// Collects the sorted relative names of everything under root. Link entries are listed, but
// recursion into them is turned off, so a link such as "Self" cannot loop.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    names.push_back(it->path().lexically_relative(root).string());
    if (it->is_symlink()) it.disable_recursion_pending();
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Paths, DOSToWinPathSpellsThePathAsOnDisk) {
  TempDir dir;
  const String base = U(dir.path().string());
  // The three "abc" variants created below can only coexist on a case-sensitive file system.
  fs::create_directories(dir.path() / "Data" / "Sub.Dir");
  Touch(dir.path() / "Data" / "Report.TXT");
  Touch(dir.path() / "Data" / "Sub.Dir" / "x");
  for (const char* n : {"abc", "Abc", "ABC"}) Touch(dir.path() / "Data" / n);
  fs::create_symlink("nowhere", dir.path() / "Data" / "Dangling");
  struct Case {
    String in, out;
  };
  // "." and ".." are resolved and doubled slashes collapse before names are matched.
  const Case cases[] = {
      {base + u"/data/report.txt", base + u"/Data/Report.TXT"},
      {base + u"/DATA/REPORT.TXT", base + u"/Data/Report.TXT"},
      {base + u"/Data/Report.TXT", base + u"/Data/Report.TXT"},
      {base + u"/data/sub.dir/X", base + u"/Data/Sub.Dir/x"},
      {base + u"/data/sub.dir/", base + u"/Data/Sub.Dir/"},  // a final "/" stays
      {base + u"/data/./sub.dir/../REPORT.txt", base + u"/Data/Report.TXT"},
      {base + u"//data//report.txt", base + u"/Data/Report.TXT"},
      // Several names differ only in case: the exact one, else the first in
      // byte order.
      {base + u"/data/abc", base + u"/Data/abc"},
      {base + u"/data/Abc", base + u"/Data/Abc"},
      {base + u"/data/aBC", base + u"/Data/ABC"},
      {base + u"/data/dangling", base + u"/Data/Dangling"},
      // A missing component: what was resolved, then the rest as given.
      {base + u"/data/missing/REPORT.TXT", base + u"/Data/missing/REPORT.TXT"},
      {base + u"/data/report.txt/more", base + u"/Data/Report.TXT/more"},
      {base + u"/nothing", base + u"/nothing"},
      {base + u"/data/rep*", base + u"/Data/rep*"},  // a wildcard is a plain character
      {base + u"/data/repo\0rt.txt"s, base + u"/Data/repo\0rt.txt"s},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.in));
    EXPECT_EQ(DOSToWinPath(c.in), c.out);
  }
}

TEST(Paths, DOSToWinPathOfARelativePathIsAbsolute) {
  const String p = DOSToWinPath(u"no-such-entry-here/Sub");
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), u'/');
  // 23 is the length of "/no-such-entry-here/Sub", so the relative path must end the absolute
  // result unchanged.
  EXPECT_EQ(p.substr(p.size() - 23), u"/no-such-entry-here/Sub");
}

TEST(Paths, SetAllFilenameCaseRenamesTheTree) {
  // Each direction runs in its own TempDir.
  for (bool upper : {true, false}) {
    SCOPED_TRACE(upper ? "upper" : "lower");
    TempDir dir;
    // The listed folder's own name has mixed case and must keep it.
    const fs::path top = dir.path() / "MixedTop";
    fs::create_directories(top / "SubA" / "Deeper");
    fs::create_directories(top / ".HiddenDir");
    Touch(top / "File.Txt", "one");
    Touch(top / "noext", "two");
    Touch(top / "SubA" / "Inner.Dat", "three");
    Touch(top / "SubA" / "Deeper" / "Leaf.x", "four");
    Touch(top / ".HiddenDir" / "Keep.Me", "five");
    Touch(top / "\xc3\x84rger.Txt", "six");  // a non-ASCII letter keeps its case
    // "*.*" matches even "noext". The hidden folder is renamed, but its contents keep their case.
    // The folder named in the mask keeps "MixedTop", and the non-ASCII first letter stays as
    // written.
    SetAllFilenameCase(U(top.string()) + u"/*.*", upper);
    const std::vector<std::string> want =
        upper
            ? std::vector<std::string>{".HIDDENDIR",
                                       ".HIDDENDIR/Keep.Me",  // hidden: not entered
                                       "FILE.TXT",
                                       "NOEXT",
                                       "SUBA",
                                       "SUBA/DEEPER",
                                       "SUBA/DEEPER/LEAF.X",
                                       "SUBA/INNER.DAT",
                                       "\xc3\x84RGER.TXT"}
            : std::vector<std::string>{
                  ".hiddendir",  ".hiddendir/Keep.Me", "file.txt",       "noext",           "suba",
                  "suba/deeper", "suba/deeper/leaf.x", "suba/inner.dat", "\xc3\x84rger.txt"};
    EXPECT_EQ(Tree(top), want);
    EXPECT_TRUE(fs::is_directory(dir.path() / "MixedTop"));
    EXPECT_EQ(Slurp((top / (upper ? "SUBA/DEEPER/LEAF.X" : "suba/deeper/leaf.x")).string()),
              "four");
  }
}

TEST(Paths, SetAllFilenameCaseVisitsOnlyMatchingFolders) {
  TempDir dir;
  // "*.TXT" matches regardless of case. The matching folder Logs.Txt is renamed and entered, and
  // inside it only Day.Txt matches. Other does not match and is not entered, so Deep.Txt keeps its
  // case.
  fs::create_directories(dir.path() / "Logs.Txt");  // a folder that matches
  fs::create_directories(dir.path() / "Other");
  Touch(dir.path() / "Logs.Txt" / "Day.Txt");
  Touch(dir.path() / "Logs.Txt" / "Day.Log");
  Touch(dir.path() / "Other" / "Deep.Txt");
  Touch(dir.path() / "Top.TXT");
  Touch(dir.path() / "Top.Log");
  SetAllFilenameCase(U(dir.path().string()) + u"/*.TXT", false);
  EXPECT_EQ(Tree(dir.path()),
            (std::vector<std::string>{"Other", "Other/Deep.Txt", "Top.Log", "logs.txt",
                                      "logs.txt/Day.Log", "logs.txt/day.txt", "top.txt"}));
}

TEST(Paths, SetAllFilenameCaseNeverFollowsALink) {
  TempDir dir;
  fs::create_directories(dir.path() / "Tree");
  fs::create_directories(dir.path() / "Outside");
  Touch(dir.path() / "Outside" / "Keep.Txt");
  // One link leads outside the tree and one back into it. Both are renamed as entries, but neither
  // is entered.
  fs::create_directory_symlink("../Outside", dir.path() / "Tree" / "Link");
  fs::create_directory_symlink(".", dir.path() / "Tree" / "Self");
  SetAllFilenameCase(U((dir.path() / "Tree").string()) + u"/*", false);
  EXPECT_EQ(Tree(dir.path() / "Tree"), (std::vector<std::string>{"link", "self"}));
  EXPECT_TRUE(fs::exists(dir.path() / "Outside" / "Keep.Txt"));
}

TEST(Paths, SetAllFilenameCaseNeverLosesAFileOfTheSameName) {
  TempDir dir;
  Touch(dir.path() / "Apple", "apple");
  Touch(dir.path() / "B", "upper");
  Touch(dir.path() / "b", "lower");
  Touch(dir.path() / "c.TXT", "c");
  // In byte order "Apple" is renamed, then "B" onto the existing "b" must
  // fail; "c.TXT" after it is left alone.
  try {
    SetAllFilenameCase(U(dir.path().string()) + u"/*", false);
    ADD_FAILURE() << "no error raised";
  } catch (const EInOutError& e) {
    // The error carries EEXIST and a message quoting the source and target of the failed rename.
    // Afterwards both files keep their content, Apple was already renamed, and c.TXT is untouched.
    EXPECT_EQ(e.ErrorCode(), EEXIST);
    EXPECT_NE(e.Message().find(u"/B\" to \"b\""), String::npos) << e.what();
  }
  EXPECT_EQ(Slurp(dir.file("B")), "upper");
  EXPECT_EQ(Slurp(dir.file("b")), "lower");
  EXPECT_EQ(Slurp(dir.file("apple")), "apple");
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"B", "apple", "b", "c.TXT"}));
}

TEST(Paths, SetAllFilenameCaseInAReadOnlyFolderRaises) {
  TempDir dir;
  const fs::path ro = dir.path() / "ro";
  fs::create_directories(ro);
  Touch(ro / "File.txt");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(ro.c_str(), 0555);
  // Returns 0 for EACCES, 3 for another I/O error and 4 when nothing was raised. These values also
  // serve as the child's exit codes.
  const auto run = [&]() -> int {
    try {
      SetAllFilenameCase(U(ro.string()) + u"/*.*", true);
    } catch (const EInOutError& e) {
      return e.ErrorCode() == EACCES ? 0 : 3;
    }
    return 4;
  };
  int code;
  if (::geteuid() == 0) {
    // The superuser ignores permission bits: the renaming runs in a child
    // that has given up its privileges for those of "nobody".
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group is dropped first, because after setuid the process can no longer change its
      // group. Exit code 90 marks a failed drop.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
      ::_exit(run());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal maps to 100 plus the signal number, so it cannot pass as 0.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  } else {
    code = run();
  }
  ::chmod(ro.c_str(), 0755);
  EXPECT_EQ(code, 0);
  // File.txt must keep its name, since the rename was refused.
  EXPECT_EQ(Tree(ro), std::vector<std::string>{"File.txt"});
}

}  // namespace
}  // namespace kvo
