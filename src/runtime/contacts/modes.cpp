// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/contacts/modes.hpp"

#include "runtime/text/text.hpp"

namespace kunnat::runtime {

namespace {

// Finds which mode of a fixed table a name stands for, and sorts modes into three groups.
// modeGroupOf looks up a contact's mode, then its submode if the first is unknown, through
// adifModeOf, and passes the answer to modeGroupOfMode. The table is constant and is the only data
// shared, so calls may come in any order. The names handed out are views of its literals and stay
// valid as long as the program runs.
struct Mode {
  std::string_view name;
  // Its submodes, one blank between each (a submode with a blank of its own, "OLIVIA 8/250", is
  // written with "_" for the blank).
  std::string_view submodes;
};

// Entries must be in capitals: listed raises only the name it is given, so a small letter in a
// submode here would never match.
constexpr Mode table[] = {
    {"AM", ""},
    {"ARDOP", ""},
    {"ATV", ""},
    {"CHIP", "CHIP64 CHIP128"},
    {"CLO", ""},
    {"CONTESTI", ""},
    {"CW", "PCW"},
    {"DIGITALVOICE", "C4FM DMR DSTAR FREEDV M17"},
    {"DOMINO", "DOM-M DOM4 DOM5 DOM8 DOM11 DOM16 DOM22 DOM44 DOM88 DOMINOEX DOMINOF"},
    {"DYNAMIC", "VARA_HF VARA_SATELLITE VARA_FM_1200 VARA_FM_9600"},
    {"FAX", ""},
    {"FM", ""},
    {"FSK441", ""},
    {"FT8", ""},
    {"HELL", "FMHELL FSKHELL HELL80 HELLX5 HELLX9 HFSK PSKHELL SLOWHELL"},
    {"ISCAT", "ISCAT-A ISCAT-B"},
    {"JT4", "JT4A JT4B JT4C JT4D JT4E JT4F JT4G"},
    {"JT6M", ""},
    {"JT9",
     "JT9-1 JT9-2 JT9-5 JT9-10 JT9-30 JT9A JT9B JT9C JT9D JT9E JT9E_FAST JT9F JT9F_FAST JT9G "
     "JT9G_FAST JT9H JT9H_FAST"},
    {"JT44", ""},
    {"JT65", "JT65A JT65B JT65B2 JT65C JT65C2"},
    {"MFSK",
     "FSQCALL FST4 FST4W FT4 JS8 JTMS MFSK4 MFSK8 MFSK11 MFSK16 MFSK22 MFSK31 MFSK32 "
     "MFSK64 MFSK64L MFSK128 MFSK128L Q65"},
    {"MSK144", ""},
    {"MT63", ""},
    {"OLIVIA",
     "OLIVIA_4/125 OLIVIA_4/250 OLIVIA_8/250 OLIVIA_8/500 OLIVIA_16/500 OLIVIA_16/1000 "
     "OLIVIA_32/1000"},
    {"OPERA", "OPERA-BEACON OPERA-QSO"},
    {"PAC", "PAC2 PAC3 PAC4"},
    {"PAX", "PAX2"},
    {"PKT", ""},
    {"PSK",
     "8PSK125 8PSK125F 8PSK125FL 8PSK250 8PSK250F 8PSK250FL 8PSK500 8PSK500F 8PSK1000 "
     "8PSK1000F 8PSK1200F FSK31 PSK10 PSK31 PSK63 PSK63F PSK63RC4 PSK63RC5 PSK63RC10 "
     "PSK63RC20 PSK63RC32 PSK125 PSK125C12 PSK125R PSK125RC10 PSK125RC12 PSK125RC16 "
     "PSK125RC4 PSK125RC5 PSK250 PSK250C6 PSK250R PSK250RC2 PSK250RC3 PSK250RC5 PSK250RC6 "
     "PSK250RC7 PSK500 PSK500C2 PSK500C4 PSK500R PSK500RC2 PSK500RC3 PSK500RC4 PSK800C2 "
     "PSK800RC2 PSK1000 PSK1000C2 PSK1000R PSK1000RC2 PSKAM10 PSKAM31 PSKAM50 PSKFEC31 "
     "QPSK31 QPSK63 QPSK125 QPSK250 QPSK500 SIM31"},
    {"Q15", ""},
    {"QRA64", "QRA64A QRA64B QRA64C QRA64D QRA64E"},
    {"ROS", "ROS-EME ROS-HF ROS-MF"},
    {"RTTY", "ASCI"},
    {"RTTYM", ""},
    {"SSB", "LSB USB"},
    {"SSTV", ""},
    {"T10", ""},
    {"THOR", "THOR-M THOR4 THOR5 THOR8 THOR11 THOR16 THOR22 THOR25X4 THOR50X1 THOR50X2 THOR100"},
    {"THRB", "THRBX THRBX1 THRBX2 THRBX4 THROB1 THROB2 THROB4"},
    {"TOR", "AMTORFEC GTOR NAVTEX SITORB"},
    {"V4", ""},
    {"VOI", ""},
    {"WINMOR", ""},
    {"WSPR", ""},
};

// A submode of the list equals name, "_" standing for a blank.
bool listed(std::string_view submodes, std::string_view name) {
  while (!submodes.empty()) {
    const std::size_t blank = submodes.find(' ');
    const std::string_view submode = submodes.substr(0, blank);
    // Equal length is required first, which keeps the index inside both texts and stops "PSK6"
    // from matching "PSK63".
    bool same = submode.size() == name.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) {
      // The name "olivia 8/250" matches the entry "OLIVIA_8/250", whose "_" at index 6 is read as
      // a blank.
      const char c = submode[i] == '_' ? ' ' : submode[i];
      same = asciiUpper(name[i]) == c;
    }
    if (same) return true;
    // Without this break the last submode would be tried forever, since npos + 1 is 0 and removes
    // nothing.
    if (blank == std::string_view::npos) break;
    submodes.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

// modesFrom compares a filter's items with these words, so changing one changes what a mode filter
// accepts.
std::string_view modeGroupName(ModeGroup group) {
  switch (group) {
    case ModeGroup::cw:
      return "cw";
    case ModeGroup::phone:
      return "phone";
    case ModeGroup::digital:
      break;
  }
  return "digital";
}

std::optional<std::string_view> adifModeOf(std::string_view name) {
  name = trimBlanks(name);
  // An empty name has no first character to read below.
  if (name.empty()) return std::nullopt;
  const char first = asciiUpper(name[0]);
  for (const Mode& mode : table) {
    // Comparing the first letter rules out most of the table before the full comparison.
    if (mode.name[0] == first && equalsIgnoringCase(name, mode.name)) return mode.name;
  }
  // Submodes are searched only after every mode name has failed: "usb" matches no mode, then is
  // found in the list of SSB, and "SSB" is returned.
  for (const Mode& mode : table) {
    if (listed(mode.submodes, name)) return mode.name;
  }
  return std::nullopt;
}

// The comparison is exact and whatever is not named here comes out as digital, even "cw" in small
// letters or an unknown name; callers therefore pass only what adifModeOf returned.
ModeGroup modeGroupOfMode(std::string_view mode) {
  if (mode == "CW") return ModeGroup::cw;
  if (mode == "AM" || mode == "FM" || mode == "SSB" || mode == "DIGITALVOICE") {
    return ModeGroup::phone;
  }
  return ModeGroup::digital;
}

std::optional<ModeGroup> modeGroupOf(std::string_view mode, std::string_view submode) {
  std::optional<std::string_view> known = adifModeOf(mode);
  // ContactFilter::passes resolves a contact's mode by the same two steps; the two must stay
  // alike, or a filter and a group count would disagree about a contact.
  if (!known) known = adifModeOf(submode);
  if (!known) return std::nullopt;
  return modeGroupOfMode(*known);
}

}  // namespace kunnat::runtime
