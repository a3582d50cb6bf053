// SPDX-License-Identifier: GPL-3.0-or-later
// Data files read item by item: a CR LF or a comma ends an item, leading blanks and trailing spaces
// go, a line feed alone is no line end, the file ends at its last byte or at its first byte 26.
// Read only; nothing here ever creates or writes a file. Where the bytes come from is the
// console's data-file seam's business.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

class DataFiles;

// What tells one state of a file from another: which file it is, its size and its change time.
// A file written to, truncated or replaced has another version.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t changeSeconds = 0;
  std::int64_t changeNanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
};

// Where the bytes of a text file come from: the file system, or memory in tests and fuzzing.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. Failure 70 or 75 when the read is refused.
  virtual std::size_t read(std::uint8_t* buffer, std::size_t size) = 0;
  // Where the read position stands in a hole of a sparse file, moves to the hole's end and gives
  // how many bytes it passed over, which would all have read as NUL. Elsewhere, and wherever the
  // file cannot tell, it stays and gives 0. It never moves backwards.
  virtual std::uint64_t skipHole() { return 0; }
  // The file's version now; std::nullopt where the source has none (memory).
  virtual std::optional<FileVersion> version() const { return std::nullopt; }
};

// The bytes are fetched this many at a time; a give-back never reaches outside the block in hand.
constexpr std::size_t textFileBlockSize = 64 * 1024;
// An item keeps at most this many bytes, far beyond any real line and beyond what the screen or
// the sheet can show; the rest of a longer item is read and dropped by the same rules, so the next
// item starts where it would have. A stray big file cannot take the memory with it.
constexpr std::size_t itemByteLimit = 64 * 1024;

class TextFile {
 public:
  // A file that is not open: every read fails with 52, closing it does nothing.
  TextFile() = default;
  explicit TextFile(std::unique_ptr<ByteSource> source);
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();

  bool isOpen() const { return source_ != nullptr; }

 private:
  friend bool readItem(TextFile& file, Text& item);
  friend void closeTextFile(TextFile& file);
  class Reader;

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<std::uint8_t[]>
      block_;                 // textFileBlockSize bytes and a NUL after them, while open
  std::size_t position_ = 0;  // next byte of block_ to hand out
  std::size_t filled_ = 0;    // bytes of block_ that hold file data
  bool ended_ = false;        // once set, every read meets the end again
};

// Opens the existing data file that path names, through files. The failures of DataFiles::open.
TextFile openTextFile(DataFiles& files, std::string_view path);
// The next item, at most itemByteLimit bytes, or std::nullopt at the end of the file ("Input past
// end of file", 62).
// Failure 70 or 75 when the file system refuses a read; 52 when the file is not open.
std::optional<Text> readItem(TextFile& file);
// The same into item, in the storage it already has where that is big enough: a loop that keeps
// few of the items costs no allocation for the others. False, with item empty, at the end.
bool readItem(TextFile& file, Text& item);
// Releases the file; closing a closed file does nothing.
void closeTextFile(TextFile& file);

}  // namespace kunnat::runtime
