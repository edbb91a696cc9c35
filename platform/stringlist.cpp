/*
 * Implements a list of strings that can be kept sorted, compared case-sensitively or with
 * ASCII-only case folding, with a duplicate policy for sorted lists and a change notification.
 * Every method that changes the list calls Changed. Changed runs the OnChange handler at once or,
 * while BeginUpdate nesting is open, only marks a pending change that EndUpdate sends once when
 * the nesting closes. Bulk operations wrap their work in UpdateScope so the handler runs at most
 * once for each of them. Sorted insertion goes through AddNoNotify, which places strings with the
 * binary search of Find.
 */
#include "platform/stringlist.h"

#include <algorithm>
#include <string>

#include "platform/ascii.h"
#include "platform/savefile.h"
#include "platform/textfile.h"

namespace kvo {

namespace {

// Sends the deferred notification at the end of a bulk operation, also when
// it ends by an exception.
class UpdateScope {
 public:
  // Opening the update in the constructor and closing it in the destructor pairs every BeginUpdate
  // with an EndUpdate on every exit path.
  explicit UpdateScope(TStringList& l) : FList(l) { FList.BeginUpdate(); }
  ~UpdateScope() {
    try {
      FList.EndUpdate();
    } catch (...) {
      // An exception of the handler while another one unwinds is dropped.
    }
  }
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

 private:
  TStringList& FList;
};

}  // namespace

// Results are folded to -1, 0 or 1. Without case sensitivity, only ASCII letters are lowered,
// character by character. An equal prefix makes the shorter string sort first, so "ab" against
// "ABC" gives -1.
int TStringList::CompareStrings(const String& A, const String& B) const {
  if (FCaseSensitive) {
    const int r = A.compare(B);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const Char a = AsciiToLower(A[i]), b = AsciiToLower(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : (A.size() == B.size() ? 0 : 1);
}

// Limit is exclusive. Insert passes Count() + 1 so that the index just past the last string is
// accepted, which appends.
void TStringList::CheckIndex(int32_t Index, int32_t Limit) const {
  if (Index < 0 || Index >= Limit)
    throw EStringListError(u"List index out of bounds (" + FromUtf8(std::to_string(Index)) + u")");
}

void TStringList::Changed() {
  if (FUpdateCount > 0) {
    FPendingChange = true;
    return;
  }
  if (FOnChange) FOnChange(this);
}

// A call with no update open is ignored, so unbalanced calls cannot drive the count below zero.
// The pending flag is cleared before Changed, and with the count at zero Changed calls the handler
// directly.
void TStringList::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FPendingChange) {
    FPendingChange = false;
    Changed();
  }
}

const String& TStringList::Strings(int32_t Index) const {
  CheckIndex(Index, Count());
  return FList[static_cast<size_t>(Index)];
}

void TStringList::SetStrings(int32_t Index, const String& S) {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
  CheckIndex(Index, Count());
  FList[static_cast<size_t>(Index)] = S;
  Changed();
}

// Index is set even when S is absent, to the position where S would be inserted. For the list
// "a","c" and S "b", Index becomes 1 and the result is false. Among equal strings, the first one
// is found. The list must be ordered by CompareStrings.
bool TStringList::Find(const String& S, int32_t& Index) const {
  // Lower bound: the first string not below S.
  size_t lo = 0, hi = FList.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[mid], S) < 0) lo = mid + 1;
    else hi = mid;
  }
  Index = static_cast<int32_t>(lo);
  return lo < FList.size() && CompareStrings(FList[lo], S) == 0;
}

int32_t TStringList::AddNoNotify(const String& S) {
  if (!FSorted) {
    FList.push_back(S);
    return Count() - 1;
  }
  int32_t at = 0;
  // dupIgnore returns -1 - at, which is negative for every at >= 0; Add decodes it back to the
  // index of the existing string. With duplicates accepted, the scan moves past all equal strings,
  // so the new one goes after them.
  if (Find(S, at)) {
    if (FDuplicates == dupIgnore) return -1 - at;  // encoded: nothing added
    if (FDuplicates == dupError) throw EStringListError(u"String list does not allow duplicates");
    while (at < Count() && CompareStrings(FList[static_cast<size_t>(at)], S) == 0) ++at;
  }
  FList.insert(FList.begin() + at, S);
  return at;
}

// An ignored duplicate returns the existing string's index and sends no change.
int32_t TStringList::Add(const String& S) {
  const int32_t at = AddNoNotify(S);
  if (at < 0) return -1 - at;
  Changed();
  return at;
}

void TStringList::AddStrings(const TStringList& Source) {
  if (Source.FList.empty()) return;
  const std::vector<String> copy = Source.FList;  // Source may be this list
  UpdateScope scope(*this);
  // Only strings actually added call Changed, and the open scope turns all of those calls into one
  // notification.
  for (const String& s : copy)
    if (AddNoNotify(s) >= 0) Changed();
}

void TStringList::Insert(int32_t Index, const String& S) {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
  CheckIndex(Index, Count() + 1);
  FList.insert(FList.begin() + Index, S);
  Changed();
}

// Deleting is allowed on a sorted list because removing a string keeps the order.
void TStringList::Delete(int32_t Index) {
  CheckIndex(Index, Count());
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  FList.clear();
  Changed();
}

// With duplicates in a sorted list, this returns the first equal string.
int32_t TStringList::IndexOf(const String& S) const {
  if (FSorted) {
    int32_t at = 0;
    return Find(S, at) ? at : -1;
  }
  for (size_t i = 0; i < FList.size(); ++i)
    if (CompareStrings(FList[i], S) == 0) return static_cast<int32_t>(i);
  return -1;
}

// stable_sort keeps equal strings in their existing order. A change is sent even when the order
// stays the same.
void TStringList::Sort() {
  std::stable_sort(FList.begin(), FList.end(),
                   [this](const String& a, const String& b) { return CompareStrings(a, b) < 0; });
  Changed();
}

// Turning sorting off keeps the current order and sends no change.
void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) Sort();
}

// A sorted list is re-sorted because strings that differ only in case may now order differently.
void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

// Every string, the last included, is followed by FLineBreak. An empty list gives an empty text.
String TStringList::Text() const {
  String out;
  size_t total = 0;
  for (const String& s : FList) total += s.size() + FLineBreak.size();
  out.reserve(total);
  for (const String& s : FList) {
    out += s;
    out += FLineBreak;
  }
  return out;
}

// Lines end at CR, LF or CRLF, and a final break adds no empty line. For example, "a\r\n\nb" gives
// "a","","b" and "a\n" gives only "a".
void TStringList::SetText(const String& Value) {
  UpdateScope scope(*this);
  Clear();
  size_t start = 0;
  const size_t n = Value.size();
  while (start < n) {
    size_t end = start;
    while (end < n && Value[end] != u'\r' && Value[end] != u'\n') ++end;
    if (AddNoNotify(Value.substr(start, end - start)) >= 0) Changed();
    if (end < n && Value[end] == u'\r' && end + 1 < n && Value[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}

// A string is quoted when it is empty or holds a control character, a space, a quote or a comma,
// and inner quotes are doubled, so a"b is written as "a""b".
String TStringList::CommaText() const {
  String out;
  for (size_t i = 0; i < FList.size(); ++i) {
    const String& s = FList[i];
    if (i > 0) out.push_back(u',');
    const bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](Char c) {
                         return c <= u' ' || c == u'"' || c == u',';
                       });
    if (!quote) {
      out += s;
      continue;
    }
    out.push_back(u'"');
    for (Char c : s) {
      if (c == u'"') out.push_back(u'"');
      out.push_back(c);
    }
    out.push_back(u'"');
  }
  return out;
}

// Whitespace or a comma separates unquoted items, so "a b" gives "a","b". Quoted items keep their
// spaces.
void TStringList::SetCommaText(const String& Value) {
  UpdateScope scope(*this);
  Clear();
  const size_t n = Value.size();
  auto isSpace = [&](size_t i) { return i < n && Value[i] <= u' '; };
  size_t p = 0;
  auto add = [&](const String& s) {
    if (AddNoNotify(s) >= 0) Changed();
  };
  while (isSpace(p)) ++p;
  while (p < n) {
    String item;
    if (Value[p] == u'"') {
      // Quoted item: "" stands for one quote; a missing closing quote takes
      // the rest of the text.
      ++p;
      while (p < n) {
        if (Value[p] == u'"') {
          if (p + 1 < n && Value[p + 1] == u'"') {
            item.push_back(u'"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item.push_back(Value[p++]);
      }
    } else {
      const size_t start = p;
      while (p < n && Value[p] > u' ' && Value[p] != u',') ++p;
      item = Value.substr(start, p - start);
    }
    add(item);
    while (isSpace(p)) ++p;
    if (p < n && Value[p] == u',') {
      // The loop ends when the text ends, so a comma as the last character would add nothing. This
      // adds the empty item it implies, making "a," give "a","".
      if (p + 1 == n) add(String());
      do {
        ++p;
      } while (isSpace(p));
    }
  }
}

// The name is the text before the first '='. A string without '=' has an empty name, and
// ValueFromIndex likewise returns an empty value for it.
String TStringList::Names(int32_t Index) const {
  const String& s = Strings(Index);
  const size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStringList::ValueFromIndex(int32_t Index) const {
  const String& s = Strings(Index);
  const size_t eq = s.find(u'=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

// The search is linear even in a sorted list, uses the list's case setting, and never matches a
// string that has no '='.
int32_t TStringList::IndexOfName(const String& Name) const {
  for (size_t i = 0; i < FList.size(); ++i) {
    const String& s = FList[i];
    const size_t eq = s.find(u'=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

String TStringList::Values(const String& Name) const {
  const int32_t i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An empty Value removes the entry. In a sorted list the new string may belong elsewhere, so it is
// deleted and re-added under one scope, which sends one notification.
void TStringList::SetValues(const String& Name, const String& Value) {
  const int32_t i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  const String item = Name + u"=" + Value;
  if (i < 0) {
    Add(item);
  } else if (FSorted) {
    UpdateScope scope(*this);
    Delete(i);
    Add(item);
  } else {
    SetStrings(i, item);
  }
}

// All lines are read before the list is cleared, so a file that fails to open or read leaves the
// list as it was. The lines are then added under the sorting and duplicate rules.
void TStringList::LoadFromFile(const String& FileName) {
  std::vector<String> lines;
  {
    TTextFile f(FileName);
    f.Reset();
    while (!f.Eof()) lines.push_back(f.ReadLn());
    f.Close();
  }
  UpdateScope scope(*this);
  Clear();
  for (const String& s : lines)
    if (AddNoNotify(s) >= 0) Changed();
}

void TStringList::SaveToFile(const String& FileName) const {
  SaveTextFileWithoutLoss(FileName, [this](TTextFile& f) {
    for (const String& s : FList) f.WriteLn(s);
  });
}

// The Sorted setting is copied without re-sorting, since the source's order already follows the
// copied comparison settings. The update count and the handler are not copied. Assigning a list to
// itself sends no change.
void TStringList::Assign(const TPersistent* Source) {
  if (const auto* src = dynamic_cast<const TStringList*>(Source)) {
    if (src == this) return;
    FList = src->FList;
    FSorted = src->FSorted;
    FDuplicates = src->FDuplicates;
    FCaseSensitive = src->FCaseSensitive;
    FLineBreak = src->FLineBreak;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// A string list target is filled through its own Assign, so it sends its own change notification.
void TStringList::AssignTo(TPersistent* Dest) const {
  if (auto* dst = dynamic_cast<TStringList*>(Dest)) {
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

}  // namespace kvo
