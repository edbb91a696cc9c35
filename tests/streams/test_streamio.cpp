// Stream helpers: 8-bit text, binary layouts, short reads, line modes and
// the position each call leaves behind.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/streams.h"
#include "platform/strings.h"
#include "streams/internal/extended.h"
#include "streams/streamio.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

// Copies the whole contents whatever the current position.
std::string Bytes(const TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// A memory stream holding Data with the position at 0.
struct Mem : TMemoryStream {
  // Rewinds after writing, so reads start at the first byte.
  explicit Mem(const std::string& Data = {}) {
    WriteBuffer(Data.data(), static_cast<int32_t>(Data.size()));
    SetPosition(0);
  }
};

// Counts the calls of Write.
struct CountingStream : TMemoryStream {
  int writes = 0;
  // Counts each Write call before passing it on, showing how many blocks WriteStringStream hands
  // to the stream.
  int32_t Write(const void* Buffer, int32_t Count) override {
    ++writes;
    return TMemoryStream::Write(Buffer, Count);
  }
};

// Each character is narrowed to its low byte: U+0141 becomes 0x41 and U+0100 becomes an embedded
// NUL, which is kept. WriteLnStream appends CR LF, even after empty text.
TEST(WriteStringStream, EightBitBytesAndOneWritePerBlock) {
  struct Case {
    String text;
    bool ln;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {u"\u0141", false, "\x41"}, {u"", false, ""},
      {u"ab", true, "ab\r\n"},    {u"\u00FF\u0100x", false, std::string("\xFF\x00x", 3)},
      {u"", true, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Mem m;
    if (c.ln) WriteLnStream(&m, c.text);
    else WriteStringStream(&m, c.text);
    EXPECT_EQ(Bytes(m), c.bytes);
  }
  // Text is written in blocks of 4096 characters, so the write count is the ceiling of n/4096.
  // That gives 0 for 0, 2 for 4097 and 3 for 10000. Empty text makes no Write call at all.
  for (size_t n : {size_t{0}, size_t{1}, size_t{4096}, size_t{4097}, size_t{10000}}) {
    SCOPED_TRACE(n);
    CountingStream m;
    String text(n, u'x');
    // Every character is above 0xFF, so only correct narrowing yields the low byte i%256.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<Char>(0x100 + i % 256);
    WriteStringStream(&m, text);
    EXPECT_EQ(m.writes, static_cast<int>((n + 4095) / 4096));
    ASSERT_EQ(m.Size(), static_cast<int64_t>(n));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(m.Memory()[i], static_cast<uint8_t>(i % 256));
  }
}

TEST(BinaryValues, LittleEndianLayouts) {
  Mem m;
  WriteLongintToStream(&m, -2);
  WriteLongintToStream(&m, 0x01020304);
  WriteSingleToStream(&m, 1.0f);
  WriteDoubleToStream(&m, -2.0);
  // The expected bytes are little-endian. Longint -2 in two's complement is FE FF FF FF. Single
  // 1.0f is 0x3F800000. Double -2.0 has C0 as its last byte. The total is 4+4+4+8 = 20 bytes.
  EXPECT_EQ(Bytes(m), std::string("\xFE\xFF\xFF\xFF\x04\x03\x02\x01"
                                  "\x00\x00\x80\x3F"
                                  "\x00\x00\x00\x00\x00\x00\x00\xC0",
                                  20));
  m.SetPosition(0);
  // err starts true so the test shows that a successful read clears it.
  bool err = true;
  EXPECT_EQ(ReadLongintFromStream(&m, err), -2);
  EXPECT_FALSE(err);
  EXPECT_EQ(ReadLongintFromStream(&m, err), 0x01020304);
  EXPECT_EQ(ReadSingleFromStream(&m, err), 1.0f);
  EXPECT_EQ(ReadDoubleFromStream(&m, err), -2.0);
  EXPECT_FALSE(err);
  EXPECT_EQ(m.Position(), 20);
}

// Each reader over 0 .. size-1 bytes: the bytes read, zero-filled, the flag
// set and the position behind the bytes read.
TEST(BinaryValues, ShortReadsFlagAndZeroFill) {
  // Nine bytes are enough for the largest reader. Each run gives the stream only the first have of
  // them.
  const std::string src = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
  struct Reader {
    const char* name;
    size_t size;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    std::string (*read)(TStream*, bool&);  // the value's bytes
  };
  const Reader readers[] = {
      {"Longint", 4,
       [](TStream* s, bool& e) {
         int32_t v = ReadLongintFromStream(s, e);
         return std::string(reinterpret_cast<char*>(&v), 4);
       }},
      {"Single", 4,
       [](TStream* s, bool& e) {
         float v = ReadSingleFromStream(s, e);
         return std::string(reinterpret_cast<char*>(&v), 4);
       }},
      {"Double", 8,
       [](TStream* s, bool& e) {
         double v = ReadDoubleFromStream(s, e);
         return std::string(reinterpret_cast<char*>(&v), 8);
       }},
  };
  for (const Reader& r : readers) {
    for (size_t have = 0; have < r.size; ++have) {
      SCOPED_TRACE(std::string(r.name) + " with " + std::to_string(have));
      Mem m(src.substr(0, have));
      bool err = false;
      const std::string got = r.read(&m, err);
      EXPECT_TRUE(err);
      // The bytes that were present come first, and the missing tail reads as zeros.
      EXPECT_EQ(got, src.substr(0, have) + std::string(r.size - have, '\0'));
      EXPECT_EQ(m.Position(), static_cast<int64_t>(have));
    }
  }
  Mem two("\x01\x02");
  bool err = false;
  // Little-endian 01 02 with two zero bytes added gives 0x0201.
  EXPECT_EQ(ReadLongintFromStream(&two, err), 0x0201);
  EXPECT_TRUE(err);
  // Extended: 1.0 cut after 9 bytes loses the exponent's high byte.
  Mem nine(std::string("\0\0\0\0\0\0\0\x80\xFF", 9));
  // The eight significand bytes hold only the integer bit, so the significand is 1.0. The exponent
  // word is 0x00FF because its high byte is missing, and the value is 2^(0xFF - 16383) with bias
  // 16383.
  EXPECT_EQ(ReadExtendedFromStream(&nine, err), std::ldexp(1.0L, 0xFF - 16383));
  EXPECT_TRUE(err);
  EXPECT_EQ(nine.Position(), 9);
}

// Hand-made 80-bit patterns: significand (with integer bit) and
// sign/exponent word.
TEST(Extended, LayoutAgainstHandMadePatterns) {
  // sig is the 64-bit significand with its explicit integer bit in bit 63. se holds the sign in
  // bit 15 and the exponent biased by 16383.
  struct Case {
    const char* name;
    long double value;
    uint64_t sig;
    uint16_t se;
  };
  const long double inf = std::numeric_limits<long double>::infinity();
  // Worked case: -2.5 is binary 1.01 times 2^1. That gives sig 0xA000000000000000 and exponent
  // 16384 (0x4000), which with the sign bit becomes 0xC000.
  std::vector<Case> cases = {
      {"1.0", 1.0L, 0x8000000000000000ull, 0x3FFF},
      {"-2.5", -2.5L, 0xA000000000000000ull, 0xC000},
      {"0", 0.0L, 0, 0},
      {"-0", -0.0L, 0, 0x8000},
      {"inf", inf, 0x8000000000000000ull, 0x7FFF},
      {"-inf", -inf, 0x8000000000000000ull, 0xFFFF},
      {"1/3 as double", static_cast<long double>(1.0 / 3.0), 0xAAAAAAAAAAAAA800ull, 0x3FFD},
      {"smallest double denormal", std::ldexp(1.0L, -1074), 0x8000000000000000ull, 0x3BCD},
      {"largest double", static_cast<long double>(DBL_MAX), 0xFFFFFFFFFFFFF800ull, 0x43FE},
  };
  // These values exist only when long double itself is the 80-bit format, with 64 significand
  // digits and max_exponent 16384.
  if (std::numeric_limits<long double>::digits == 64 &&
      std::numeric_limits<long double>::max_exponent == 16384) {
    cases.push_back({"largest", LDBL_MAX, 0xFFFFFFFFFFFFFFFFull, 0x7FFE});
    cases.push_back({"smallest normal", LDBL_MIN, 0x8000000000000000ull, 0x0001});
    // With exponent field 0 the scale is 2^(1 - 16383 - 63), so significand 1 is 2^-16445.
    cases.push_back({"smallest denormal", std::ldexp(1.0L, -16445), 1, 0});
    cases.push_back(
        {"largest denormal", LDBL_MIN - std::ldexp(1.0L, -16445), 0x7FFFFFFFFFFFFFFFull, 0});
    cases.push_back({"1 + 2^-63", 1.0L + std::ldexp(1.0L, -63), 0x8000000000000001ull, 0x3FFF});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes 0-7 hold the significand and bytes 8-9 the sign/exponent word, each little-endian.
    std::array<uint8_t, 10> want{};
    for (int i = 0; i < 8; ++i) want[i] = static_cast<uint8_t>(c.sig >> (8 * i));
    want[8] = static_cast<uint8_t>(c.se);
    want[9] = static_cast<uint8_t>(c.se >> 8);
    EXPECT_EQ(internal::EncodeExtended(c.value), want);
    const long double back = internal::DecodeExtended(want.data());
    EXPECT_EQ(back, c.value);
    // The signbit check is needed because -0 == 0 would pass the equality test alone.
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    Mem m;
    WriteExtendedToStream(&m, c.value);
    EXPECT_EQ(Bytes(m), std::string(reinterpret_cast<const char*>(want.data()), 10));
  }
}

TEST(Extended, NaNsAndInvalidPatterns) {
  // A quiet NaN is encoded as the integer bit plus the top fraction bit, an all-ones exponent and
  // a clear sign.
  const auto qnan = internal::EncodeExtended(std::numeric_limits<long double>::quiet_NaN());
  EXPECT_EQ(qnan, (std::array<uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}));
  const auto neg = internal::EncodeExtended(-std::numeric_limits<long double>::quiet_NaN());
  // A negated NaN keeps its sign, so the high byte is 0xFF.
  EXPECT_EQ(neg[9], 0xFF);
  struct Case {
    const char* name;
    uint64_t sig;
    uint16_t se;
    bool nan;
    long double value;
  };
  // Pseudo-infinity (integer bit clear, exponent all ones) and unnormal (integer bit clear,
  // nonzero exponent) both decode to NaN. Pseudo-denormal (exponent 0, integer bit set) decodes to
  // 2^-16382, the same value as the smallest normal.
  const Case cases[] = {
      {"quiet NaN", 0xC000000000000000ull, 0x7FFF, true, 0},
      {"signalling NaN", 0x8000000000000001ull, 0x7FFF, true, 0},
      {"pseudo-infinity", 0, 0x7FFF, true, 0},
      {"unnormal", 0x4000000000000000ull, 0x3FFF, true, 0},
      {"pseudo-denormal", 0x8000000000000000ull, 0x0000, false, std::ldexp(1.0L, -16382)},
      {"zero exponent, zero significand", 0, 0x8000, false, -0.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t b[10];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(c.sig >> (8 * i));
    b[8] = static_cast<uint8_t>(c.se);
    b[9] = static_cast<uint8_t>(c.se >> 8);
    const long double v = internal::DecodeExtended(b);
    EXPECT_EQ(std::isnan(v), c.nan);
    // The value is compared only for non-NaN results, because NaN never equals itself.
    if (!c.nan) {
      EXPECT_EQ(v, c.value);
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Where long double is the 80-bit layout, its memory image is an
// independent oracle for random bit patterns of normal numbers.
TEST(Extended, MatchesTheHardwareLayout) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint8_t b[16] = {};
    // Forcing bit 63 and skipping exponent 0 and 0x7FFF leaves only normal numbers. The % 0xFFFF
    // never yields 0xFFFF, but it does yield 0x7FFF.
    const uint64_t sig = rng() | 0x8000000000000000ull;
    const uint16_t se = static_cast<uint16_t>(rng() % 0xFFFF);
    if ((se & 0x7FFF) == 0x7FFF || (se & 0x7FFF) == 0) continue;
    std::memcpy(b, &sig, 8);
    std::memcpy(b + 8, &se, 2);
    long double hw;
    // b is 16 bytes and zeroed, so a long double wider than 10 bytes reads zero padding. Only the
    // first 10 bytes are compared on encode.
    std::memcpy(&hw, b, sizeof hw);
    ASSERT_EQ(internal::DecodeExtended(b), hw);
    const auto enc = internal::EncodeExtended(hw);
    ASSERT_EQ(std::memcmp(enc.data(), b, 10), 0);
  }
}
#endif

// One call of ReadLnStream: the line, the flag and the position after it.
struct Step {
  String line;
  bool eos;
  int64_t pos;
};

// By the table, mode 0 ends a line at LF, 1 at CR, 2 at either, 3 at LF followed by CR, and 4 at
// CR followed by LF. Any other mode reads to the end. A line that runs out at the end of the
// stream sets eos and keeps its trailing bytes. In mode 1, a LF after the CR opens the next line.
TEST(ReadLnStream, EolModes) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t mode;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"mode 4 CR LF", "ab\r\ncd", 4, {{u"ab", false, 4}, {u"cd", true, 6}, {u"", true, 6}}},
      {"mode 0 single LF", "\n", 0, {{u"", false, 1}, {u"", true, 1}}},
      {"mode 2 CR LF gives an empty line",
       "ab\r\n",
       2,
       {{u"ab", false, 3}, {u"", false, 4}, {u"", true, 4}}},
      {"mode 1 keeps a leading LF", "ab\r\ncd\r", 1, {{u"ab", false, 3}, {u"\ncd", false, 7}}},
      {"mode 0 trims CR LF",
       "a\r\nb\n\n",
       0,
       {{u"a", false, 3}, {u"b", false, 5}, {u"", false, 6}}},
      {"mode 0 trims two line-end characters only",
       "a\n\r\r\n",
       0,
       {{u"a", false, 2}, {u"\r", false, 5}}},
      {"mode 3 LF CR", "ab\n\rcd\r", 3, {{u"ab", false, 4}, {u"cd\r", true, 7}}},
      {"mode 3 CR alone does not end", "a\rb\n\r", 3, {{u"a\rb", false, 5}}},
      {"mode 4 LF alone does not end", "a\nb\r\n", 4, {{u"a\nb", false, 5}}},
      {"mode 4 first byte has no predecessor", "\nx\r\n", 4, {{u"\nx", false, 4}}},
      {"other mode runs to the end", "a\r\nb\n", 7, {{u"a\r\nb\n", true, 5}}},
      {"negative mode runs to the end", "a\nb", -1, {{u"a\nb", true, 3}}},
      {"end keeps trailing CR", "ab\r", 0, {{u"ab\r", true, 3}}},
      {"control and high bytes kept",
       std::string("\x01\xFF\x00z\n", 5),
       0,
       {{String(u"\x01\u00FF") + u'\0' + u"z", false, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(c.bytes);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      // eos starts as the opposite of the expected value, so each call must actually set it.
      bool eos = !c.steps[i].eos;
      EXPECT_EQ(ReadLnStream(&m, eos, c.mode), c.steps[i].line);
      EXPECT_EQ(eos, c.steps[i].eos);
      EXPECT_EQ(m.Position(), c.steps[i].pos);
    }
  }
}

// Lines longer than the reader's blocks and pairs split across them.
TEST(ReadLnStream, LinesAcrossBlocks) {
  // The CR sits at split-1 and the LF at split, so the pair straddles that offset. Mode 2 stops
  // behind the CR (pos split), while mode 4 stops behind the LF (split+1). Both return split-1
  // x's.
  for (size_t split : {size_t{255}, size_t{256}, size_t{767}, size_t{70000}}) {
    SCOPED_TRACE(split);
    std::string text(split, 'x');
    text[split - 1] = '\r';
    text += "\ny\r\n";
    for (int32_t mode : {2, 4}) {
      Mem m(text);
      bool eos = true;
      const String first = ReadLnStream(&m, eos, mode);
      EXPECT_EQ(first, String(split - 1, u'x'));
      EXPECT_EQ(m.Position(), static_cast<int64_t>(mode == 4 ? split + 1 : split));
      EXPECT_FALSE(eos);
    }
  }
}

// The line rule byte by byte, as a model for the block-wise reader.
Step ModelLine(const std::string& Text, int64_t Pos, int32_t Mode) {
  String line;
  uint8_t prev = 0;
  bool first = true;
  while (Pos < static_cast<int64_t>(Text.size())) {
    const auto b = static_cast<uint8_t>(Text[static_cast<size_t>(Pos++)]);
    line.push_back(b);
    const bool after = !first;
    first = false;
    const bool ends = Mode == 0   ? b == 10
                      : Mode == 1 ? b == 13
                      : Mode == 2 ? b == 13 || b == 10
                      : Mode == 3 ? b == 13 && after && prev == 10
                      : Mode == 4 ? b == 10 && after && prev == 13
                                  : false;
    prev = b;
    if (ends) {
      // At most two trailing CR or LF bytes are trimmed. In mode 0, "a\n\r\r\n" gives "a" at 2,
      // and then "\r\r\n" loses two bytes to give "\r" at 5.
      for (int k = 0; k < 2 && !line.empty() && (line.back() == 13 || line.back() == 10); ++k)
        line.pop_back();
      return {line, false, Pos};
    }
  }
  // A line ended by the stream's end is returned untrimmed, with eos true.
  return {line, true, Pos};
}

// Memory and file streams are read in their own buffers, a handle stream
// through copies; both string forms, over every mode, must give the lines
// of the model, also for lines that span the file stream's buffer.
TEST(ReadLnStream, AgreesWithTheByteModelOnEveryStream) {
  std::mt19937 rng(11);
  std::string text;
  auto mixed = [&](size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned r = rng() % 100;
      // Roughly 8% LF, 6% CR and the rest letters.
      text.push_back(r < 8 ? '\n' : r < 14 ? '\r' : static_cast<char>('a' + r % 26));
    }
  };
  // Short lines, one over a whole buffer, more short lines, a long last line.
  mixed(100000);
  text.append(70500, 'L');
  mixed(100000);
  text.append(66000, 'M');
  kvo::testing::TempDir tmp;
  kvo::testing::Spit(tmp.file("t"), text);
  Mem memory(text);
  TFileStream file(FromUtf8(tmp.file("t")), fmOpenRead);
  TFileStream raw(FromUtf8(tmp.file("t")), fmOpenRead);
  // The handle comes from a second file stream, so its position is independent of the one in file.
  THandleStream handle(raw.Handle());
  for (int32_t mode : {0, 1, 2, 3, 4, 9})
    for (TStream* s : std::initializer_list<TStream*>{&memory, &file, &handle})
      for (bool reuse : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << ", stream "
                                          << (s == &memory ? "memory"
                                              : s == &file ? "file"
                                                           : "handle")
                                          << (reuse ? ", reused string" : ""));
        s->SetPosition(0);
        // The buffer is prefilled with a longer string, so the reusing form must replace the old
        // contents entirely, not just overwrite a prefix.
        String line(100000, u'#');  // a longer earlier line, to be overwritten
        // Each step starts where the model's previous line ended, and the walk stops at the first
        // eos.
        for (int64_t pos = 0;;) {
          const Step want = ModelLine(text, pos, mode);
          bool eos = !want.eos;
          if (reuse) ReadLnStream(s, line, eos, mode);
          else line = ReadLnStream(s, eos, mode);
          ASSERT_EQ(line, want.line) << "from " << pos;
          ASSERT_EQ(eos, want.eos) << "from " << pos;
          ASSERT_EQ(s->Position(), want.pos) << "from " << pos;
          if (eos) break;
          pos = want.pos;
        }
      }
}

TEST(ReadLnStream, StartsAtThePosition) {
  Mem m("skip\nab\ncd");
  m.SetPosition(5);
  bool eos = true;
  // Reading starts at the current position 5, not at 0, and stops behind the LF at 8.
  EXPECT_EQ(ReadLnStream(&m, eos, 0), u"ab");
  EXPECT_EQ(m.Position(), 8);
}

TEST(StreamAsString, PairsAndBytes) {
  Mem m(std::string("\x41\x00\x42\x00\x43", 5));
  // Byte pairs form UTF-16 units low byte first. A trailing odd byte is dropped from the result
  // but still consumed, so the position is 5.
  EXPECT_EQ(StreamAsString(&m), u"AB");
  EXPECT_EQ(m.Position(), 5);
  Mem w(std::string("\x41\x01\xFF\xFE", 4));
  EXPECT_EQ(StreamAsString(&w), u"\u0141\uFEFF");
  // Across many blocks, from a position inside the stream.
  std::string big;
  for (int i = 0; i < 200000; ++i) big.push_back(static_cast<char>(i % 251));
  Mem b(big);
  b.SetPosition(3);
  // Each byte is widened to one character, reading from the current position to the end.
  const String s = StreamAsByteString(&b);
  ASSERT_EQ(s.size(), big.size() - 3);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], static_cast<uint8_t>(big[i + 3]));
  EXPECT_EQ(b.Position(), static_cast<int64_t>(big.size()));
  b.SetPosition(1);
  const String u = StreamAsString(&b);
  // From position 1, 199999 bytes give 99999 characters. Unit 1 is built from bytes 3 and 4.
  ASSERT_EQ(u.size(), (big.size() - 1) / 2);
  EXPECT_EQ(u[1], static_cast<uint8_t>(big[3]) | static_cast<uint8_t>(big[4]) << 8);
  Mem empty;
  EXPECT_EQ(StreamAsByteString(&empty), u"");
}

TEST(ReadStreamUntil, FoundNotFoundAndPositions) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t start;
    String target;
    String result;
    int32_t code;
    int64_t pos;
  };
  // The target "EnD" starts at offset 65534 and ends at 65537, so the match spans offset 65536.
  const std::string far = std::string(65534, 'a') + "EnD" + "tail";
  // By the table, matching ignores case, and the result includes the target with the position just
  // behind it. A missing target gives -1 and reads the rest. An empty target, or one with
  // characters above 0xFF, is never found.
  const std::vector<Case> cases = {
      {"case folded", "abc end xyz", 0, u"END", u"abc end", 0, 7},
      {"first occurrence", "xENDyendz", 0, u"end", u"xEND", 0, 4},
      {"from the position", "end1end2", 1, u"end", u"nd1end", 0, 7},
      {"not found reads the rest", "abc", 0, u"zz", u"abc", -1, 3},
      {"empty target is not found", "abc", 1, u"", u"bc", -1, 3},
      {"wide target is not found", "a\x41", 0, u"\u0141", u"aA", -1, 2},
      {"across a block boundary", far, 0, u"end", FromLatin1(far.substr(0, 65537)), 0, 65537},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mem m(c.bytes);
    m.SetPosition(c.start);
    // code starts at 5, so both 0 and -1 must be written.
    int32_t code = 5;
    EXPECT_EQ(ReadStreamUntil(&m, c.target, code), c.result);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(m.Position(), c.pos);
  }
}

TEST(CountAndFind, CountsToTheEndAndFindsBehindTheByte) {
  struct Case {
    std::string bytes;
    int32_t lines;
  };
  const std::vector<Case> cases = {
      {"a\nb", 1}, {"", 0}, {"\n\n\n", 3}, {std::string(100000, '\n'), 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Mem m(c.bytes);
    EXPECT_EQ(CountLinesInStream(&m), c.lines);
    EXPECT_EQ(m.Position(), static_cast<int64_t>(c.bytes.size()));
  }
  std::string hay(100000, 'x');
  hay[70000] = '#';
  Mem m(hay);
  m.SetPosition(2);
  EXPECT_TRUE(FindInStream(&m, '#'));
  // A found byte leaves the position just behind it: offset 70000 gives 70001. A failed search
  // runs on to the end.
  EXPECT_EQ(m.Position(), 70001);
  EXPECT_FALSE(FindInStream(&m, '#'));
  EXPECT_EQ(m.Position(), 100000);
  Mem z(std::string("ab\0c", 4));
  // Byte 0 can be searched for like any other byte.
  EXPECT_TRUE(FindInStream(&z, 0));
  EXPECT_EQ(z.Position(), 3);
}

}  // namespace
}  // namespace kvo
