/*
 * Checks how readItem splits a file's bytes into items, feeding it from memory. A table of cases
 * is read at several chunk sizes, so that line ends, quotes and byte 26 also fall at the edge of a
 * read. The other tests record the block requests behind long lines and check the errors from a
 * refusing source and a closed file.
 */
#include "terminal/files/text_file.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/fakes.hpp"
#include "terminal/files/failure.hpp"

namespace kunnat::terminal {
namespace {

using support::failureOf;

using Items = std::vector<Text>;

// Reads a fresh TextFile to its end. The chunk limits what the source returns per read, not what
// TextFile asks for.
Items readAll(std::string_view bytes, std::size_t chunk) {
  TextFile file(std::make_unique<MemoryByteSource>(bytes, chunk));
  Items items;
  while (auto item = readItem(file)) items.push_back(*item);
  // The end, once met, stays.
  EXPECT_FALSE(readItem(file));
  EXPECT_FALSE(readItem(file));
  return items;
}

struct ItemCase {
  const char* name;
  // A plain literal is measured up to its first NUL, so the case with NUL bytes inside needs the
  // sv suffix to keep its full length.
  std::string_view bytes;
  Items items;
};

using namespace std::string_view_literals;

// In "a,b\r\nc,\r\nd" commas and line ends both close an item, so the line end after "c," closes
// an empty one: five items from three lines. A CR right after dropped line feeds is dropped with
// them, so "ab\n\r\rcd" splits only at its second CR. In "\x1axy" the x also ends the hex escape.
const ItemCase itemCases[] = {
    {"crlf lines", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"empty and blank lines", "a\r\n\r\n   \r\nb", {"a", "", "", "b"}},
    {"commas, a trailing one gives an empty item", "a,b\r\nc,\r\nd", {"a", "b", "c", "", "d"}},
    {"leading blanks and tabs go, trailing spaces go, tabs stay",
     " \t x y  \r\nz \t  \r\n",
     {"x y", "z \t"}},
    {"quoted item runs over lines", "\"a\r\nb,c\"  ,d\r\n", {"a\r\nb,c", "d"}},
    {"quoted item then its line end", "\"ab\"\r\nc", {"ab", "c"}},
    {"quoted item keeps its blanks", "\" a \"", {" a "}},
    {"after the quote another character starts the next item", "\"ab\"cd\r\n", {"ab", "cd"}},
    {"after the quote a lone CR ends the item", "\"a\"  \rb", {"a", "b"}},
    {"after the quote a line feed is given back and dropped", "\"a\"\nb\r\n", {"a", "b"}},
    {"unclosed quote ends at the end", "x\r\n\"abc\r\n", {"x", "abc\r\n"}},
    {"empty quoted item", "\"\"\r\n", {""}},
    {"quote inside an unquoted item stays", "a\"b\r\n", {"a\"b"}},
    {"quote after leading tabs encloses the item", "\t\"ab\"cd\r\n\t \"ef", {"ab", "ef"}},
    {"last line without a line end", "ab\r\ncd", {"ab", "cd"}},
    {"byte 26 ends the file mid-line", "ab\x1axy\r\nef", {"ab"}},
    {"byte 26 after the last line end gives no empty item", "ab\r\n\x1a", {"ab"}},
    {"byte 26 ends a quoted item", "\"ab\x1axy\"", {"ab"}},
    {"line feed inside a line is dropped", "ab\ncd\r\n", {"abcd"}},
    {"line feeds only: one item up to a comma", "ab\ncd\nef,gh\n", {"abcdef", "gh"}},
    {"CR right after dropped line feeds is dropped too", "ab\n\n\rcd\r\n", {"abcd"}},
    {"LF CR LF inside a line", "ab\n\r\ncd\r\nx", {"abcd", "x"}},
    {"a second CR after a dropped one ends the item", "ab\n\r\rcd", {"ab", "cd"}},
    {"lone CR ends the item, the next byte is given back", "ab\rcd\r\n", {"ab", "cd"}},
    {"NUL bytes vanish, also between CR and LF", "a\0b\r\0\nc\0"sv, {"ab", "c"}},
    {"empty file", "", {}},
    {"blanks only", "   ", {}},
    {"a line of only a comma", ",\r\n", {"", ""}},
};

TEST(ReadItem, ItemRulesAtEveryBlockBoundary) {
  for (const ItemCase& c : itemCases) {
    // The full block size delivers these short cases in one read, 1 separates every pair of bytes,
    // and 3 cuts at varying places.
    for (const std::size_t chunk : {textFileBlockSize, std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(readAll(c.bytes, chunk), c.items) << c.name << " (chunk " << chunk << ")";
    }
  }
}

class CountingSource : public MemoryByteSource {
 public:
  using MemoryByteSource::MemoryByteSource;
  std::size_t read(std::uint8_t* buffer, std::size_t size) override {
    // Recorded before the base class reduces it to what is left, so the list shows what was asked
    // for, including the read that returns 0.
    requests.push_back(size);
    return MemoryByteSource::read(buffer, size);
  }
  std::vector<std::size_t> requests;
};

TEST(ReadItem, LongLineIsOneItemReadInBlocks) {
  const Text line(600, 'x');
  auto source = std::make_unique<CountingSource>(line + "\r\n" + line);
  // Taken before the move, after which source is null. The object itself stays in place, owned by
  // the file.
  CountingSource& counter = *source;
  TextFile file(std::move(source));
  EXPECT_EQ(readItem(file), line);
  EXPECT_EQ(readItem(file), line);
  EXPECT_FALSE(readItem(file));
  // The expected vector takes its length from the actual one, so this checks only the sizes; the
  // count has its own check.
  EXPECT_EQ(counter.requests, std::vector<std::size_t>(counter.requests.size(), textFileBlockSize));
  EXPECT_EQ(counter.requests.size(), 4u);  // 1202 bytes, then the read that finds the end
}

class RefusingSource : public ByteSource {
 public:
  std::size_t read(std::uint8_t*, std::size_t) override {
    throw Failure(ErrorNumber::permissionDenied);
  }
};

TEST(ReadItem, RefusedReadIsReportedAndClosedFileFails) {
  // Built outside failureOf, so the test also requires that constructing a TextFile reads nothing
  // yet.
  TextFile refused(std::make_unique<RefusingSource>());
  EXPECT_EQ(failureOf([&] { readItem(refused); }), ErrorNumber::permissionDenied);

  TextFile file(std::make_unique<MemoryByteSource>("a\r\n"));
  closeTextFile(file);
  // A second close must do nothing and not throw.
  closeTextFile(file);
  EXPECT_FALSE(file.isOpen());
  // Reading after a close must be an error, distinct from the empty result that marks the end.
  EXPECT_EQ(failureOf([&] { readItem(file); }), ErrorNumber::badFileNameOrNumber);
  // Never given a source, so closing has nothing to release and must still succeed.
  TextFile never;
  closeTextFile(never);
}

}  // namespace
}  // namespace kunnat::terminal
