// SPDX-License-Identifier: GPL-3.0-or-later
// The old log's record: one line of fixed columns, counted from 1 as mid() counts them. An ADIF
// record is written into the same columns, so the loads and the reports read both alike. This
// names the columns; it reads and checks nothing.
#pragma once

#include "runtime/text/text.hpp"

namespace kunnat::loading {

// Characters start to start + length - 1 of a line.
struct RecordField {
  int start = 1;
  int length = 0;
};

namespace logRecord {

inline constexpr RecordField date{1, 6};  // day, month and year, two digits each
inline constexpr RecordField time{7, 4};
inline constexpr RecordField call{11, 10};
inline constexpr RecordField sent{22, 3};
inline constexpr RecordField received{25, 3};
inline constexpr RecordField band{28, 3};
inline constexpr RecordField mode{31, 4};
// The municipality number: its first character is the call district digit, and a record matches
// a municipality on these three characters. An ADIF record's number field runs on past them.
inline constexpr RecordField number{36, 3};

}  // namespace logRecord

// The field's characters of a line; fewer, or none, where the line ends first.
inline runtime::Text fieldOf(const runtime::Text& line, RecordField field) {
  return runtime::mid(line, field.start, field.length);
}

// The record's date as the reports print it: day, month and year with points between (24.12.91).
inline runtime::Text dottedDate(const runtime::Text& record) {
  const auto part = [&](int index) {
    return fieldOf(record, {logRecord::date.start + 2 * index, 2});
  };
  return part(0) + "." + part(1) + "." + part(2);
}

}  // namespace kunnat::loading
