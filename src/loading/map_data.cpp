// SPDX-License-Identifier: GPL-3.0-or-later
#include "loading/map_data.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "loading/data_file_items.hpp"
#include "runtime/failure.hpp"
#include "runtime/text/messages.hpp"

namespace kunnat::loading {

namespace {

using runtime::fill;
using runtime::tr;

// Both shipped files are some tens of kilobytes; a file picked by mistake stops here.
constexpr std::size_t mapFileByteLimit = 16 * 1024 * 1024;

// n separators give n + 1 fields, empty ones kept: "a", tab, tab, "b" is three fields with an
// empty middle one, and an empty line is one empty field. The fields are views into the line, not
// copies.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

// A table's rows, cut into fields, with the columns found by their names in the header row.
class Table {
 public:
  // The header is the first line that is not empty. Columns are matched by exact name, so their
  // order in the file is free and extra ones are ignored. Rows are handed out as views into the
  // text, which must outlive them.
  Table(std::string_view text, std::initializer_list<std::string_view> columns) : text_(text) {
    std::vector<std::string_view> header;
    if (!nextRow(header)) throw MapDataFault(tr("no header row"));
    for (const std::string_view column : columns) {
      std::size_t index = 0;
      while (index < header.size() && header[index] != column) ++index;
      if (index == header.size()) {
        throw MapDataFault(fill(tr("the header has no column '%s'"), {column}));
      }
      columns_.push_back(index);
    }
  }

  // The next row that is not empty, its fields in the order the columns were named.
  bool next(std::vector<std::string_view>& fields) {
    std::vector<std::string_view> row;
    if (!nextRow(row)) return false;
    fields.clear();
    for (const std::size_t column : columns_) {
      // Only the named columns have to be there: a row may stop short of the header's width as
      // long as it reaches the last of them.
      if (column >= row.size()) fault(tr("too few fields"));
      fields.push_back(row[column]);
    }
    return true;
  }

  // The line named is the one nextRow read last, so a fault in a row must be raised before the
  // next row is asked for.
  [[noreturn]] void fault(const std::string& what) const {
    throw MapDataFault(fill(tr("line %1$s: %2$s"), {std::to_string(line_), what}));
  }

 private:
  bool nextRow(std::vector<std::string_view>& row) {
    while (!text_.empty()) {
      const std::size_t end = text_.find('\n');
      std::string_view line = text_.substr(0, end);
      // Without the npos case a last line with no newline would never be consumed: npos + 1 wraps
      // to 0, nothing is removed and the loop reads that line for ever.
      text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
      // Counted before empty lines are skipped, so the number agrees with the line in the file.
      ++line_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      row = split(line, '\t');
      return true;
    }
    return false;
  }

  std::string_view text_;
  std::vector<std::size_t> columns_;
  int line_ = 0;
};

// The map is of Finland: a point far outside it is a mistake, and one a quarter of the globe away
// would have no place in the projection at all.
constexpr double southmost = 50, northmost = 75, westmost = 0, eastmost = 50;

double degrees(const Table& table, std::string_view field, double least, double most,
               const char* what) {
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The number must fill the whole field: "60.2x" stops at the x and is refused, as is an empty
  // field. The bounds are tested negated because a NaN, which from_chars accepts as "nan", fails
  // both comparisons and so is refused too.
  if (error != std::errc() || end != field.data() + field.size() || !(value >= least) ||
      !(value <= most)) {
    table.fault(fill(tr(what), {field, std::to_string(static_cast<int>(least)),
                                std::to_string(static_cast<int>(most))}));
  }
  return value;
}

GeoPoint pointOf(const Table& table, std::string_view latitude, std::string_view longitude) {
  return {degrees(table, latitude, southmost, northmost,
                  runtime::N_("'%1$s' is not a latitude of the map (%2$s to %3$s)")),
          degrees(table, longitude, westmost, eastmost,
                  runtime::N_("'%1$s' is not a longitude of the map (%2$s to %3$s)"))};
}

std::string wholeFile(runtime::DataFiles& files, std::string_view name) {
  std::unique_ptr<runtime::ByteSource> source;
  try {
    source = files.openDataFile(name);
  } catch (const runtime::Failure& failure) {
    if (const std::optional<std::string> nowhere = notFoundInDataFolders(files, name, failure)) {
      throw MapDataFault(*nowhere);
    }
    throw MapDataFault(std::string(name) + ": " +
                       std::string(runtime::errorMessage(failure.number())));
  }
  std::string text;
  std::uint8_t buffer[64 * 1024];
  try {
    while (const std::size_t got = source->read(buffer, sizeof buffer)) {
      text.append(reinterpret_cast<const char*>(buffer), got);
      // Tested after each piece, so the text can pass the limit by at most one buffer before
      // reading stops.
      if (text.size() > mapFileByteLimit) {
        throw MapDataFault(fill(tr("%s: too big for a map file"), {name}));
      }
    }
  } catch (const runtime::Failure& failure) {
    throw MapDataFault(std::string(name) + ": " +
                       std::string(runtime::errorMessage(failure.number())));
  }
  return text;
}

template <class Parse>
auto parsed(runtime::DataFiles& files, std::string_view name, Parse parse) {
  // Outside the try, since wholeFile's faults already name the file and would be headed by it
  // twice. The text stays alive here while parse works on views of it; what the parsers return
  // holds no views.
  const std::string text = wholeFile(files, name);
  try {
    return parse(text);
  } catch (const MapDataFault& fault) {
    throw MapDataFault(std::string(name) + ": " + fault.what());
  }
}

}  // namespace

// "091" goes 0, 9, 91. Three digits give 0 to 999, so the result can index MunicipalityPlaces
// unchecked.
std::optional<int> codeNumber(std::string_view code) {
  if (code.size() != 3) return std::nullopt;
  int number = 0;
  for (const char c : code) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

MunicipalityPlaces parsePlaces(std::string_view text) {
  MunicipalityPlaces places{};
  Table table(text, {"code", "lat", "lon"});
  std::vector<std::string_view> fields;
  while (table.next(fields)) {
    const std::optional<int> code = codeNumber(fields[0]);
    if (!code) table.fault(fill(tr("'%s' is not a three-digit code"), {fields[0]}));
    std::optional<GeoPoint>& place = places[static_cast<std::size_t>(*code)];
    if (place) table.fault(fill(tr("code %s is given twice"), {fields[0]}));
    place = pointOf(table, fields[1], fields[2]);
  }
  return places;
}

Outline parseOutline(std::string_view text) {
  Outline outline;
  // From a ring's name to its index in the outline. An index stays good when the outline grows,
  // where a pointer to a ring would not.
  std::map<std::string, std::size_t, std::less<>> rings;
  Table table(text, {"ring", "lon", "lat"});
  std::vector<std::string_view> fields;
  while (table.next(fields)) {
    auto ring = rings.find(fields[0]);
    if (ring == rings.end()) {
      // The size before emplace_back is the new ring's index. Rings keep the order in which they
      // first appear, and the rows of one need not stand together.
      ring = rings.emplace(std::string(fields[0]), outline.size()).first;
      outline.emplace_back();
    }
    // The columns were asked for as ring, lon, lat, so the latitude is fields[2].
    outline[ring->second].push_back(pointOf(table, fields[2], fields[1]));
  }
  return outline;
}

MapData loadMapData(runtime::DataFiles& files) {
  // A braced list is evaluated left to right, so when both files are bad the places file is the
  // one reported.
  return {parsed(files, placesFileName, parsePlaces), parsed(files, outlineFileName, parseOutline)};
}

}  // namespace kunnat::loading
