#include "engine/texts.h"

namespace engine {

Message Compose(const MessageText& m, std::initializer_list<std::string_view> args) {
  Message out{m.kind, m.title, {}, m.emphasis};
  const std::string_view text = m.text;
  std::size_t size = text.size();
  for (std::string_view a : args) size += a.size();
  out.text.reserve(size);
  // The text between the places is copied in one piece each.
  auto arg = args.begin();
  std::size_t from = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos && arg != args.end();
       at = text.find("{}", from)) {
    out.text += text.substr(from, at - from);
    out.text += *arg++;
    from = at + 2;
  }
  out.text += text.substr(from);
  return out;
}

std::string ComposeText(const char* text, std::initializer_list<std::string_view> args) {
  return Compose(MessageText{MessageKind::kInformation, "", text, Emphasis::kNone}, args).text;
}

}  // namespace engine
