/*
 * Finds the application that opens files of an extension, following the freedesktop.org rules.
 * Folders gathers the data folders and the mimeapps.list folders once. MimeTypeOf picks the MIME
 * type from the glob files of the data folders. GetProgAssocInfo then reads every list and tries
 * the ids it names, first under Default Applications and then under Added Associations. Installed
 * finds each id's desktop file through FindDesktopFile and fills the application fields of the
 * result, but only for an id that passes its checks.
 */
#include "filesys/progassoc.h"

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "filesys/internal/desktop_files.h"
#include "filesys/internal/desktop_keyfile.h"

namespace kvo {
namespace {

using internal::FindGroup;
using internal::KeyFileGroup;

// Two search orders; each vector is read from front to back, and an earlier folder wins.
struct XdgFolders {
  std::vector<std::string> data;  // $XDG_DATA_HOME first, then $XDG_DATA_DIRS
  std::vector<std::string> lists;  // the folders of mimeapps.list files, in order
};

// An empty result from XdgDir is left out rather than turned into a root-relative path.
XdgFolders Folders() {
  XdgFolders f;
  const std::string dataHome = internal::XdgDir(u"XDG_DATA_HOME", "/.local/share");
  if (!dataHome.empty()) f.data.push_back(dataHome);
  for (std::string& d : internal::XdgDirs(u"XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    f.data.push_back(std::move(d));
  const std::string configHome = internal::XdgDir(u"XDG_CONFIG_HOME", "/.config");
  if (!configHome.empty()) f.lists.push_back(configHome);
  for (std::string& d : internal::XdgDirs(u"XDG_CONFIG_DIRS", "/etc/xdg"))
    f.lists.push_back(std::move(d));
  // The applications folders of the data folders come after every config folder, so a user's or
  // the system's config lists take precedence over lists shipped with data.
  for (const std::string& d : f.data) f.lists.push_back(d + "/applications");
  return f;
}

// Every matching glob is compared by rank (weight * 2, plus 1 when case-sensitive). For example,
// weight 50 ignoring case gives 100, weight 50 with "cs" gives 101, and weight 60 ignoring case
// gives 120 and beats both. Because "<=" skips equal ranks, the earliest line of a rank wins.
std::string MimeTypeOf(const std::vector<std::string>& dataDirs, const std::string& ext) {
  std::string best;
  int bestRank = -1;
  std::set<std::string> noGlobs;  // types whose patterns later folders may not give
  for (const std::string& dir : dataDirs) {
    std::string text;
    bool weighted = true;
    // A folder's globs2 is preferred; only when it cannot be read does the unweighted globs file
    // stand in.
    if (!internal::ReadWholeFile(dir + "/mime/globs2", text)) {
      weighted = false;
      if (!internal::ReadWholeFile(dir + "/mime/globs", text)) continue;
    }
    const auto globs = internal::ParseGlobs(text, weighted);
    for (const internal::GlobEntry& g : globs) {
      // Rank: the weight, then a case-sensitive match above one that
      // ignores case; the first line of a rank wins.
      const int rank = g.weight * 2 + (g.caseSensitive ? 1 : 0);
      if (noGlobs.count(g.mimeType) || rank <= bestRank) continue;
      if (internal::GlobMatchesExtension(g, ext)) {
        best = g.mimeType;
        bestRank = rank;
      }
    }
    // The folder's __NOGLOBS__ markers are collected after its own lines have been matched, so
    // they only silence the folders after it.
    for (const internal::GlobEntry& g : globs)
      if (g.pattern == "__NOGLOBS__") noGlobs.insert(g.mimeType);
  }
  return best;
}

bool IsRegular(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file of a desktop id below one applications folder: the id itself,
// or with a "-" read as a subfolder where such a subfolder exists.
std::string FindDesktopFile(const std::string& dir, const std::string& rest) {
  // For example, "kde-okular.desktop" first tries dir/kde-okular.desktop, then recurses into
  // dir/kde with "okular.desktop" when that folder exists. A leading "-" is skipped because it
  // would name an empty subfolder.
  if (IsRegular(dir + "/" + rest)) return dir + "/" + rest;
  for (size_t i = rest.find('-'); i != std::string::npos; i = rest.find('-', i + 1)) {
    if (i == 0) continue;
    const std::string sub = dir + "/" + rest.substr(0, i);
    if (!IsFolder(sub)) continue;
    std::string found = FindDesktopFile(sub, rest.substr(i + 1));
    if (!found.empty()) return found;
  }
  return {};
}

// Fills the application fields of `out` when the desktop id is installed.
bool Installed(const std::vector<std::string>& dataDirs, const std::string& id,
               TProgAssocInfo& out) {
  // The id must end in ".desktop" with at least one character before it, have no "/" and not start
  // with ".", so the lookup stays inside the applications folders.
  if (id.size() <= 8 || id.compare(id.size() - 8, 8, ".desktop") != 0 ||
      id.find('/') != std::string::npos || id.front() == '.')
    return false;
  for (const std::string& dir : dataDirs) {
    const std::string file = FindDesktopFile(dir + "/applications", id);
    if (file.empty()) continue;
    // The first file of an id is the one, even when it is hidden or broken.
    std::string text;
    // Returning instead of continuing means a later folder's file of the same id never replaces an
    // unreadable or unusable first one.
    if (!internal::ReadWholeFile(file, text)) return false;
    const auto groups = internal::ParseKeyFile(text);
    const KeyFileGroup* g = FindGroup(groups, "Desktop Entry");
    if (!g) return false;
    const std::string* hidden = g->Find("Hidden");
    const std::string* exec = g->Find("Exec");
    if ((hidden && *hidden == "true") || !exec || exec->empty()) return false;
    const std::string* name = g->Find("Name");
    // The fields of out are written only once every check has passed, so ids that failed before
    // leave nothing behind.
    out.DesktopId = FromUtf8(id);
    out.DesktopFile = FromUtf8(file);
    out.AppName = name ? FromUtf8(internal::UnescapeValue(*name)) : String();
    out.Exec = FromUtf8(internal::UnescapeValue(*exec));
    return true;
  }
  return false;
}

// The ids a list gives for the type in every group of that name.
std::vector<std::string> IdsIn(const std::vector<KeyFileGroup>& groups, const char* group,
                               const std::string& type) {
  std::vector<std::string> ids;
  for (const KeyFileGroup& g : groups) {
    if (g.name != group) continue;
    for (const auto& [k, v] : g.entries)
      if (k == type)
        for (std::string& id : internal::SplitList(v)) ids.push_back(std::move(id));
  }
  return ids;
}

}  // namespace

TProgAssocInfo GetProgAssocInfo(const String& Ext) {
  TProgAssocInfo out;
  std::string ext = ToUtf8(Ext);
  // One leading dot is dropped. An empty extension or one holding "/" gives an empty result.
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (ext.empty() || ext.find('/') != std::string::npos) return out;
  const XdgFolders f = Folders();
  const std::string type = MimeTypeOf(f.data, ext);
  if (type.empty()) return out;
  out.MimeType = FromUtf8(type);

  std::vector<std::string> desktops;
  const std::string current = internal::EnvUtf8(u"XDG_CURRENT_DESKTOP");
  size_t p = 0;
  // Splits XDG_CURRENT_DESKTOP at ":" and lower-cases it, so "GNOME:Unity" gives "gnome" and
  // "unity". Empty names and names holding "/" are dropped.
  while (p < current.size()) {
    size_t q = current.find(':', p);
    if (q == std::string::npos) q = current.size();
    std::string d = current.substr(p, q - p);
    for (char& c : d) c = internal::AsciiLowerByte(c);
    if (!d.empty() && d.find('/') == std::string::npos) desktops.push_back(std::move(d));
    p = q + 1;
  }
  std::vector<std::vector<KeyFileGroup>> lists;
  for (const std::string& dir : f.lists) {
    std::vector<std::string> names;
    // In each folder, the desktop-specific lists come before the plain mimeapps.list.
    for (const std::string& d : desktops) names.push_back(d + "-mimeapps.list");
    names.push_back("mimeapps.list");
    for (const std::string& n : names) {
      std::string text;
      if (internal::ReadWholeFile(dir + "/" + n, text))
        lists.push_back(internal::ParseKeyFile(text));
    }
  }
  // Every list's defaults are tried before any list's added associations.
  for (const auto& groups : lists)
    for (const std::string& id : IdsIn(groups, "Default Applications", type))
      if (Installed(f.data, id, out)) return out;
  // The removed set grows list by list, and a list's removals are added before its own added ids
  // are tried, so a removal applies to its own list and to every later one.
  std::set<std::string> removed;
  for (const auto& groups : lists) {
    for (std::string& id : IdsIn(groups, "Removed Associations", type))
      removed.insert(std::move(id));
    for (const std::string& id : IdsIn(groups, "Added Associations", type))
      if (!removed.count(id) && Installed(f.data, id, out)) return out;
  }
  // Here MimeType may be set while the application fields stay empty.
  return out;
}

String GetProgAssoc(const String& Ext) { return GetProgAssocInfo(Ext).Exec; }

}  // namespace kvo
