// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files/text_file.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/failure.hpp"
#include "runtime/text/text.hpp"
#include "support/failure_of.hpp"
#include "support/fakes.hpp"

namespace kunnat::runtime {
namespace {

using support::failureOf;
using support::MemoryByteSource;

using Items = std::vector<Text>;

// Collects what the optional-returning readItem gives until it returns nothing; chunk goes to the
// memory source, so a caller can move the places where reads split the bytes.
Items readAll(std::string_view bytes, std::size_t chunk) {
  TextFile file(std::make_unique<MemoryByteSource>(bytes, chunk));
  Items items;
  while (auto item = readItem(file)) items.push_back(*item);
  // The end, once met, stays.
  EXPECT_FALSE(readItem(file));
  EXPECT_FALSE(readItem(file));
  return items;
}

// The same through one item's storage, as the loaders read: what it held before, and whether the
// last item was moved out or left, must not show in the next.
Items readAllInto(std::string_view bytes, std::size_t chunk) {
  TextFile file(std::make_unique<MemoryByteSource>(bytes, chunk));
  Items items;
  Text item = "left from before, longer than any item of the table";
  while (readItem(file, item)) {
    // Alternates the two ways to leave the storage: moving out leaves it in an unspecified state,
    // copying leaves it full.
    if (items.size() % 2 == 0) {
      items.push_back(std::move(item));
    } else {
      items.push_back(item);
    }
  }
  // The call that meets the end must also empty the item, or the last text would remain in it.
  EXPECT_EQ(item, "");
  return items;
}

struct ItemCase {
  const char* name;
  std::string_view bytes;
  Items items;
};

using namespace std::string_view_literals;

// In the row with c,\r\nd the comma ends c and the line end then ends an empty item; after a
// closing quote the line end belongs to the quoted item, so no empty one follows. The NUL row
// needs its sv suffix, since a plain literal would be cut at the first NUL.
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
    // A chunk of 1 puts a boundary between CR and its LF and after a closing quote, so what the
    // reader has seen must carry over into the next read; 3 shifts the boundaries.
    for (const std::size_t chunk : {textFileBlockSize, std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(readAll(c.bytes, chunk), c.items) << c.name << " (chunk " << chunk << ")";
      EXPECT_EQ(readAllInto(c.bytes, chunk), c.items) << c.name << " (chunk " << chunk << ")";
    }
  }
}

class CountingSource : public MemoryByteSource {
 public:
  using MemoryByteSource::MemoryByteSource;
  // Notes the size asked for, not the bytes delivered, so a request that finds the end is listed
  // too.
  std::size_t read(std::uint8_t* buffer, std::size_t size) override {
    requests.push_back(size);
    return MemoryByteSource::read(buffer, size);
  }
  std::vector<std::size_t> requests;
};

TEST(ReadItem, LongLineIsOneItemReadInBigBlocks) {
  const Text line(600, 'x');
  const Text longLine(textFileBlockSize + 1000, 'y');
  auto source = std::make_unique<CountingSource>(line + "\r\n" + longLine + "\r\nz");
  // Taken before the move: the file then owns the source, which stays at its address, so the
  // reference is good while file lives.
  CountingSource& counter = *source;
  TextFile file(std::move(source));
  EXPECT_EQ(readItem(file), line);
  EXPECT_EQ(readItem(file), left(longLine, itemByteLimit));
  EXPECT_EQ(readItem(file), "z");
  EXPECT_FALSE(readItem(file));
  // The text is 1605 bytes longer than one block (600 + 2 + 1000 + 2 + 1), and three whole-block
  // requests must do for it, the end included.
  EXPECT_EQ(counter.requests, std::vector<std::size_t>(3, textFileBlockSize));
}

// Past the limit an item keeps its first itemByteLimit bytes, as cleaned, and what is left of it
// goes by the same rules, so the items after it are what they would have been.
TEST(ReadItem, ItemsPastTheLimitKeepTheirFirstBytes) {
  const std::size_t limit = itemByteLimit;
  const Text x(limit, 'x');
  // Two bytes short of the limit, so two blanks fill the item. With four blanks and y the first
  // two stay, because text follows; with six blanks and a line end they are trailing and go.
  const Text almost(limit - 2, 'x');
  const Text tabs(300, '\t');
  struct LongCase {
    const char* name;
    Text bytes;
    Items items;
  };
  const LongCase cases[] = {
      {"unquoted", x + "abc,d\r\ne", {x, "d", "e"}},
      {"exactly the limit", x + "\r\nd", {x, "d"}},
      {"blanks at the limit then more text stay", almost + "    y\r\nd", {almost + "  ", "d"}},
      {"blanks at the limit and after it go", almost + "      \r\nd", {almost, "d"}},
      {"leading tabs do not count", tabs + x + "z\r\nd", {x, "d"}},
      {"quoted", "\"" + x + "q\r\n,\" ,d", {x, "d"}},
      {"quoted after tabs", tabs + "\"" + x + "q\"rest\r\nd", {x, "d"}},
      {"line feeds and a comma past the limit", x + "ab\ncd\n\rz,d", {x, "d"}},
      {"byte 26 past the limit ends the file", x + "ab\x1a,d", {x}},
  };
  for (const LongCase& c : cases) {
    for (const std::size_t chunk : {textFileBlockSize, std::size_t{7}}) {
      EXPECT_EQ(readAll(c.bytes, chunk), c.items) << c.name << " (chunk " << chunk << ")";
    }
  }
}

TEST(ReadItem, RunsOfNulsVanishWherever) {
  // Longer than three blocks, so some reads bring only NULs and must not be taken for the end. The
  // run between CR and LF must not part them, or an empty item would appear before "c d".
  const Text nuls(3 * textFileBlockSize + 5, '\0');
  const Items items{"ab", "c d", "q"};
  EXPECT_EQ(readAll(nuls + "a" + nuls + "b\r" + nuls + "\n" + nuls + "c " + nuls + "d,\"" + nuls +
                        "q\"" + nuls,
                    textFileBlockSize),
            items);
}

class RefusingSource : public ByteSource {
 public:
  std::size_t read(std::uint8_t*, std::size_t) override {
    throw Failure(ErrorNumber::permissionDenied);
  }
};

TEST(ReadItem, RefusedReadIsReportedAndClosedFileFails) {
  // Built outside failureOf: construction must not fail, and the refusal has to come out of
  // readItem with its own number.
  TextFile refused(std::make_unique<RefusingSource>());
  EXPECT_EQ(failureOf([&] { readItem(refused); }), ErrorNumber::permissionDenied);

  TextFile file(std::make_unique<MemoryByteSource>("a\r\n"));
  closeTextFile(file);
  closeTextFile(file);
  EXPECT_FALSE(file.isOpen());
  // Reading a closed file is an error, unlike meeting the end of an open one.
  EXPECT_EQ(failureOf([&] { readItem(file); }), ErrorNumber::badFileNameOrNumber);
  TextFile never;
  closeTextFile(never);
}

}  // namespace
}  // namespace kunnat::runtime
