/*
 * Exercises the file, memory and string streams, checking positions, sizes, read and write counts,
 * and the exact exceptions and messages each failure raises. Each test builds its own temporary
 * folder and uses Slurp and Spit to compare what a stream reports with what actually lands on
 * disk. One test drives a file stream through thousands of random reads, writes, seeks, size
 * changes and read-ahead peeks. It mirrors each step in a plain string and position, so any drift
 * in the read-ahead block shows at the exact step that failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "support/files.h"
#include "support/fsizelimit.h"
#include "support/tempdir.h"

namespace kvo {
namespace {

using kvo::testing::TempDir;

using kvo::testing::Slurp;
using kvo::testing::Spit;

TEST(FileStream, CreateWriteReopenRead) {
  TempDir tmp;
  // The name carries a two-byte UTF-8 sequence, so converting it to String and back to a path must
  // round-trip for Slurp to find the same file.
  const String name = FromUtf8(tmp.file("data-\xC3\xA9.bin"));  // non-ASCII name
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello world", 11);
    EXPECT_EQ(f.Position(), 11);
    EXPECT_EQ(f.Size(), 11);
    // Writing in the middle must overwrite one byte, not insert or truncate, so the file stays 11
    // bytes long when the stream closes at the end of the block.
    f.SetPosition(6);
    f.WriteBuffer("W", 1);
  }
  EXPECT_EQ(Slurp(tmp.file("data-\xC3\xA9.bin")), "hello World");

  TFileStream f(name, fmOpenRead);
  char buf[32] = {};
  // Asking for 32 bytes from an 11-byte file returns 11, and the next read at the end returns 0
  // instead of raising.
  EXPECT_EQ(f.Read(buf, 32), 11);  // a short read only at the end
  EXPECT_EQ(std::string(buf, 11), "hello World");
  EXPECT_EQ(f.Read(buf, 32), 0);
  // Seek returns the new absolute position: 11 - 5 = 6 from the end, and after reading two bytes 8
  // + 1 = 9 from the current position.
  EXPECT_EQ(f.Seek(-5, soEnd), 6);
  EXPECT_EQ(f.Read(buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "Wo");
  EXPECT_EQ(f.Seek(1, soCurrent), 9);
  // A negative offset from the beginning lands before the start and raises EStreamError.
  EXPECT_THROW(f.Seek(-1, soBeginning), EStreamError);
  EXPECT_EQ(f.Position(), 9);  // a refused seek moves nothing
}

TEST(FileStream, ReadAheadAgreesWithAPlainModel) {
  // Random reads (small ones served from the read-ahead block, large ones
  // past it), writes, seeks of every origin and size changes, checked
  // against a string and a position after every step and in the file.
  TempDir tmp;
  const std::string path = tmp.file("model.bin");
  std::string model(200000, '\0');
  // A varying byte pattern (i * 31 + 7, wrapped to a byte) makes a misplaced offset show as a
  // wrong byte instead of a matching zero.
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 31 + 7);
  Spit(path, model);
  int64_t pos = 0;
  // A fixed seed keeps the 3000 steps reproducible, and SCOPED_TRACE reports which step failed.
  std::mt19937 rng(7);
  {
    TFileStream f(FromUtf8(path), fmOpenReadWrite);
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE(step);
      // Eleven operations: 0 to 4 read, 5 to 7 seek, 8 writes, 9 resizes and 10 peeks with
      // ReadAhead.
      const int op = static_cast<int>(rng() % 11);
      if (op == 10) {  // look at the bytes ahead in place; the position stays
        const uint8_t* data = nullptr;
        int32_t count = -1;
        ASSERT_TRUE(f.ReadAhead(data, count));
        // ReadAhead must report zero bytes at or past the end; otherwise it reports at most
        // ReadAheadSize bytes, and they must match the model at the current position.
        const int64_t rest = static_cast<int64_t>(model.size()) - pos;
        if (rest <= 0) {
          ASSERT_EQ(count, 0);
        } else {
          ASSERT_GT(count, 0);
          ASSERT_LE(count, std::min<int64_t>(rest, TFileStream::ReadAheadSize));
          ASSERT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)),
                    model.substr(static_cast<size_t>(pos), static_cast<size_t>(count)));
        }
      } else if (op < 5) {  // read, mostly small
        const int32_t n =
            op == 0 ? static_cast<int32_t>(rng() % 150000) : static_cast<int32_t>(rng() % 300);
        std::string buf(static_cast<size_t>(n), '\0');
        const int32_t got = f.Read(buf.data(), n);
        // The request is clipped to what lies between pos and the end, and is 0 past the end; for
        // example, pos 199900 and n 250 give 100.
        const int64_t want =
            std::max<int64_t>(0, std::min<int64_t>(n, static_cast<int64_t>(model.size()) - pos));
        ASSERT_EQ(got, want);
        ASSERT_EQ(buf.substr(0, static_cast<size_t>(got)),
                  model.substr(static_cast<size_t>(
                                   std::min<int64_t>(pos, static_cast<int64_t>(model.size()))),
                               static_cast<size_t>(got)));
        pos += got;
      } else if (op < 8) {  // seek back or ahead from each origin
        const TSeekOrigin origin = static_cast<TSeekOrigin>(rng() % 3);
        const int64_t base = origin == soBeginning ? 0
                             : origin == soCurrent ? pos
                                                   : static_cast<int64_t>(model.size());
        // Targets reach up to 100 bytes past the end, so seeks beyond the end are allowed and must
        // return the absolute target from any origin.
        const int64_t target = static_cast<int64_t>(rng() % (model.size() + 100));
        ASSERT_EQ(f.Seek(target - base, origin), target);
        pos = target;
      } else if (op == 8) {  // write a few bytes
        const std::string bytes(1 + rng() % 40, static_cast<char>('a' + rng() % 26));
        f.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        // A write past the end fills the gap with zeros, so the model is first padded up to pos;
        // replace then overwrites existing bytes and appends the rest.
        if (pos > static_cast<int64_t>(model.size())) model.resize(static_cast<size_t>(pos), '\0');
        model.replace(static_cast<size_t>(pos),
                      std::min(bytes.size(), model.size() - static_cast<size_t>(pos)), bytes);
        pos += static_cast<int64_t>(bytes.size());
      } else {  // change the size
        // New sizes reach up to 1000 bytes past the current size, covering both truncation and
        // zero-filled extension, and a position past a truncated end is pulled back to it.
        const int64_t size = static_cast<int64_t>(rng() % (model.size() + 1000));
        f.SetSize(size);
        model.resize(static_cast<size_t>(size), '\0');
        if (pos > size) pos = size;
      }
      ASSERT_EQ(f.Position(), pos);
      ASSERT_EQ(f.Size(), static_cast<int64_t>(model.size()));
    }
  }
  // Destroying the stream at the end of the block must leave every write on disk, so the file
  // equals the final model.
  EXPECT_EQ(Slurp(path), model);
}

TEST(FileStream, CreateTruncatesAndOpenWriteKeeps) {
  TempDir tmp;
  Spit(tmp.file("f"), "0123456789");
  {
    // fmOpenWrite opens the existing file without truncating it, so writing two bytes replaces
    // only the first two.
    TFileStream f(FromUtf8(tmp.file("f")), fmOpenWrite);
    f.WriteBuffer("ab", 2);
  }
  EXPECT_EQ(Slurp(tmp.file("f")), "ab23456789");
  {
    TFileStream f(FromUtf8(tmp.file("f")), fmOpenReadWrite);
    f.SetPosition(4);
    f.SetSize(3);  // position beyond the new end moves to it
    EXPECT_EQ(f.Position(), 3);
    f.SetSize(5);  // extension with zeros
    EXPECT_EQ(f.Size(), 5);
  }
  // Truncating to 3 dropped the 3 and the 4, and extending back to 5 added two zero bytes instead
  // of restoring them.
  EXPECT_EQ(Slurp(tmp.file("f")), std::string("ab2\0\0", 5));
  { TFileStream f(FromUtf8(tmp.file("f")), fmCreate); }
  EXPECT_EQ(Slurp(tmp.file("f")), "");
}

TEST(FileStream, OpenErrorsNameTheFileAndTheReason) {
  TempDir tmp;
  const String missing = FromUtf8(tmp.file("missing.txt"));
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    // The message quotes the file name and appends the system's text for the error.
    EXPECT_EQ(e.Message(), u"Cannot open file \"" + missing + u"\". No such file or directory");
  }
  const String inMissingDir = FromUtf8(tmp.file("nodir/x.txt"));
  try {
    TFileStream f(inMissingDir, fmCreate);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              u"Cannot create file \"" + inMissingDir + u"\". No such file or directory");
  }
  // A directory opens on Linux, but is no file stream.
  EXPECT_THROW(TFileStream(FromUtf8(tmp.path().string()), fmOpenRead), EFOpenError);
  // A name with an embedded NUL character must be refused as EFCreateError.
  EXPECT_THROW(TFileStream(FromUtf8(tmp.file("x")) + String(1, u'\0'), fmCreate), EFCreateError);
  Spit(tmp.file("f"), "x");
  EXPECT_THROW(TFileStream(FromUtf8(tmp.file("f")), 3), EFOpenError);  // invalid access mode
}

TEST(FileStream, ReadAndWriteErrors) {
  TempDir tmp;
  Spit(tmp.file("f"), "abc");
  TFileStream f(FromUtf8(tmp.file("f")), fmOpenRead);
  EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);  // opened read-only
  char buf[8] = {};
  // ReadBuffer differs from Read: a short read raises EReadError with a fixed message instead of
  // returning the count.
  try {
    f.ReadBuffer(buf, 5);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  // The bytes that could be read are stored and consumed.
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(f.Position(), 3);
  f.ReadBuffer(buf, 0);  // nothing asked, nothing raised
  f.WriteBuffer(buf, 0);
}

TEST(FileStream, SharingFlagsAreAdvisoryLocks) {
  TempDir tmp;
  const String name = FromUtf8(tmp.file("shared"));
  Spit(tmp.file("shared"), "data");
  {
    TFileStream a(name, fmOpenRead | fmShareDenyWrite);
    TFileStream b(name, fmOpenRead | fmShareDenyWrite);  // readers coexist
    // Two deny-write readers coexist, an exclusive open fails while they hold the file, and
    // fmShareDenyNone takes no lock, so it opens beside them.
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite | fmShareExclusive), EFOpenError);
    TFileStream c(name, fmOpenRead | fmShareDenyNone);  // asks for no lock
  }
  {
    TFileStream a(name, fmOpenReadWrite | fmShareExclusive);
    EXPECT_THROW(TFileStream(name, fmOpenRead | fmShareDenyWrite), EFOpenError);
    // A create refused by the lock must not truncate the holder's file.
    EXPECT_THROW(TFileStream(name, fmCreate | fmShareExclusive), EFCreateError);
  }
  // The file still holds its four original bytes, so the refused create did not truncate it.
  EXPECT_EQ(Slurp(tmp.file("shared")), "data");
  TFileStream again(name, fmOpenRead | fmShareExclusive);  // released on destruction
}

TEST(MemoryStream, GrowsZeroFillsAndClamps) {
  TMemoryStream m;
  // Writing at position 4 of an empty memory stream grows it to 6 and zero-fills the four skipped
  // bytes.
  m.SetPosition(4);
  m.WriteBuffer("xy", 2);
  ASSERT_EQ(m.Size(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 6),
            std::string("\0\0\0\0xy", 6));
  char buf[4];
  EXPECT_EQ(m.Read(buf, 4), 0);  // at the end
  m.SetPosition(100);
  EXPECT_EQ(m.Read(buf, 4), 0);  // beyond the end
  const uint8_t* ahead = nullptr;
  int32_t count = -1;
  EXPECT_TRUE(m.ReadAhead(ahead, count));  // beyond the end: nothing to show
  EXPECT_EQ(count, 0);
  // Seeking -2 from the end of 6 gives 4, and ReadAhead shows the last two bytes without consuming
  // them, so the later Read still gets both.
  EXPECT_EQ(m.Seek(-2, soEnd), 4);
  EXPECT_TRUE(m.ReadAhead(ahead, count));  // in place, and the position stays
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ahead), static_cast<size_t>(count)), "xy");
  EXPECT_EQ(m.Position(), 4);
  EXPECT_EQ(m.Read(buf, 4), 2);
  // The size 6 minus 7 would be -1, before the start, so the seek raises.
  EXPECT_THROW(m.Seek(-7, soEnd), EStreamError);
  m.SetPosition(5);
  // Shrinking below the position clamps the position to the new size, 2.
  m.SetSize(2);
  EXPECT_EQ(m.Position(), 2);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
  EXPECT_THROW(m.SetSize(-1), EStreamError);
}

TEST(MemoryStream, PositionOverflowIsOutOfMemoryNotACrash) {
  TMemoryStream m;
  // Position plus count would overflow a 64-bit offset, and the write must report EOutOfMemory
  // instead of wrapping.
  m.SetPosition(INT64_MAX - 1);
  EXPECT_THROW(m.WriteBuffer("abc", 3), EOutOfMemory);
}

TEST(MemoryStream, LoadAndSaveFilesAndStreams) {
  TempDir tmp;
  Spit(tmp.file("in"), std::string("a\0b\xFF", 4));
  TMemoryStream m;
  m.LoadFromFile(FromUtf8(tmp.file("in")));
  EXPECT_EQ(m.Size(), 4);
  EXPECT_EQ(m.Position(), 0);
  m.SetPosition(3);
  m.SaveToFile(FromUtf8(tmp.file("out")));  // whole contents, position untouched
  EXPECT_EQ(Slurp(tmp.file("out")), std::string("a\0b\xFF", 4));
  EXPECT_EQ(m.Position(), 3);

  TStringStream src(std::string("12345"));
  src.SetPosition(3);
  TMemoryStream copy;
  // LoadFromStream reads the whole source whatever its position (3 here), giving 5 bytes, while
  // SaveToStream writes at the destination's position, after XY.
  copy.LoadFromStream(&src);  // from the source's start
  EXPECT_EQ(copy.Size(), 5);
  TStringStream dst(std::string("XY"));
  dst.SetPosition(2);
  copy.SaveToStream(&dst);
  EXPECT_EQ(dst.DataString(), "XY12345");
  EXPECT_THROW(m.LoadFromFile(FromUtf8(tmp.file("none"))), EFOpenError);
}

TEST(Stream, CopyFrom) {
  TStringStream src(std::string("abcdef"));
  TMemoryStream dst;
  src.SetPosition(4);
  // Count 0 copies the whole source from its start, 6 bytes, even though the source sits at 4.
  EXPECT_EQ(dst.CopyFrom(&src, 0), 6);  // 0: the whole source, from its start
  src.SetPosition(1);
  EXPECT_EQ(dst.CopyFrom(&src, 2), 2);  // from the source's position
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dst.Memory()), 8), "abcdefbc");
  src.SetPosition(4);
  // Asking for 5 bytes with only 2 left copies those 2 and then raises, so the destination grows
  // from 8 to 10.
  EXPECT_THROW(dst.CopyFrom(&src, 5), EReadError);  // only 2 left: copied, then raised
  EXPECT_EQ(dst.Size(), 10);
}

TEST(StringStream, Encodings) {
  struct Case {
    TTextEncoding enc;
    String text;
    std::string bytes;
  };
  // Each case gives a text and the exact bytes the stream must hold. Latin-1 keeps only the low
  // byte, so U+0141 becomes 0x41 and cannot round-trip, which is why DataText is skipped for it.
  const Case cases[] = {
      {teUtf8, u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
      {teLatin1, u"A\u00E9\u0141", "A\xE9\x41"},  // high byte of U+0141 dropped
      {teUtf16LE, u"A\u20AC", std::string("A\0\xAC\x20", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.enc));
    TStringStream s(c.text, c.enc);
    EXPECT_EQ(s.DataString(), c.bytes);
    EXPECT_EQ(s.Position(), 0);
    if (c.enc != teLatin1) {
      EXPECT_EQ(s.DataText(), c.text);
    }
  }
  TStringStream s(u"ab", teUtf16LE);
  s.Seek(0, soEnd);
  s.WriteString(u"c");
  // The odd trailing byte cannot form a UTF-16 unit, and DataText is expected to leave it out.
  s.WriteBuffer("d", 1);  // odd last byte
  EXPECT_EQ(s.DataText(), u"abc");
  TStringStream raw(std::string("\xE9t\xC3\xA9"));  // bytes kept as given
  EXPECT_EQ(raw.DataText(), u"\u00E9t\u00E9");  // Latin-1 fallback, then UTF-8
}

TEST(MemoryStream, FailedSaveToFileLeavesThePreviousFile) {
  TempDir tmp;
  const std::string path = tmp.file("out");
  Spit(path, "previous");
  TMemoryStream m;
  m.SetSize(100000);
  // The save runs under a 4096-byte file size limit that 100000 bytes cannot fit; 0 marks the
  // expected EWriteError and 2 marks a save that finished.
  const int code = kvo::testing::WithFileSizeLimit(4096, [&] {
    try {
      m.SaveToFile(FromUtf8(path));
    } catch (const EWriteError&) {
      return 0;
    }
    return 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Slurp(path), "previous");
  // The folder holds only the target, so the failed save left no partial or extra file behind.
  EXPECT_EQ(kvo::testing::FolderListing(tmp.path()), std::vector<std::string>{"out"});
  // A path inside a folder that does not exist fails at creation with EFCreateError.
  EXPECT_THROW(m.SaveToFile(FromUtf8(tmp.file("no/such/folder"))), EFCreateError);
}
}  // namespace
}  // namespace kvo
