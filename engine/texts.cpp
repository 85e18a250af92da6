#include "engine/texts.h"

#include <cstring>

#include "engine/text_fields.h"

namespace engine {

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
  for (std::size_t at = FindText(text, "{}"); at != std::string_view::npos && arg != args.end();
       at = FindText(text, "{}", from)) {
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
