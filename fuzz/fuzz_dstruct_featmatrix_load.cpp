// Fuzz target for TFeatureMatrix::LoadFromOpenFile on arbitrary bytes.
//
// The bytes are the file. Checked: the result is 0, -1 or -2; OnChange
// fires twice (the Clear at the start and the end of the load); -1 leaves
// an empty matrix. A matrix loaded with 0 is written with SaveToOpenFile,
// loaded again (result 0) and must be the same matrix (counts, the six
// saved properties of every feature, every value); written once more, the
// file must be the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "dstruct/featmatrix.h"
#include "fuzz/support.h"
#include "platform/textfile.h"

namespace {

int32_t LoadFrom(const std::string& path, kvo::TFeatureMatrix& m) {
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Reset();
  const int32_t r = m.LoadFromOpenFile(f);
  f.Close();
  return r;
}

void SaveTo(const std::string& path, const kvo::TFeatureMatrix& m) {
  std::remove(path.c_str());
  kvo::TTextFile f(kvo::FromUtf8(path));
  f.Rewrite();
  m.SaveToOpenFile(f);
  f.Close();
}

bool SameMatrix(const kvo::TFeatureMatrix& a, const kvo::TFeatureMatrix& b) {
  if (a.NFeatures() != b.NFeatures() || a.NObjects() != b.NObjects()) return false;
  for (int32_t f = 1; f <= a.NFeatures(); ++f) {
    const kvo::TFeatMatProps& p = *a.GetFeatProps(f);
    const kvo::TFeatMatProps& q = *b.GetFeatProps(f);
    if (p.FeatNum() != q.FeatNum() || p.FeatName() != q.FeatName() ||
        p.FeatKind() != q.FeatKind() || p.Comment() != q.Comment() ||
        p.PresetValues() != q.PresetValues() || p.Sorted() != q.Sorted())
      return false;
  }
  // The values as text, whatever the kind: copies whose features all read
  // every text.
  kvo::TFeatureMatrix ca, cb;
  ca.Assign(&a);
  cb.Assign(&b);
  ca.SetFeatType(0, 0, kvo::fkString);
  cb.SetFeatType(0, 0, kvo::fkString);
  for (int32_t f = 1; f <= a.NFeatures(); ++f)
    for (int32_t o = 1; o <= a.NObjects(); ++o)
      if (ca.GetFeatValStr(f, o) != cb.GetFeatValStr(f, o)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(
      WriteFileBytes(ScratchFile(0), std::string_view(reinterpret_cast<const char*>(data), size)));
  kvo::TFeatureMatrix m;
  int changes = 0;
  m.SetOnChange([&](kvo::TObject*) { ++changes; });
  const int32_t r = LoadFrom(ScratchFile(0), m);
  Check(r == 0 || r == -1 || r == -2);
  Check(changes == 2);
  if (r == -1) Check(m.NFeatures() == 0 && m.NObjects() == 0);
  if (r != 0) return 0;
  SaveTo(ScratchFile(1), m);
  kvo::TFeatureMatrix back;
  Check(LoadFrom(ScratchFile(1), back) == 0);
  Check(SameMatrix(m, back));
  SaveTo(ScratchFile(2), back);
  Check(ReadFileBytes(ScratchFile(1)) == ReadFileBytes(ScratchFile(2)));
  return 0;
}
