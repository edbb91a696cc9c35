// Searching streams: tags by name, target lists, line extraction and
// search-and-replace, with the position each call leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/stringlist.h"
#include "streams/streamsearch.h"

namespace kvo {
namespace {

std::string Bytes(const TMemoryStream& m) {
  // Copies the whole contents whatever the current position.
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

struct Mem : TMemoryStream {
  // Rewinds after writing, so each scan starts at the first byte.
  explicit Mem(const std::string& Data = {}) {
    WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
    SetPosition(0);
  }
};

TEST(ScanStreamForXMLTag, FindsTheNamedTag) {
  struct Case {
    const char* name;
    std::string bytes;
    String tag;
    bool found;
    String attrs, contents;
    int64_t pos;
  };
  // By the table, the tag name matches without regard to case and ends at a space, '>' or "/>",
  // but not at TAB. Attributes are trimmed. Contents run to the matching closing tag, and the
  // position lands behind it, or behind "/>" for an empty element. "<a><B x=\"1\">hi</b>" is 18
  // bytes and leaves the position at 18.
  const std::vector<Case> cases = {
      {"skips other tags", "<a><B x=\"1\">hi</b>", u"b", true, u"x=\"1\"", u"hi", 18},
      {"case of the closing tag ignored", "<Item  k=v >a<i>b</i></ITEM>z", u"ITEM", true, u"k=v",
       u"a<i>b</i>", 28},
      {"empty element", "<p/><br  clear=all />x", u"br", true, u"clear=all", u"", 21},
      {"empty element without attributes", "<br/>", u"br", true, u"", u"", 5},
      {"comments skipped, not searched", "<!-- <b>x</b> --><b>y</b>", u"b", true, u"", u"y", 25},
      {"closing tag by name", "<b>x</b>tail", u"/b", true, u"", u"", 8},
      {"missing closing tag gives the rest", "<b>xyz", u"b", true, u"", u"xyz", 6},
      {"not found", "<a>x</a>", u"b", false, u"", u"", 8},
      {"unclosed tag", "<b", u"b", false, u"", u"", 2},
      {"TAB is part of the name", "<b\tx>y</b>", u"b", false, u"", u"", 10},
      {"empty name: the next opening tag", "</x><!c><q r>1</q>", u"", true, u"r", u"1", 18},
      {"wide name never matches", "<a>", u"\u0161", false, u"", u"", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(c.bytes);
    // Both outputs start as "old", showing they are set to empty when no tag is found.
    String attrs = u"old", contents = u"old";
    EXPECT_EQ(ScanStreamForXMLTag(&m, c.tag, attrs, contents), c.found);
    EXPECT_EQ(attrs, c.attrs);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(m.Position(), c.pos);
  }
}

TEST(ScanStreamForXMLTag, WalksTagByTag) {
  Mem m("<r><i>1</i><i>2</i></r>");
  String a, c;
  std::vector<String> got;
  while (ScanStreamForXMLTag(&m, u"i", a, c)) got.push_back(c);
  EXPECT_EQ(got, (std::vector<String>{u"1", u"2"}));
}

TEST(ReadStreamUntilTagList, FirstEndingTargetWins) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<String> list;
    String result;
    int32_t index;
    int64_t pos;
  };
  // The target whose match ends earliest wins, and a tie goes to the earlier list entry. The
  // result includes the target. With no match, the index is -1 and the rest of the stream is read.
  const std::vector<Case> cases = {
      {"case ignored", "a<TR>b</td>", {u"</td>", u"<tr>"}, u"a<TR>", 1, 5},
      {"earliest end, not list order", "xxBCx", {u"abc", u"bc", u"c"}, u"xxBC", 1, 4},
      {"same end: first in the list", "abc", {u"c", u"bc"}, u"abc", 0, 3},
      {"empty targets ignored", "abc", {u"", u"b"}, u"ab", 1, 2},
      {"not found", "abc", {u"x"}, u"abc", -1, 3},
      {"empty list", "ab", {}, u"ab", -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(c.bytes);
    int32_t index = 9;
    EXPECT_EQ(ReadStreamUntilTagList(&m, c.list, index), c.result);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(m.Position(), c.pos);
  }
}

TEST(ExtractFromStream, CopiesMatchingLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<String> keys;
    std::string out;
    int32_t count;
  };
  // A line is copied, with its own line ending, when any key occurs in it without regard to case.
  // The line ending itself is not searched. The return value counts the copied lines. An empty key
  // matches every line, including empty ones, so "a\n\nb" gives 3.
  const std::vector<Case> cases = {
      {"any key, case ignored",
       "Error 1\r\nok\nWARN x\nlast error",
       {u"error", u"warn"},
       "Error 1\r\nWARN x\nlast error",
       3},
      {"line end is not searched", "a\r\nb\n", {u"\r"}, "", 0},
      {"empty key matches every line", "a\n\nb", {u""}, "a\n\nb", 3},
      {"empty list matches none", "a\n", {}, "", 0},
      {"empty stream", "", {u""}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(c.bytes);
    TStringList keys;
    for (const String& k : c.keys) keys.Add(k);
    // A null destination comes back set to a new stream that the caller must delete.
    TMemoryStream* dest = nullptr;
    EXPECT_EQ(ExtractFromStream(&m, dest, keys), c.count);
    // Ownership is taken before the ASSERT, so a failure still frees the stream.
    std::unique_ptr<TMemoryStream> owned(dest);
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(Bytes(*dest), c.out);
    EXPECT_EQ(m.Position(), static_cast<int64_t>(c.bytes.size()));
  }
  // Into an existing stream at its position, from the source's position.
  Mem src("skip key\nkey 2\n");
  // From position 4 both remaining lines contain "key". Writing at dst's position 1 overwrites the
  // 'Y', giving "X key\nkey 2\n".
  src.SetPosition(4);
  Mem dst("XY");
  dst.SetPosition(1);
  TMemoryStream* d = &dst;
  TStringList keys;
  keys.Add(u"KEY");
  EXPECT_EQ(ExtractFromStream(&src, d, keys), 2);
  EXPECT_EQ(Bytes(dst), "X key\nkey 2\n");
  // Into itself: refused, with the stream untouched.
  TMemoryStream* self = &src;
  src.SetPosition(0);
  // Extracting into the source stream throws EStreamError and leaves the data and position
  // unchanged.
  EXPECT_THROW(ExtractFromStream(&src, self, keys), EStreamError);
  EXPECT_EQ(Bytes(src), "skip key\nkey 2\n");
  EXPECT_EQ(src.Position(), 0);
}

// Handler for unknown modifiers. It wraps the command and the matched text, so "$Cmd$" replacing
// "A" becomes "[Cmd:A]".
void Shout(const String& Command, String& Substring) {
  Substring = u"[" + Command + u":" + Substring + u"]";
}

TEST(SearchAndReplace, OccurrencesAndModifiers) {
  struct Case {
    const char* name;
    std::string in;
    String search, replace;
    bool ignoreCase;
    int32_t first, max;
    String mark;
    TSRUnknownModifierEvent handler;
    std::string out;
  };
  // The mark encloses modifiers in the replacement: upper and lower change the case of the match,
  // match inserts it, n inserts a running count from 1, and a doubled mark gives one literal mark.
  // first picks the occurrence where replacing starts, and max limits how many are replaced:
  // "a.a.a.a" with first 2 and max 2 gives "a.1.2.a". A two-character mark needs the same mark to
  // close it, so "<<n>>" stays text.
  const std::vector<Case> cases = {
      {"case kept", "a cat, a Cat", u"cat", u"<%upper%>", false, 0, 0, u"%", nullptr,
       "a <CAT>, a Cat"},
      {"case ignored", "a cat, a Cat", u"cat", u"<%upper%>", true, 0, 0, u"%", nullptr,
       "a <CAT>, a <CAT>"},
      {"match, lower, mark, number", "xAbx", u"ab", u"%match%%lower%%%%n%", true, 1, 0, u"%",
       nullptr, "xAbab%1x"},
      {"first occurrence and limit", "a.a.a.a", u"a", u"%n%", false, 2, 2, u"%", nullptr,
       "a.1.2.a"},
      {"no overlap", "aaaa", u"aa", u"b", false, 0, 0, u"", nullptr, "bb"},
      {"empty search copies", "abc", u"", u"x", false, 0, 0, u"", nullptr, "abc"},
      {"empty mark: modifiers off", "a", u"a", u"%n%", false, 0, 0, u"", nullptr, "%n%"},
      {"unknown without handler kept", "a", u"a", u"x{q{", false, 0, 0, u"{", nullptr, "x{q{"},
      {"unterminated mark is text", "a", u"a", u"x%n", false, 0, 0, u"%", nullptr, "x%n"},
      {"unknown to the handler", "Ab", u"a", u"$Cmd$", true, 0, 0, u"$", Shout, "[Cmd:A]b"},
      {"multi-character mark", "a", u"a", u"<<n>>", false, 0, 0, u"<<", nullptr, "<<n>>"},
      {"multi-character mark pair", "a", u"a", u"::n::", false, 0, 0, u"::", nullptr, "1"},
      {"8-bit replace", "a", u"a", u"\u0141", false, 0, 0, u"", nullptr, "A"},
      {"wide search never matches", "A", u"\u0141", u"x", false, 0, 0, u"", nullptr, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem in(c.in);
    TMemoryStream* pin = &in;
    TMemoryStream* out = nullptr;
    // A null out comes back set to a new stream owned by the caller.
    SearchAndReplace(pin, out, c.search, c.replace, c.ignoreCase, c.first, c.max, c.mark,
                     c.handler);
    std::unique_ptr<TMemoryStream> owned(out);
    EXPECT_EQ(Bytes(*out), c.out);
    // After the call, both streams are positioned at their end.
    EXPECT_EQ(out->Position(), out->Size());
    EXPECT_EQ(in.Position(), in.Size());
  }
}

TEST(SearchAndReplace, PositionsAndTheSameStream) {
  Mem in("keep:a-a");
  // Only "a-a" from position 5 is searched, and "bb-bb" is written at out's position 4 behind
  // "head".
  in.SetPosition(5);
  Mem out("head");
  out.SetPosition(4);
  TMemoryStream* pin = &in;
  TMemoryStream* pout = &out;
  SearchAndReplace(pin, pout, u"a", u"bb", false, 0, 0, u"", nullptr);
  EXPECT_EQ(Bytes(out), "headbb-bb");
  EXPECT_EQ(Bytes(in), "keep:a-a");
  // In place: the result replaces the bytes from the position on.
  in.SetPosition(5);
  // With the same stream as input and output, the result replaces the bytes from position 5 and
  // the stream ends behind it.
  pout = &in;
  SearchAndReplace(pin, pout, u"a", u"", false, 0, 0, u"", nullptr);
  EXPECT_EQ(Bytes(in), "keep:-");
  EXPECT_EQ(in.Position(), 6);
  // A null input is empty.
  TMemoryStream* none = nullptr;
  pout = &out;
  // A null input writes nothing, so out keeps its earlier bytes.
  SearchAndReplace(none, pout, u"a", u"b", false, 0, 0, u"", nullptr);
  EXPECT_EQ(Bytes(out), "headbb-bb");
}

}  // namespace
}  // namespace kvo
