// File associations from a private set of XDG folders, and the readers of
// the key files and glob files they come from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filesys/internal/desktop_keyfile.h"
#include "filesys/progassoc.h"
#include "support/env.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;

// The text mixes a key before any header, a comment, a CR LF header, a padded key and value,
// escapes, lines without '=' or without a key, a list value, an unclosed header and a repeated
// group name. The two "Desktop Entry" groups stay apart, with "Default Applications" between them
// at index 1.
TEST(KeyFile, GroupsEntriesEscapesAndLists) {
  const std::string text =
      "orphan=1\n"
      "# comment\n"
      "[Desktop Entry]\r\n"
      "  Name = My Editor  \n"
      "Exec=ed\\s--x %F \\\\ \\; \\q\\\n"
      "no equals sign\n"
      "=no key\n"
      "[Default Applications]\n"
      "text/plain=a.desktop; ;b.desktop;\n"
      "[broken\n"
      "[Desktop Entry]\n"
      "Name=second\n";
  const auto groups = internal::ParseKeyFile(text);
  // The key before the first header and "[broken" form no group, which leaves three.
  ASSERT_EQ(groups.size(), 3u);
  // FindGroup returns the first of the two groups with this name, which is why Name below reads
  // "My Editor" and not "second".
  const internal::KeyFileGroup* g = internal::FindGroup(groups, "Desktop Entry");
  ASSERT_NE(g, nullptr);
  // Only Name and Exec are kept: the line without '=' and the one with an empty key are dropped.
  ASSERT_EQ(g->entries.size(), 2u);
  // Spaces around both key and value are trimmed, and the header's CR did not keep the group from
  // being found.
  EXPECT_EQ(*g->Find("Name"), "My Editor");
  EXPECT_EQ(internal::UnescapeValue(*g->Find("Exec")), "ed --x %F \\ \\; \\q\\");
  // Items are split at ';'; the blank item and the empty one after the final ';' are dropped.
  EXPECT_EQ(internal::SplitList(*groups[1].Find("text/plain")),
            (std::vector<std::string>{"a.desktop", "b.desktop"}));
  // A header without its closing bracket opens no group.
  EXPECT_EQ(internal::FindGroup(groups, "broken"), nullptr);
}

TEST(KeyFile, PercentCodingAndTrashRecords) {
  struct Case {
    std::string path, encoded;
  };
  const Case cases[] = {{"/a b/c%d.txt", "/a%20b/c%25d.txt"},
                        {"/x=y\n\xC3\xBC~-._", "/x%3Dy%0A%C3%BC~-._"},
                        {"rel/dir", "rel/dir"}};
  // Each case checks both directions: '/', letters, digits and ~-._ pass through, while space,
  // '%', '=', a newline and each byte above 0x7F become upper-case %XX.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(internal::PercentEncodePath(c.path), c.encoded);
    EXPECT_EQ(internal::PercentDecode(c.encoded), c.path);
  }
  // An escape that is not two hex digits, or is cut off at the end, is copied unchanged.
  EXPECT_EQ(internal::PercentDecode("%zz%4"), "%zz%4");
  internal::TrashInfo info;
  // Path is percent-decoded, and DeletionDate is kept as text.
  EXPECT_TRUE(internal::ParseTrashInfo(
      "[Trash Info]\nPath=/a%20b\nDeletionDate=2024-05-01T13:45:00\n", info));
  EXPECT_EQ(info.path, "/a b");
  EXPECT_EQ(info.deletionDate, "2024-05-01T13:45:00");
  // These are rejected: no [Trash Info] header, an empty Path, the key in another group, and a
  // Path that decodes to a NUL byte.
  for (const char* bad : {"Path=/x\n", "[Trash Info]\nPath=\n", "[Other]\nPath=/x\n",
                          "[Trash Info]\nPath=/a%00b\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(internal::ParseTrashInfo(bad, info));
  }
}

TEST(Globs, WeightedAndPlainLines) {
  // In the weighted form a line is weight:type:pattern with optional comma-separated flags after
  // it, and "cs" among them makes the pattern case-sensitive. Only two lines survive: weight 101,
  // a non-numeric weight, an empty type, an empty pattern and a line with one colon are dropped.
  const auto g2 = internal::ParseGlobs(
      "# c\n50:text/plain:*.txt\n80:text/x-c:*.C:cs,other:extra\n101:too/heavy:*.h\n"
      "x:bad/weight:*.b\n50::*.e\n50:no/pattern:\n50:only-type\n",
      true);
  ASSERT_EQ(g2.size(), 2u);
  EXPECT_EQ(g2[0].weight, 50);
  EXPECT_EQ(g2[0].mimeType, "text/plain");
  EXPECT_EQ(g2[0].pattern, "*.txt");
  EXPECT_FALSE(g2[0].caseSensitive);
  EXPECT_EQ(g2[1].weight, 80);
  EXPECT_EQ(g2[1].pattern, "*.C");
  EXPECT_TRUE(g2[1].caseSensitive);
  // In the plain form a line is type:pattern with weight 50; the trailing CR is stripped and a
  // line without a colon is dropped.
  const auto g1 = internal::ParseGlobs("image/png:*.png\r\nbad\n", false);
  ASSERT_EQ(g1.size(), 1u);
  EXPECT_EQ(g1[0].weight, 50);
  EXPECT_EQ(g1[0].pattern, "*.png");

  struct Case {
    const char* pattern;
    bool cs;
    const char* ext;
    bool match;
  };
  // A pattern matches only when it is "*." followed by the extension, compared ignoring case
  // unless the entry is case-sensitive. A two-part extension such as tar.gz matches. Patterns
  // holding [ ] or ?, or not starting with "*.", never match, not even the text equal to their
  // tail.
  const Case cases[] = {{"*.txt", false, "TxT", true},
                        {"*.txt", false, "tx", false},
                        {"*.C", true, "C", true},
                        {"*.C", true, "c", false},
                        {"*.tar.gz", false, "tar.gz", true},
                        {"*.[ch]", false, "[ch]", false},
                        {"README*", false, "", false},
                        {"*.t?t", false, "t?t", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.ext);
    internal::GlobEntry e;
    e.pattern = c.pattern;
    e.caseSensitive = c.cs;
    EXPECT_EQ(internal::GlobMatchesExtension(e, c.ext), c.match);
  }
}

// Data home H, data folders D1 (plain globs only) and D2, config home C and
// config folder CD.
class ProgAssocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // For "TXT" both *.txt and *.TXT match and neither is case-sensitive, so weight 50 beats 40.
    // __NOGLOBS__ for image/x-old here cancels D2's *.old, which is why "old" finds no type.
    Put("H/mime/globs2",
        "# weight:type:pattern\n"
        "50:text/plain:*.txt\n"
        "40:text/x-old:*.TXT\n"
        "50:text/x-csrc:*.c\n"
        "50:text/x-c++src:*.C:cs\n"
        "50:image/x-old:__NOGLOBS__\n"
        "garbage line\n"
        "50:application/x-added:*.add\n"
        "50:application/x-removed:*.rem\n"
        "50:application/x-noapp:*.noapp\n");
    Put("H/applications/editor.desktop",
        "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\\s--new %F\n");
    // Hidden=true here hides this id, and with it D1's hidden.desktop of the same id.
    Put("H/applications/hidden.desktop", "[Desktop Entry]\nHidden=true\nExec=hidden\n");
    // Without Exec this entry is passed over as a default.
    Put("H/applications/noexec.desktop", "[Desktop Entry]\nName=No command\n");
    Put("D1/mime/globs", "application/x-foo:*.foo\n");
    // Found in a subfolder, its id joins folder and file name with '-': kde-okular.desktop.
    Put("D1/applications/kde/okular.desktop", "[Desktop Entry]\nName=Okular\nExec=okular %U\n");
    Put("D1/applications/hidden.desktop", "[Desktop Entry]\nExec=shadowed\n");
    Put("D1/applications/mimeapps.list",
        "[Added Associations]\napplication/x-added=kde-okular.desktop\n");
    Put("D2/mime/globs2", "90:text/markdown:*.md\n50:image/x-old:*.old\n");
    // text/plain lists an id that is not installed and one without Exec before editor.desktop, so
    // the first usable one is taken. Removing application/x-removed here cancels the addition in
    // CD.
    Put("C/mimeapps.list",
        "[Default Applications]\n"
        "text/plain=missing.desktop;noexec.desktop;editor.desktop\n"
        "application/x-foo=hidden.desktop\n"
        "text/x-csrc=editor.desktop\n"
        "[Removed Associations]\n"
        "application/x-removed=editor.desktop\n");
    // This list is read before mimeapps.list because XFCE, lower-cased, is among the current
    // desktops.
    Put("C/xfce-mimeapps.list", "[Default Applications]\ntext/x-csrc=kde-okular.desktop\n");
    // editor.desktop for application/x-foo is used once the hidden default is passed over. The id
    // holding "../" is skipped, so kde-okular.desktop is taken for text/markdown.
    Put("CD/mimeapps.list",
        "[Added Associations]\n"
        "application/x-removed=editor.desktop\n"
        "application/x-foo=editor.desktop\n"
        "text/markdown=../evil.desktop;kde-okular.desktop\n");
    env_.Set("HOME", tmp_.file("home"));
    env_.Set("XDG_DATA_HOME", tmp_.file("H"));
    // The list holds a relative entry and a trailing slash on D2; "md" is still found through D2.
    env_.Set("XDG_DATA_DIRS", "relative:" + tmp_.file("D1") + ":" + tmp_.file("D2") + "/");
    env_.Set("XDG_CONFIG_HOME", tmp_.file("C"));
    env_.Set("XDG_CONFIG_DIRS", tmp_.file("CD"));
    // Colon-separated; only XFCE has its own list here.
    env_.Set("XDG_CURRENT_DESKTOP", "X-Generic:XFCE");
  }
  // Creates missing parent folders first, so rel may name nested folders.
  void Put(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(tmp_.file(rel)).parent_path());
    testing::Spit(tmp_.file(rel), text);
  }

  // Declared before env_, so env_ is destroyed first and restores the variables before the folder
  // goes.
  testing::TempDir tmp_;
  testing::ScopedEnv env_;
};

TEST_F(ProgAssocTest, TypeThenDefaultThenAddedApplication) {
  struct Case {
    const char* ext;
    const char* type;
    const char* id;
    const char* file;  // relative to the test folder
    const char* exec;
  };
  const Case cases[] = {
      // The first installed default; a heavier pattern beats a lighter one.
      {"txt", "text/plain", "editor.desktop", "H/applications/editor.desktop", "editor --new %F"},
      {"TXT", "text/plain", "editor.desktop", "H/applications/editor.desktop", "editor --new %F"},
      {".txt", "text/plain", "editor.desktop", "H/applications/editor.desktop", "editor --new %F"},
      // The desktop's own list comes first; "-" finds the subfolder.
      {"c", "text/x-csrc", "kde-okular.desktop", "D1/applications/kde/okular.desktop", "okular %U"},
      // A case-sensitive pattern beats one that ignores case; no application.
      {"C", "text/x-c++src", "", "", ""},
      // A hidden default hides the same id further on; then the added one.
      {"foo", "application/x-foo", "editor.desktop", "H/applications/editor.desktop",
       "editor --new %F"},
      {"add", "application/x-added", "kde-okular.desktop", "D1/applications/kde/okular.desktop",
       "okular %U"},
      {"rem", "application/x-removed", "", "", ""},
      {"md", "text/markdown", "kde-okular.desktop", "D1/applications/kde/okular.desktop",
       "okular %U"},
      {"old", "", "", "", ""},
      {"noapp", "application/x-noapp", "", "", ""},
      {"unknown", "", "", "", ""},
      {"", "", "", "", ""},
      {"x/txt", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    // The lookup accepts an extension with or without a leading dot; "x/txt" and the empty
    // extension find no type.
    const TProgAssocInfo got = GetProgAssocInfo(FromUtf8(c.ext));
    EXPECT_EQ(ToUtf8(got.MimeType), c.type);
    EXPECT_EQ(ToUtf8(got.DesktopId), c.id);
    // DesktopFile is the full path under the temporary folder, or empty when no application is
    // found.
    EXPECT_EQ(ToUtf8(got.DesktopFile), *c.file ? tmp_.file(c.file) : "");
    EXPECT_EQ(ToUtf8(got.Exec), c.exec);
    // GetProgAssoc gives just the Exec of the same lookup.
    EXPECT_EQ(GetProgAssoc(FromUtf8(c.ext)), got.Exec);
  }
  // AppName comes from the entry's Name key.
  EXPECT_EQ(GetProgAssocInfo(u"txt").AppName, u"Editor");
}

TEST_F(ProgAssocTest, OtherDesktopsAndMissingFoldersChangeTheAnswer) {
  // Without XFCE among the desktops, the general list decides.
  env_.Set("XDG_CURRENT_DESKTOP", "GNOME");
  // No gnome list exists, so the general list's editor.desktop for text/x-csrc is taken.
  EXPECT_EQ(GetProgAssoc(u"c"), u"editor --new %F");
  // A weighted glob file in the data home hides nothing of D1's plain one,
  // but when the data folders are gone the type is gone with them.
  env_.Set("XDG_DATA_DIRS", tmp_.file("nowhere"));
  // D1 held the only *.foo pattern and the mimeapps.list adding application/x-added.
  EXPECT_EQ(GetProgAssocInfo(u"foo").MimeType, u"");
  EXPECT_EQ(GetProgAssoc(u"add"), u"");
}

}  // namespace
}  // namespace kvo
