// The buffered byte reader leaves the stream right behind the last byte
// taken, however far it read ahead.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/streams.h"
#include "platform/strings.h"
#include "streams/internal/byte_reader.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace kvo::internal {
namespace {

// Memory and file streams are read in place, a handle stream through
// copied blocks; the three must agree.
TEST(StreamByteReader, PositionEndsBehindTheLastByteTaken) {
  // The pattern is i*7 truncated to a byte, so the expected byte at every offset is known and a
  // read from the wrong offset shows.
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7));
  kvo::testing::TempDir tmp;
  kvo::testing::Spit(tmp.file("f"), bytes);
  TMemoryStream memory;
  memory.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  TFileStream file(FromUtf8(tmp.file("f")), fmOpenRead);
  // A second open of the file supplies the handle, so the handle stream and file keep separate
  // positions.
  TFileStream raw(FromUtf8(tmp.file("f")), fmOpenRead);
  THandleStream handle(raw.Handle());
  for (TStream* s : std::initializer_list<TStream*>{&memory, &file, &handle})
    for (size_t first : {size_t{1}, size_t{24}, size_t{256}})
      for (size_t take : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{70000},
                          bytes.size() - 1, bytes.size()}) {
        SCOPED_TRACE(::testing::Message() << "stream "
                                          << (s == &memory ? "memory"
                                              : s == &file ? "file"
                                                           : "handle")
                                          << ", first block " << first << ", take " << take);
        // Starting at 3 puts reading off any block boundary. Takes of 0 or 1 read nothing and must
        // leave the position at 3.
        s->SetPosition(3);
        {
          // Leaving this scope destroys the reader, and that must set the stream position just
          // behind the last byte taken.
          StreamByteReader r(s, first);
          for (size_t i = 3; i < take; ++i) {
            uint8_t b = 0;
            ASSERT_TRUE(r.Next(b));
            ASSERT_EQ(b, static_cast<uint8_t>(bytes[i]));
          }
          // At the full length, the next read reports the end.
          if (take == bytes.size()) {
            uint8_t b = 0;
            EXPECT_FALSE(r.Next(b));
          }
        }
        EXPECT_EQ(s->Position(), static_cast<int64_t>(std::max<size_t>(take, 3)));
      }
}

TEST(StreamByteReader, PeekBackAndTheEnd) {
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SetPosition(0);
  StreamByteReader r(&m);
  uint8_t b = 0;
  ASSERT_TRUE(r.Peek(b));
  EXPECT_EQ(b, 'a');
  ASSERT_TRUE(r.Next(b));
  // Back returns the byte just taken, so Next yields 'a' again.
  r.Back();
  ASSERT_TRUE(r.Next(b));
  EXPECT_EQ(b, 'a');
  ASSERT_TRUE(r.Next(b));
  ASSERT_TRUE(r.Next(b));
  EXPECT_FALSE(r.Next(b));
  EXPECT_FALSE(r.Peek(b));
  // Finish must put the stream behind the three bytes taken.
  r.Finish();
  EXPECT_EQ(m.Position(), 3);
}

}  // namespace
}  // namespace kvo::internal
