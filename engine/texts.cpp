#include "engine/texts.h"

namespace engine {

Message Compose(const MessageText& m, std::initializer_list<std::string_view> args) {
  Message out{m.kind, m.title, {}, m.emphasis};
  std::string_view text = m.text;
  auto arg = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && arg != args.end()) {
      out.text += *arg++;
      ++i;
    } else {
      out.text += text[i];
    }
  }
  return out;
}

std::string ComposeText(const char* text, std::initializer_list<std::string_view> args) {
  return Compose(MessageText{MessageKind::kInformation, "", text, Emphasis::kNone}, args).text;
}

}  // namespace engine
