// Reads arbitrary bytes through TTextFile and TStringList and checks them
// against FromUtf8 of the whole input: character by character, line by line,
// and with numbers, blanks and lines mixed in an order the input chooses.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "platform/exceptions.h"
#include "platform/stringlist.h"
#include "platform/textfile.h"

namespace {

std::vector<kvo::String> SplitLines(const kvo::String& s) {
  std::vector<kvo::String> lines;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = start;
    while (end < s.size() && s[end] != u'\r' && s[end] != u'\n') ++end;
    lines.push_back(s.substr(start, end - start));
    if (end + 1 < s.size() && s[end] == u'\r' && s[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchFile(0);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!WriteFileBytes(path, bytes)) return 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const kvo::String text = kvo::FromUtf8(bytes);
  const kvo::String name = kvo::FromUtf8(path);

  kvo::TTextFile f(name);
  f.Reset();
  kvo::String chars;
  while (!f.Eof()) chars.push_back(f.ReadChar());
  Check(chars == text);

  f.Reset();
  std::vector<kvo::String> lines;
  while (!f.Eof()) lines.push_back(f.ReadLn());
  const std::vector<kvo::String> expected = SplitLines(text);
  Check(lines == expected);

  kvo::TStringList list;
  list.SetText(text);
  Check(std::vector<kvo::String>(list.begin(), list.end()) == expected);
  kvo::TStringList back;
  back.SetText(list.Text());
  Check(std::vector<kvo::String>(back.begin(), back.end()) == expected);
  back.SetCommaText(list.CommaText());

  // Mixed reading: the input's own bytes choose the operations. Every step
  // either consumes something or is followed by one that must.
  f.Reset();
  size_t op = 0;
  for (size_t steps = 0; steps < 4 * size + 16 && !f.Eof(); ++steps) {
    const uint8_t choice = size > 0 ? data[op++ % size] % 6 : 0;
    try {
      switch (choice) {
        case 0: f.ReadInteger(); break;
        case 1: f.ReadDouble(); break;
        case 2: f.ReadChar(); break;
        case 3: f.ReadLn(); break;
        case 4:
          f.SeekEof();
          f.ReadChar();
          break;
        default:
          f.SeekEoln();
          f.Eoln();
          f.ReadChar();
          break;
      }
    } catch (const kvo::EInOutError& e) {
      Check(e.ErrorCode() == kvo::ioInvalidNumber || e.ErrorCode() == kvo::ioReadBeyondEof);
    }
  }
  f.Close();
  return 0;
}
