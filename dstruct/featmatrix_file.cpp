// The feature matrix text file: writer and reader.
#include <cerrno>
#include <new>
#include <stdexcept>

#include "dstruct/featmatrix.h"
#include "dstruct/numtext.h"
#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/savefile.h"

namespace kvo {

namespace {

// The property keys of the definition section, in the order the writer
// writes the first six.
enum PropKey : uint8_t {
  pkFeatNum,
  pkFeatName,
  pkFeatKind,
  pkComment,
  pkPresets,
  pkSorted,
  pkGUIElem
};
constexpr StringView kPropKeys[] = {u"fplFeatNum", u"fplFeatName", u"fplFeatKind", u"fplComment",
                                    u"fplPresets", u"fplSorted",   u"fplGUIElem"};
constexpr size_t kNumPropKeys = sizeof kPropKeys / sizeof kPropKeys[0];

// The writer builds lines in one buffer and hands it to the file in pieces
// of about this many characters.
constexpr size_t kWriteChunk = 8192;

// A damaged file: ends the load with -2.
struct BadFile {};

StringView TrimBlanks(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.substr(b, e - b);
}

void AppendInt(String& out, int64_t v) {
  Char buf[24];
  Char* p = buf + 24;
  uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    *--p = static_cast<Char>(u'0' + a % 10);
    a /= 10;
  } while (a != 0);
  if (v < 0) *--p = u'-';
  out.append(p, buf + 24);
}

// Appends a text that must stay on its line: CR and LF become blanks.
void AppendOnLine(String& out, StringView s) {
  bool breaks = false;
  for (const Char c : s) breaks |= (c == u'\r') | (c == u'\n');
  const size_t from = out.size();
  out.append(s);
  if (!breaks) return;
  for (size_t i = from; i < out.size(); ++i)
    if (out[i] == u'\r' || out[i] == u'\n') out[i] = u' ';
}

void PropLine(String& out, int32_t fix, PropKey key, StringView value) {
  AppendInt(out, fix);
  out.push_back(u' ');
  out.append(kPropKeys[key]);
  out.push_back(u' ');
  AppendOnLine(out, value);
  out.append(u"\r\n");
}

// One property line of the definition section, as read.
struct PropRecord {
  int32_t fix;
  PropKey key;
  int32_t num;  // pkFeatNum
  String value;
};

}  // namespace

// ---- Writing -----------------------------------------------------------------

void TFeatureMatrix::SaveToOpenFile(TTextFile& TFile) const {
  String out;
  out.reserve(kWriteChunk + 256);
  out.append(u"#featdef ");
  AppendInt(out, FNFeats);
  out.append(u" 1\r\n");
  for (int32_t f = 1; f <= FNFeats; ++f) {
    const TFeatMatProps& p = *FFeatProps[f - 1];
    AppendInt(out, f);
    out.append(u" fplFeatNum ");
    AppendInt(out, p.FeatNum());
    out.append(u"\r\n");
    PropLine(out, f, pkFeatName, p.FeatName());
    PropLine(out, f, pkFeatKind, FeatKindFileNames[p.FeatKind()]);
    PropLine(out, f, pkComment, p.Comment());
    PropLine(out, f, pkPresets, p.PresetValues());
    PropLine(out, f, pkSorted, p.Sorted() ? u"TRUE" : u"FALSE");
    if (out.size() >= kWriteChunk) {
      TFile.Write(out);
      out.clear();
    }
  }
  out.append(u"#featvals ");
  AppendInt(out, FNFeats);
  out.push_back(u' ');
  AppendInt(out, FNObjs);
  out.append(u"\r\n");
  // The numbers of the features are made once, that of an object once per
  // object.
  std::vector<String> featNums(static_cast<size_t>(FNFeats));
  for (int32_t f = 1; f <= FNFeats; ++f) AppendInt(featNums[f - 1], f);
  String objNum;
  for (int32_t o = 1; o <= FNObjs; ++o) {
    objNum.assign(1, u' ');
    AppendInt(objNum, o);
    objNum.push_back(u' ');
    for (int32_t f = 1; f <= FNFeats; ++f) {
      const String& v = FFeatVals[f - 1][o - 1];
      if (v.empty()) continue;
      out.append(featNums[f - 1]).append(objNum);
      AppendOnLine(out, v);
      out.append(u"\r\n");
      if (out.size() >= kWriteChunk) {
        TFile.Write(out);
        out.clear();
      }
    }
  }
  out.append(u"#featend\r\n");
  TFile.Write(out);
}

void TFeatureMatrix::Save(const String& FName) const {
  SaveTextFileWithoutLoss(FName, [this](TTextFile& f) { SaveToOpenFile(f); });
}

// ---- Reading -------------------------------------------------------------------

// Reads the 6 x n property lines of a "featdef" section and makes the n
// features from them. The lines are collected first, so a count larger than
// the lines that follow fails at the end of the file without allocating
// anything for the missing features.
void TFeatureMatrix::ReadDefinitions(TTextFile& TFile, int32_t n) {
  std::vector<PropRecord> records;
  const int64_t lines = int64_t{6} * n;
  String rest;
  for (int64_t k = 0; k < lines; ++k) {
    const int32_t fix = TFile.ReadInteger();
    TFile.ReadLn(rest);
    if (fix < 1 || fix > n) throw BadFile{};
    const StringView line = TrimBlanks(rest);
    const size_t blank = line.find(u' ');
    if (blank == StringView::npos) continue;  // an empty property: its cleared value stays
    const StringView key = line.substr(0, blank);
    const StringView value = line.substr(blank + 1);
    size_t ix = 0;
    while (ix < kNumPropKeys && !AsciiEqualIgnoreCase(key, kPropKeys[ix])) ++ix;
    if (ix >= kNumPropKeys || ix == pkGUIElem) continue;
    PropRecord r{fix, static_cast<PropKey>(ix), 0, String()};
    if (r.key == pkFeatNum) r.num = StrToInt(String(value));
    else r.value = String(value);
    records.push_back(std::move(r));
  }
  Reshape(n, 0);
  for (const PropRecord& r : records) {
    TFeatMatProps& p = *FFeatProps[r.fix - 1];
    switch (r.key) {
      case pkFeatNum: p.SetFeatNum(r.num); break;
      case pkFeatName: p.SetFeatName(r.value); break;
      case pkComment: p.SetComment(r.value); break;
      case pkPresets: p.SetPresetValues(r.value); break;
      case pkFeatKind: {
        const StringView name = TrimBlanks(r.value);
        TFeatKind kind = fkString;  // an unknown kind keeps every value as text
        for (size_t k = 0; k < FeatKindFileNames.size(); ++k)
          if (AsciiEqualIgnoreCase(name, FeatKindFileNames[k])) kind = static_cast<TFeatKind>(k);
        p.SetFeatKind(kind);
        break;
      }
      case pkSorted: p.SetSorted(AsciiEqualIgnoreCase(TrimBlanks(r.value), u"true")); break;
      case pkGUIElem: break;
    }
  }
}

// Reads value lines up to the end of the file or the first empty line or
// line beginning with "#" (consumed).
void TFeatureMatrix::ReadValues(TTextFile& TFile) {
  String line;  // one buffer for every line
  for (;;) {
    TFile.ReadLn(line);  // empty at the end of the file
    if (line.empty() || line[0] == u'#') return;
    int32_t pos = 1;
    const int32_t fix = ReadIntegerAt(line, pos);
    const int32_t obj = ReadIntegerAt(line, pos);
    if (!InMatrix(fix, obj)) throw BadFile{};
    const StringView value = TrimBlanks(StringView(line).substr(static_cast<size_t>(pos - 1)));
    FFeatVals[fix - 1][obj - 1].assign(value);
  }
}

int32_t TFeatureMatrix::LoadFromOpenFile(TTextFile& TFile) {
  Clear();
  int32_t result = -1;
  bool defined = false;
  try {
    String line;
    while (!TFile.Eof()) {
      TFile.ReadLn(line);
      if (line.empty() || line[0] != u'#') continue;
      const size_t blank = line.find(u' ');
      if (blank == String::npos) continue;
      const StringView keyword = StringView(line).substr(1, blank - 1);
      const StringView rest = TrimBlanks(StringView(line).substr(blank + 1));
      if (AsciiEqualIgnoreCase(keyword, u"featdef")) {
        result = 0;
        int32_t pos = 1;
        const int32_t n = ReadIntegerAt(rest, pos);
        if (ReadIntegerAt(rest, pos) != 1) continue;  // another version: skipped
        if (n < 0) throw BadFile{};
        // The old features go first, so a section that ends early leaves
        // none.
        Reshape(0, 0);
        defined = false;
        ReadDefinitions(TFile, n);
        defined = true;
      } else if (AsciiEqualIgnoreCase(keyword, u"featvals")) {
        result = 0;
        const size_t sep = rest.find(u' ');
        const int32_t nf = StrToInt(String(rest.substr(0, sep)));
        const int32_t no =
            StrToInt(sep == StringView::npos ? String() : String(rest.substr(sep + 1)));
        if (!defined || nf != FNFeats || no < 0 || int64_t{nf} * no > MaxFeatureMatrixFileCells)
          throw BadFile{};
        Reshape(nf, no);
        ReadValues(TFile);
        break;
      }
    }
  } catch (const BadFile&) {
    result = -2;
  } catch (const EInOutError&) {
    result = -2;
  } catch (const EConvertError&) {
    result = -2;
  } catch (const std::bad_alloc&) {
    result = -2;
  } catch (const std::length_error&) {
    result = -2;
  }
  Changed();
  return result;
}

int32_t TFeatureMatrix::Load(const String& FName) {
  TTextFile f(FName);
  try {
    f.Reset();
  } catch (const EInOutError& e) {
    if (e.ErrorCode() == ENOENT || e.ErrorCode() == ENOTDIR) return -1;
    throw;
  }
  const int32_t r = LoadFromOpenFile(f);
  f.Close();
  return r == 0 ? 0 : (r == -1 ? -2 : -3);
}

}  // namespace kvo
