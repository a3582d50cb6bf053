// SPDX-License-Identifier: GPL-3.0-or-later
// The read both table loads share: a data file opened through the console, its items handed over
// one at a time, the file closed again. Which items are kept, and how many, is the caller's.
#pragma once

#include <functional>
#include <string_view>

#include "runtime/console.hpp"

namespace kunnat::loading {

// How the reading of a data file ended.
enum class ItemsEnd {
  takenEnough,  // take asked for no more
  fileEnded,    // the end of the file, or a read refused part-way: what was taken stands
  notOpened,    // the file could not be opened (on the console: the missing-file message was
                // shown and a key waited for)
};

// Opens the file that path names and gives its items to take, in order, while take returns true.
ItemsEnd readItems(runtime::DataFiles& files, std::string_view path,
                   const std::function<bool(runtime::Text&&)>& take);

// The same through the console, where a file that cannot be opened shows the missing-file message.
ItemsEnd readItems(runtime::Console& console, std::string_view path,
                   const std::function<bool(runtime::Text&&)>& take);

}  // namespace kunnat::loading
