// What the folder walks of the file-system module share: a folder's
// entries read whole before the walk goes below them, and the test for a
// symbolic link that a walk must not follow.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/strings.h"

namespace kvo::internal {

// One entry of a listing: its own name and its fa... attributes.
struct ListedEntry {
  String Name;
  int32_t Attr;
};

// The entries of a search of Path (folder part + mask) with the attribute
// filter Attr, without "." and "..", in the search's order. The search is
// read completely and closed, so that a walk below the entries holds no
// folder open (deep trees would run out of descriptors). A folder that
// cannot be read gives no entries.
std::vector<ListedEntry> ListEntries(const String& Path, int32_t Attr);

// Whether Name is a symbolic link itself (the link is not followed); false
// when there is no such entry.
bool IsSymLink(const String& Name);

}  // namespace kvo::internal
