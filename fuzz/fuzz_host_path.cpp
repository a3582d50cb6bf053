// SPDX-License-Identifier: GPL-3.0-or-later
// Typed paths against a small folder tree of the host. Besides what the sanitizers catch: a path
// fails only with the documented numbers (52, 64, 70, 75, 76, 53), and a path that resolves names
// nothing but what was typed: its start (the drive's folder, the root, or the current folder)
// and then, name for name, the typed names themselves or names on disk equal to them but for
// letter case.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/host_path.hpp"
#include "runtime/failure.hpp"
#include "support/temp_tree.hpp"

namespace {

using kunnat::runtime::ErrorNumber;

struct Tree {
  Tree() {
    tree.write("logs/Loki.Txt", "loki\r\n");
    tree.write("OHC6.DAT", "601Kaskinen\r\n*\r\n");
    tree.write("J\xc3\xa4rvi/x.txt", "utf8\r\n");
    tree.write("j\xc3\xa4rvi/y.txt", "lower\r\n");
    tree.folder("empty");
    mkfifo((root + "/pipe").c_str(), 0600);
  }
  kunnat::support::TempTree tree;
  const std::string root = tree.root().string();
  const std::string missing = root + "/missing";
};

std::vector<std::string> namesOf(std::string_view path) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : path) {
    if (c == '/' || c == '\\') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

bool documented(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::badFileNameOrNumber:
    case ErrorNumber::badFileName:
    case ErrorNumber::permissionDenied:
    case ErrorNumber::pathFileAccessError:
    case ErrorNumber::pathNotFound:
    case ErrorNumber::fileNotFound:
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Tree tree;
  if (size > 256) return 0;
  const std::string typed(reinterpret_cast<const char*>(data), size);
  const kunnat::platform::DriveFolders drives{{'C', tree.root}, {'D', tree.missing}};
  std::string resolved;
  try {
    resolved = kunnat::platform::resolveHostPath(typed, drives);
  } catch (const kunnat::runtime::Failure& failure) {
    if (!documented(failure.number())) std::abort();
    return 0;
  }

  std::string_view rest = typed;
  std::string start;
  if (typed.size() >= 2 && typed[1] == ':') {
    start = tree.root;
    rest.remove_prefix(2);
  } else if (typed[0] == '/' || typed[0] == '\\') {
    start = "/";
  }
  const std::vector<std::string> typedNames = namesOf(rest);
  if (!resolved.starts_with(start)) std::abort();
  const std::vector<std::string> found = namesOf(std::string_view(resolved).substr(start.size()));
  if (found.size() != typedNames.size() &&
      !(typedNames.empty() && found == std::vector<std::string>{"."})) {
    std::abort();
  }
  for (std::size_t i = 0; i < typedNames.size(); ++i) {
    if (found[i] != typedNames[i] &&
        !kunnat::platform::sameNameIgnoringCase(typedNames[i], found[i])) {
      std::abort();
    }
  }
  struct stat status {};
  if (stat(resolved.c_str(), &status) != 0) std::abort();
  return 0;
}
