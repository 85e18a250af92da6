#include "engine/texts.h"

#include <cstring>

namespace engine {
namespace {

// The next "{}" from `from`, as text.find("{}", from) finds it, by the
// library's byte search: a search in the text a character at a time is
// traced at every character in the fuzz builds.
std::size_t FindPlace(std::string_view text, std::size_t from) {
  while (from < text.size()) {
    const void* brace = std::memchr(text.data() + from, '{', text.size() - from);
    if (brace == nullptr) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(brace) - text.data());
    if (at + 1 < text.size() && text[at + 1] == '}') return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

}  // namespace

Message Compose(const MessageText& m, std::initializer_list<std::string_view> args) {
  Message out{m.kind, m.title, {}, m.emphasis};
  const std::string_view text = m.text;
  std::size_t size = text.size();
  for (std::string_view a : args) size += a.size();
  // Sized once for every argument (the most it can need), copied into and
  // cut to what was written: an append per piece checks and grows anew.
  out.text.resize(size);
  char* to = out.text.data();
  auto put = [&to](std::string_view piece) {
    if (piece.empty()) return;
    std::memcpy(to, piece.data(), piece.size());
    to += piece.size();
  };
  auto arg = args.begin();
  std::size_t from = 0;
  for (std::size_t at = FindPlace(text, 0); at != std::string_view::npos && arg != args.end();
       at = FindPlace(text, from)) {
    put(text.substr(from, at - from));
    put(*arg++);
    from = at + 2;
  }
  put(text.substr(from));
  out.text.resize(static_cast<std::size_t>(to - out.text.data()));
  return out;
}

std::string ComposeText(const char* text, std::initializer_list<std::string_view> args) {
  return Compose(MessageText{MessageKind::kInformation, "", text, Emphasis::kNone}, args).text;
}

}  // namespace engine
