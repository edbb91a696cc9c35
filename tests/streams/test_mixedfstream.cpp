// TMixedFStream on a file in a fresh temporary folder: text lines without
// control bytes, binary values, short reads and the end test.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/strings.h"
#include "streams/mixedfstream.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

// Each Open rewrites the one file in the temporary folder and replaces file_, which closes the
// stream from the previous call. Contents reads the raw bytes back.
class MixedFStreamTest : public ::testing::Test {
 protected:
  // Writes Bytes to the file and opens it for reading.
  TMixedFStream* Open(const std::string& Bytes) {
    // The temporary ofstream is flushed and closed at the end of this statement, before the file
    // is reopened for reading.
    std::ofstream(path_, std::ios::binary) << Bytes;
    file_ = std::make_unique<TMixedFStream>(FromUtf8(path_), fmOpenRead);
    return file_.get();
  }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testing::TempDir dir_;
  std::string path_ = dir_.file("mixed.dat");
  std::unique_ptr<TMixedFStream> file_;
};

TEST_F(MixedFStreamTest, ReadLnDropsControlBytesInEveryMode) {
  struct Step {
    String line;
    int64_t pos;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int32_t mode;
    std::vector<Step> steps;
  };
  // Each step gives the line ReadLn returns and the position after it. Mode 0 takes CR LF as one
  // break, also breaks on a lone LF and keeps a tab. Modes 3 and 4 take LF CR and CR LF as one
  // break. Modes 1 and 2 break on CR; mode 1 drops the following LF, and mode 2 reads it as an
  // empty line. An unknown mode breaks on neither and drops both. Escape is dropped, while 0xE9
  // and 0x7F are kept.
  const std::vector<Case> cases = {
      {"mode 1 drops the LF", "ab\r\ncd\r", 1, {{u"ab", 3}, {u"cd", 7}}},
      {"mode 0", "a\tb\r\nc", 0, {{u"a\tb", 5}, {u"c", 6}, {u"", 6}}},
      {"mode 2 empty line between CR and LF", "ab\r\n", 2, {{u"ab", 3}, {u"", 4}}},
      {"mode 3", "x\n\ry\r", 3, {{u"x", 3}, {u"y", 5}}},
      {"mode 4", "x\r\ny\n", 4, {{u"x", 3}, {u"y", 5}}},
      {"mode 4 other controls between break the pair", "x\r\x01\ny\r\n", 4, {{u"xy", 7}}},
      {"other mode", "a\nb\r", 9, {{u"ab", 4}}},
      {"high bytes kept, controls dropped", "\xE9\x1B\x7F\n", 0, {{u"\u00E9\u007F", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMixedFStream* f = Open(c.bytes);
    for (const Step& s : c.steps) {
      EXPECT_EQ(f->ReadLn(c.mode), s.line);
      EXPECT_EQ(f->Position(), s.pos);
    }
    // Every case must have reached the end after its last step.
    EXPECT_TRUE(f->Eos());
  }
}

TEST_F(MixedFStreamTest, WritesTextAndValuesThenReadsThemBack) {
  {
    TMixedFStream f(FromUtf8(path_), fmCreate);
    EXPECT_TRUE(f.Eos());
    f.WriteLn(u"ab");
    f.Write(u"\u0141");
    f.WriteByte(0xFE);
    f.WriteInteger(-2);
    f.WriteDouble(1.5);
    const char raw[2] = {'z', 'z'};
    // The raw-buffer Write returns the count written.
    EXPECT_EQ(f.Write(raw, 2), 2);  // the buffer Write stays usable
    WriteExtendedToStream(&f, -2.5L);
  }
  // The expected file image is 30 bytes; the explicit length keeps the embedded zero bytes in the
  // string.
  EXPECT_EQ(Contents(), std::string("ab\r\nA\xFE\xFE\xFF\xFF\xFF"
                                    "\0\0\0\0\0\0\xF8\x3Fzz"
                                    "\0\0\0\0\0\0\0\xA0\x00\xC0",
                                    30));
  TMixedFStream f(FromUtf8(path_), fmOpenRead);
  // err starts true, so the later check shows that successful reads clear it.
  bool err = true;
  EXPECT_EQ(f.ReadLn(0), u"ab");
  EXPECT_EQ(f.ReadByte(err), 'A');
  EXPECT_EQ(f.ReadByte(err), 0xFE);
  EXPECT_EQ(f.ReadInteger(err), -2);
  EXPECT_EQ(f.ReadDouble(err), 1.5);
  EXPECT_FALSE(err);
  // Skip the two raw bytes written with the buffer Write.
  f.Seek(2, soCurrent);
  EXPECT_EQ(f.ReadExtended(err), -2.5L);
  EXPECT_FALSE(err);
  EXPECT_TRUE(f.Eos());
}

TEST_F(MixedFStreamTest, ShortReadsFlag) {
  struct Case {
    const char* name;
    std::string bytes;
    double (*read)(TMixedFStream*, bool&);
    double value;
  };
  // Each read meets too few bytes. It must set the flag, return a value built from the bytes
  // present with the missing high bytes zero (01 02 03 gives 0x030201), and leave the position at
  // the end of the file.
  const std::vector<Case> cases = {
      {"byte at the end", "", [](TMixedFStream* f, bool& e) { return double(f->ReadByte(e)); }, 0},
      {"integer from 3 bytes", "\x01\x02\x03",
       [](TMixedFStream* f, bool& e) { return double(f->ReadInteger(e)); }, 0x030201},
      {"double from 7 bytes", std::string("\0\0\0\0\0\0\xF0", 7),
       [](TMixedFStream* f, bool& e) { return f->ReadDouble(e); }, std::ldexp(1.0, 15 - 1023)},
      {"extended from 0 bytes", "",
       [](TMixedFStream* f, bool& e) { return double(f->ReadExtended(e)); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMixedFStream* f = Open(c.bytes);
    bool err = false;
    const double v = c.read(f, err);
    EXPECT_TRUE(err);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(f->Position(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_TRUE(f->Eos());
  }
}

TEST_F(MixedFStreamTest, NumbersScanAsTheStreamScannersDo) {
  // The methods and the free scanners consume the same bytes: a header of
  // mixed numbers read both ways ends at the same positions.
  const std::string bytes = " 12 -7\r\n3,25 1.5E2x 42";
  TMixedFStream* f = Open(bytes);
  EXPECT_EQ(f->ReadDecimal(), 12);
  EXPECT_EQ(f->ReadDecimal(), -7);
  // With the arguments used here, "3,25" reads as 3.25 and "1.5E2" as 150.
  EXPECT_EQ(f->ReadFPNum(true, 2), 3.25);
  EXPECT_EQ(f->ReadFPNum(true, 1), 150.0);
  // This is the position after the fourth number. The free scanners, run on a memory copy of the
  // same bytes, must stop there too.
  const int64_t after = f->Position();
  EXPECT_EQ(f->ReadDecimal(), 42);

  TMemoryStream m;
  m.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  m.SetPosition(0);
  ScanStreamDecimal(&m);
  ScanStreamDecimal(&m);
  ScanStreamFPNum(&m, true, 2);
  ScanStreamFPNum(&m, true, 1);
  EXPECT_EQ(m.Position(), after);
}

TEST_F(MixedFStreamTest, EosAndOpenErrors) {
  TMixedFStream* f = Open("");
  EXPECT_TRUE(f->Eos());
  f = Open("x");
  EXPECT_FALSE(f->Eos());
  // A position past the end also counts as the end.
  f->SetPosition(5);
  EXPECT_TRUE(f->Eos());
  // A missing file on open and a missing folder on create raise different errors.
  EXPECT_THROW(TMixedFStream(FromUtf8(dir_.file("missing")), fmOpenRead), EFOpenError);
  EXPECT_THROW(TMixedFStream(FromUtf8(dir_.file("no/such/dir")), fmCreate), EFCreateError);
}

}  // namespace
}  // namespace kvo
