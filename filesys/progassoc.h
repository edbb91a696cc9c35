// File associations: the program the desktop opens files of an extension
// with, from the freedesktop.org shared-mime-info glob files, the MIME
// Applications lists (mimeapps.list) and Desktop Entry files.
#pragma once

#include "platform/export.h"
#include "platform/strings.h"

namespace kvo {

// What GetProgAssocInfo found: the MIME type ("text/plain"), the desktop
// file id ("org.gnome.gedit.desktop"), the full name of that .desktop file,
// the application's Name and its Exec command line. Every field empty when
// nothing was found; MimeType alone set when the type has no usable
// application.
struct KVO_API TProgAssocInfo {
  String MimeType;
  String DesktopId;
  String DesktopFile;
  String AppName;
  String Exec;
};

// GetProgAssocInfo
//
// Finds the application for files named "*.<Ext>":
// 1. The MIME type: the glob files mime/globs2 (lines
//    "weight:type:pattern[:flags]") of $XDG_DATA_HOME (default
//    ~/.local/share) and each folder of $XDG_DATA_DIRS (default
//    /usr/local/share:/usr/share), in that order; a folder without globs2
//    is read from mime/globs ("type:pattern", weight 50). Only patterns
//    "*.<ext>" count, compared without regard to ASCII letter case unless
//    the line has the flag "cs". The highest weight wins; at equal weight
//    a case-sensitive pattern beats one that ignores case (so "*.C" with
//    "cs" wins over "*.c" for "C"), then the first line read wins. A type listed with the pattern
//    "__NOGLOBS__" in a folder ignores that type's patterns from the folders after it.
// 2. The application: the lists "$desktop-mimeapps.list" (for each name of
//    $XDG_CURRENT_DESKTOP, lower-cased) and "mimeapps.list" in
//    $XDG_CONFIG_HOME (default ~/.config), each folder of $XDG_CONFIG_DIRS
//    (default /etc/xdg), $XDG_DATA_HOME/applications and each
//    $XDG_DATA_DIRS/applications, in that order. First every list's
//    [Default Applications] entry for the type is tried, then every list's
//    [Added Associations] entry, skipping ids that the same list or one
//    before it names in [Removed Associations]. The first id whose
//    desktop file is installed wins.
// 3. The desktop file of an id: applications/<id> under $XDG_DATA_HOME,
//    then each $XDG_DATA_DIRS folder, where each "-" of the id may also
//    stand for a subfolder ("kde-okular.desktop" is also
//    applications/kde/okular.desktop). The first file found is the one; it
//    counts as installed when its [Desktop Entry] group has a non-empty
//    Exec and is not Hidden=true.
// Decisions: Ext is given without its dot (one leading dot is ignored);
// Exec is returned with the key-file escapes (\s, \n, \t, \r, \\) decoded
// but otherwise as written, with its field codes (%f, %U, ...) kept, since
// the caller puts the file name in their place. Relative XDG folders are
// ignored. Types only declared by a desktop file's MimeType key, without
// an entry in any list, are not consulted. Missing or malformed files
// never fail: the result is simply empty.
KVO_API TProgAssocInfo GetProgAssocInfo(const String& Ext);

// GetProgAssoc
//
// The command line that opens files of the extension (the Exec of
// GetProgAssocInfo), or an empty string.
KVO_API String GetProgAssoc(const String& Ext);

}  // namespace kvo
