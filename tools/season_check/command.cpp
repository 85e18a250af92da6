/*
 * Helpers for the commands: they parse options, translate typed host paths into DOS paths and word
 * DOS paths for the user again. A command runs ParseOptions over its words, turns what it got into
 * DOS paths with DosPath or UtilDir, and gives each DOS path with its typed form to
 * UserPaths::Add, so that Show can use that form in messages. ParseOptions works on getopt's
 * global state, so two calls must not overlap.
 */
#include "tools/season_check/command.h"

#include <getopt.h>

#include <algorithm>
#include <filesystem>

#include "engine/paths.h"
#include "platform/dosfs.h"

namespace season_tools {

bool ParseOptions(const std::vector<std::string>& args, const std::vector<ValueOption>& options,
                  std::vector<std::string>& operands, std::string& why,
                  const std::vector<FlagOption>& flags) {
  std::vector<std::string> words = {"season_check"};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, which must not grow or change from here on.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<option> longOptions;
  longOptions.reserve(options.size() + flags.size() + 1);
  for (const ValueOption& o : options)
    longOptions.push_back({o.name, required_argument, nullptr, 0});
  for (const FlagOption& f : flags) longOptions.push_back({f.name, no_argument, nullptr, 0});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt keeps its state in globals: optind 0 starts a new command line.
  optind = 0;
  opterr = 0;
  const int argc = static_cast<int>(words.size());
  for (;;) {
    int index = -1;
    // The leading colon makes getopt_long return ':' for a missing value, which tells it apart
    // from an unknown option.
    const int c = getopt_long(argc, argv.data(), ":", longOptions.data(), &index);
    if (c == -1) break;
    if (c == 0 && index >= 0) {
      const std::size_t i = static_cast<std::size_t>(index);
      // The table holds the value options first, then the flags: with two value options, index 2
      // is flags[0].
      if (i < options.size()) {
        *options[i].value = optarg;
      } else {
        *flags[i - options.size()].set = true;
      }
      continue;
    }
    const std::string word = argv[static_cast<std::size_t>(optind - 1)];
    if (c == ':') {
      why = "option " + word + " needs a value";
    } else {
      why = "unknown option: " + (word.starts_with("--") ? word : word.substr(0, 2));
    }
    return false;
  }
  // getopt_long has moved the operands behind the options by now; the closing null pointer is left
  // out.
  operands.assign(argv.begin() + optind, argv.end() - 1);
  return true;
}

std::string DosPath(const std::string& host) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(host, ec);
  if (ec || host.empty()) return "";
  // Normalised as text alone, so the path need not exist.
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return platform::DosPathOf(text);
}

std::optional<std::string> UtilDir(const std::string& host, CommandOutput& io) {
  std::string dos = DosPath(host);
  if (dos.empty() || !platform::Exists(dos)) {
    io.err += "season_check: no such util directory: " + host + "\n";
    return std::nullopt;
  }
  return dos;
}

void UserPaths::Add(std::string dos, std::string asTyped) {
  while (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
  roots_.emplace_back(engine::ToLower(dos), std::move(asTyped));
  // Longest root first, so Show meets the most specific one before its parents.
  std::stable_sort(roots_.begin(), roots_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string UserPaths::Show(std::string_view dos) const {
  const std::string lower = engine::ToLower(dos);
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  for (const auto& [root, typed] : roots_) {
    const bool atRoot = !root.empty() && root.back() == '\\';
    if (!lower.starts_with(root) ||
        (lower.size() > root.size() && !atRoot && lower[root.size()] != '\\')) {
      continue;
    }
    std::string rest = std::string(dos.substr(std::min(lower.size(), root.size() + !atRoot)));
    if (rest.empty()) return typed;
    // The names as they are on disk, where they are there.
    const std::string hostRoot = platform::HostPath(root);
    const std::string hostFull = platform::HostPath(dos);
    if (!hostRoot.empty() && hostFull.size() > hostRoot.size() + 1 &&
        hostFull.starts_with(hostRoot) && hostFull[hostRoot.size()] == separator) {
      rest = hostFull.substr(hostRoot.size() + 1);
    } else {
      std::replace(rest.begin(), rest.end(), '\\', separator);
    }
    // A simulator typed without a folder has an empty parent path, so the name stands alone.
    if (typed.empty()) return rest;
    if (typed.back() == '/' || typed.back() == separator) return typed + rest;
    std::string shown = typed;
    shown += separator;
    return shown + rest;
  }
  return std::string(dos);
}

}  // namespace season_tools
