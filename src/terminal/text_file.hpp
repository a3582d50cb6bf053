// Data files read item by item: a CR LF or a comma ends an item, leading blanks and trailing spaces
// go, a line feed alone is no line end, the file ends at its last byte or at its first byte 26.
// Read only; nothing here ever creates or writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "terminal/text.hpp"

namespace kunnat::terminal {

// Where the bytes of a text file come from: the file system, or memory in tests and fuzzing.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes into buffer; 0 at the end. Failure 70 or 75 when the read is refused.
  virtual std::size_t read(std::uint8_t* buffer, std::size_t size) = 0;
};

// Looks up a setting such as KUNNAT_DRIVE_C; nullptr when unset.
using Environment = std::function<const char*(const char*)>;

class TextFile {
 public:
  explicit TextFile(std::unique_ptr<ByteSource> source);
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();
  // ... implementation details chosen by the implementer (block buffer, give-back, end flag).
};

// Opens an existing regular file for reading. A typed path may use back-slashes, a drive letter
// (looked up as KUNNAT_DRIVE_<letter>) and any letter case. Failure 52, 64, 70, 75, 76 or 53.
TextFile openTextFile(std::string_view path, const Environment& environment);
// The next item, or std::nullopt at the end of the file ("Input past end of file", 62).
// Failure 70 or 75 when the file system refuses a read.
std::optional<Text> readItem(TextFile& file);
// Releases the file; closing a closed file does nothing.
void closeTextFile(TextFile& file);

}  // namespace kunnat::terminal
