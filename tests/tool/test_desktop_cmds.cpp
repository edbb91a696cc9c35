// kvo trash, kvo drives and kvo assoc, with the desktop folders (XDG_...)
// of each run pointing into the test's own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/tempdir.h"
#include "tool/run_kvo.h"

namespace kvo::testing {
namespace {

namespace fs = std::filesystem;

// Every run works in the test's folder, with HOME and the XDG data and config folders inside it
// and no current desktop set, so the trash and the associations are the test's own. LC_ALL=C keeps
// system error texts such as "No such file or directory" in their C locale form.
KvoResult RunIn(const TempDir& dir, std::vector<std::string> args) {
  KvoRun r;
  r.args = std::move(args);
  r.cwd = dir.path().string();
  r.env = {"HOME=" + dir.file("home"),
           "XDG_DATA_HOME=" + dir.file("data"),
           "XDG_DATA_DIRS=" + dir.file("sys"),
           "XDG_CONFIG_HOME=" + dir.file("config"),
           "XDG_CONFIG_DIRS=" + dir.file("sysconfig"),
           "XDG_CURRENT_DESKTOP=",
           "LC_ALL=C"};
  return RunKvo(r);
}

void Put(const TempDir& dir, const std::string& rel, const std::string& text) {
  // Parents are made first so that rel may name a file several folders deep, such as
  // data/applications/ed.desktop.
  fs::create_directories(fs::path(dir.file(rel)).parent_path());
  Spit(dir.file(rel), text);
}

TEST(ToolTrash, MovesFilesReportsFailuresAndLists) {
  TempDir dir;
  Put(dir, "a b.txt", "one");
  Put(dir, "c.txt", "two");
  fs::create_directories(dir.file("folder"));
  // One relative name containing a space, resolved against the run's folder, and one absolute
  // path; both land under data/Trash/files, the trash inside XDG_DATA_HOME.
  const KvoResult moved = RunIn(dir, {"trash", "a b.txt", dir.file("c.txt")});
  EXPECT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(moved.out, "");
  EXPECT_FALSE(fs::exists(dir.file("a b.txt")));
  EXPECT_EQ(Slurp(dir.file("data/Trash/files/a b.txt")), "one");
  EXPECT_EQ(Slurp(dir.file("data/Trash/files/c.txt")), "two");

  // Each operand fails on its own and gets its own line, in operand order, and status becomes 1;
  // "--" ends the options, so "-x" is taken as a file name and reported missing.
  const KvoResult failed = RunIn(dir, {"trash", "missing.txt", "folder", "-", "--", "-x"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "kvo trash: missing.txt: No such file or directory\n"
            "kvo trash: folder: Is a directory\n"
            "kvo trash: -: standard input cannot be moved to the trash\n"
            "kvo trash: -x: No such file or directory\n");
  // A refused folder stays where it was.
  EXPECT_TRUE(fs::is_directory(dir.file("folder")));

  const KvoResult list = RunIn(dir, {"trash", "--list"});
  EXPECT_EQ(list.status, 0) << list.err;
  for (const std::string name : {"a b.txt", "c.txt"}) {
    SCOPED_TRACE(name);
    // Each listed entry ends with two spaces and the original absolute path.
    const size_t at = list.out.find("  " + dir.file(name) + "\n");
    ASSERT_NE(at, std::string::npos) << list.out;
    // at is a size_t, so at - 19 below would wrap around if at were smaller.
    ASSERT_GE(at, 19u);
    // The text before the two spaces is checked only for a 'T' at offset 10 of its last 19
    // characters.
    EXPECT_EQ(list.out[at - 19 + 10], 'T');
  }
  // The JSON form is one array; the substrings pin the key order from path and deleted through
  // trash and name.
  const KvoResult json = RunIn(dir, {"trash", "--list", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_EQ(json.out.substr(json.out.size() - 2), "]\n");
  EXPECT_NE(json.out.find("{\"path\":\"" + dir.file("a b.txt") + "\",\"deleted\":\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"trash\":\"" + dir.file("data/Trash") + "\",\"name\":\"a b.txt\"}"),
            std::string::npos)
      << json.out;
}

TEST(ToolTrash, UsageErrors) {
  // The cases are no operand, and --list or --json given with an operand; each exits 2 with
  // nothing on standard output.
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"trash"}, {"trash", "--list", "x"}, {"trash", "--json", "x"}}) {
    SCOPED_TRACE(args.size());
    const KvoResult r = RunIn(dir, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // rfind from position 0 works as a prefix test.
    EXPECT_EQ(r.err.rfind("kvo trash: ", 0), 0u) << r.err;
  }
}

TEST(ToolDrives, TextAndJsonListTheSameDrivesRootFirst) {
  TempDir dir;
  const KvoResult text = RunIn(dir, {"drives"});
  ASSERT_EQ(text.status, 0) << text.err;
  std::vector<std::string> lines;
  // Splits standard output into lines; every line, the last one included, must end in a newline.
  for (size_t p = 0; p < text.out.size();) {
    const size_t nl = text.out.find('\n', p);
    ASSERT_NE(nl, std::string::npos);
    lines.push_back(text.out.substr(p, nl - p));
    p = nl + 1;
  }
  ASSERT_FALSE(lines.empty());
  // The first line is the root: it starts with the letter C: and ends with the mount point /.
  EXPECT_EQ(lines[0].rfind("C:\t", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "\t/");
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(lines[i][0], static_cast<char>('C' + i));
    size_t tabs = 0;
    for (const char c : lines[i]) tabs += c == '\t';
    // At least five tabs means at least six fields per line.
    EXPECT_GE(tabs, 5u);
  }
  const KvoResult json = RunIn(dir, {"drives", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // The JSON form is an array with one object per drive, and again the first is C: on /.
  EXPECT_EQ(json.out.rfind("[\n {\"letter\":\"C:\",\"mountPoint\":\"/\",\"fsType\":\"", 0), 0u)
      << json.out;
  EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
  // Objects are counted by their opening {"letter"; each search resumes one past the last hit, and
  // the total must equal the number of text lines.
  size_t objects = 0;
  for (size_t p = json.out.find("{\"letter\""); p != std::string::npos;
       p = json.out.find("{\"letter\"", p + 1))
    ++objects;
  EXPECT_EQ(objects, lines.size());
  EXPECT_EQ(RunIn(dir, {"drives", "extra"}).status, 2);
}

TEST(ToolAssoc, TypeApplicationAndCommand) {
  TempDir dir;
  // The glob file maps *.txt and *.none to types, but only text/plain gets a default application
  // below.
  Put(dir, "data/mime/globs2", "50:text/plain:*.txt\n50:application/x-none:*.none\n");
  // The name holds double quotes, and Exec uses \s, which the expected command shows as a plain
  // space.
  Put(dir, "data/applications/ed.desktop", "[Desktop Entry]\nName=Ed \"Lite\"\nExec=ed\\s-q %f\n");
  Put(dir, "config/mimeapps.list", "[Default Applications]\ntext/plain=ed.desktop\n");
  const std::string desktop = dir.file("data/applications/ed.desktop");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // "TXT" shows the extension matches in any case. "none" has a type but no application, so status
  // 1 comes with the type still printed. "zzz" has no type, yet the JSON form still prints every
  // key, empty.
  const Case cases[] = {
      {{"assoc", "TXT"},
       0,
       "type: text/plain\napplication: Ed \"Lite\" (" + desktop + ")\ncommand: ed -q %f\n",
       ""},
      {{"assoc", "--json", "txt"},
       0,
       "{\"extension\":\"txt\",\"mimeType\":\"text/plain\",\"desktopId\":\"ed.desktop\","
       "\"desktopFile\":\"" +
           desktop + "\",\"name\":\"Ed \\\"Lite\\\"\",\"command\":\"ed -q %f\"}\n",
       ""},
      {{"assoc", "none"},
       1,
       "type: application/x-none\n",
       "kvo assoc: no application is set for application/x-none\n"},
      {{"assoc", "--json", "zzz"},
       1,
       "{\"extension\":\"zzz\",\"mimeType\":\"\",\"desktopId\":\"\",\"desktopFile\":\"\","
       "\"name\":\"\",\"command\":\"\"}\n",
       "kvo assoc: no file type is known for the extension \"zzz\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const KvoResult r = RunIn(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // No extension, or two of them, gives status 2.
  EXPECT_EQ(RunIn(dir, {"assoc"}).status, 2);
  EXPECT_EQ(RunIn(dir, {"assoc", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace kvo::testing
