// SPDX-License-Identifier: GPL-3.0-or-later
// The program's words beyond its own screens (help, report, notices on standard error), in the
// user's language: msgids are English, the catalogs (po/) hold Finnish and Swedish, and gettext
// picks one by LANGUAGE, LC_ALL, LC_MESSAGES and LANG. The result comes in the locale's encoding.
// The screens, the sheet and the printer bytes never pass through here: they are Finnish always.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kunnat::runtime {

// The text domain: the catalogs are kunnat.mo.
inline constexpr const char* messageDomain = "kunnat";

// Marks a text for the catalog where it is stored (a table); tr() translates it where it is used.
constexpr const char* N_(const char* msgid) { return msgid; }

// msgid in the user's language; msgid itself where the catalog has no translation.
const char* tr(const char* msgid);

// The singular or plural form for n, in the user's language.
const char* trn(const char* singular, const char* plural, unsigned long n);

// The pattern with its arguments put in: each "%s" takes the next one, "%N$s" the Nth (so that a
// translation may order them otherwise), "%%" is a "%". A directive with no argument is left out.
std::string fill(std::string_view pattern, std::span<const std::string_view> arguments);
inline std::string fill(std::string_view pattern,
                        std::initializer_list<std::string_view> arguments) {
  return fill(pattern, std::span(arguments.begin(), arguments.size()));
}

}  // namespace kunnat::runtime
