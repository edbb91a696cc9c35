// kvo tags: lists the tags of an XML-like file in order, as the library's
// light tag reader finds them, or one attribute of each.
//
// Decisions:
// - Every tag is listed, with the index of its name in the TAG operands or
//   -1. The operands are lower-cased (ASCII), so they match names in any
//   case; an empty TAG is a usage error, since an empty name marks the end
//   of the input.
// - The reader is given the operands, then an empty entry and an entry no
//   name can equal (names are lower-cased, the entry is not): a tag whose
//   name is in no operand gives -1. Reading stops at the end of the input;
//   a tag with an empty name that ends the input ("<>" as its last bytes)
//   cannot be told from the end and is not listed.
// - The text form is one line per tag: the index, the attribute text and
//   the contents, quoted by Show (control characters as \xNN); with --attr
//   NAME the index and the value of that attribute (empty when the tag has
//   none). Bytes are shown as UTF-8 text when they are valid UTF-8, otherwise
//   each byte as the character of its code.
// - The input is read as it arrives (InputStream, io.h), in memory bounded
//   by one block and the longest tag with its contents.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/streams.h"
#include "streams/xmltags.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"
#include "tools/kvo/streams_text.h"

namespace kvo::tool {
namespace {

const char kName[] = "tags";

struct Options {
  std::string file = "-";
  std::vector<std::string> tags;
  std::string attr;
  bool json = false;
  CLI::Option* attrOpt = nullptr;
};

std::string Json(const String& byteChars) { return JsonString(ToUtf8(TextOfByteChars(byteChars))); }

int Run(const Options& o) {
  std::vector<String> list;
  for (std::string t : o.tags) {
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    list.push_back(FromUtf8(t));
  }
  const auto empty = static_cast<int32_t>(list.size());
  list.push_back(String());
  list.push_back(u"X");  // never equals a lower-cased name
  const bool withAttr = o.attrOpt->count() > 0;
  const String attrName = FromUtf8(o.attr);

  Input in(o.file);
  InputStream s(in);
  auto& os = std::cout;
  if (o.json) os << "[";
  bool first = true;
  String attributes, contents;
  while (!s.AtEnd()) {
    int32_t index = ReadNextTagInStream(&s, list, attributes, contents);
    if (index == empty && s.AtEnd()) break;
    if (index >= empty) index = -1;
    if (o.json) {
      os << (first ? "{" : ",{") << "\"index\":" << index;
      if (withAttr) os << ",\"value\":" << Json(ScanForXMLAttrib(attributes, attrName)) << "}";
      else
        os << ",\"attributes\":" << Json(attributes) << ",\"contents\":" << Json(contents) << "}";
    } else {
      os << index;
      if (withAttr)
        os << " " << Show(TextOfByteChars(ScanForXMLAttrib(attributes, attrName))) << "\n";
      else
        os << " " << Show(TextOfByteChars(attributes)) << " " << Show(TextOfByteChars(contents))
           << "\n";
    }
    first = false;
  }
  if (o.json) os << "]\n";
  return kExitOk;
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file, "the file to read; - for standard input")
      ->type_name("FILE")
      ->required();
  app.add_option("TAG", o->tags, "tag names whose index is shown (in any case)")
      ->type_name("TAG")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string { return s.empty() ? "a TAG cannot be empty" : ""; },
          "", "nonempty"));
  o->attrOpt = app.add_option("--attr", o->attr,
                              "print the value of attribute NAME of each tag instead of its "
                              "attributes and contents")
                   ->type_name("NAME");
  app.add_flag("--json", o->json, "print the tags as one JSON array of objects");
  return [o] { return Run(*o); };
}

const Registration kTagsCommand{Command{
    kName,
    {"list the tags of an XML-like file in order",
     "Reads FILE tag by tag with the library's light tag reader: it skips to the next '<', "
     "takes the tag text up to the next '>', skips comments and declarations ('<!'), and for "
     "a start tag takes the raw text up to the matching closing tag as its contents (nested "
     "markup stays in the contents as text; without a closing tag the contents run to the "
     "end). An empty element ('<x/>') has no contents. There is no tree, no entity decoding "
     "and no validation.\n\n"
     "Prints one line per tag: its index among the TAG operands (compared ignoring case; -1 "
     "when it is none of them, or no TAG is given), its attribute text and its contents, "
     "each quoted with control characters as \\xNN. With --attr NAME, prints the index and "
     "the value of attribute NAME instead (name compared ignoring case; a value in double "
     "quotes without them; empty when the tag has no such attribute). --json prints one JSON "
     "array with an object per tag: index, attributes and contents, or index and value with "
     "--attr. Text that is valid UTF-8 is shown as such, other bytes each as the character of "
     "its code.",
     "0 on success; 1 when FILE cannot be read or standard output cannot be written; 2 on a "
     "usage error (an empty TAG, no FILE).",
     {{"kvo tags page.xml item", "Lists the tags of page.xml; item tags have index 0."},
      {"kvo tags --attr id --json - < page.xml",
       "Prints the id attribute of every tag of standard input as JSON."}}},
    Define}};

}  // namespace
}  // namespace kvo::tool
