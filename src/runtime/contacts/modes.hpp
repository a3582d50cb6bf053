// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF mode table: each mode with its submodes, and the three groups awards are endorsed by.
// CW is the group cw; AM, FM, SSB and DIGITALVOICE are phone; every other mode is digital.
#pragma once

#include <optional>
#include <string_view>

namespace kunnat::runtime {

enum class ModeGroup { cw, phone, digital };

// The group's word: "cw", "phone", "digital".
std::string_view modeGroupName(ModeGroup group);

// The mode of the table a name stands for, as the table writes it ("SSB" for "ssb", "USB" and
// "LSB"; "MFSK" for "FT4"): a mode, or a submode (which belongs to its mode). std::nullopt for a
// name the table does not have.
std::optional<std::string_view> adifModeOf(std::string_view name);

// The group of a mode of the table, as adifModeOf gives it.
ModeGroup modeGroupOfMode(std::string_view mode);

// The group of a contact's MODE and SUBMODE (the mode decides; where it is not in the table, the
// submode's mode); std::nullopt where neither is in the table.
std::optional<ModeGroup> modeGroupOf(std::string_view mode, std::string_view submode);

}  // namespace kunnat::runtime
