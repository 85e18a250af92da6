#include "engine/texts.h"

#include "engine/text_builder.h"

namespace engine {

namespace {

// The text with each "{}" replaced by the next argument, at the end of
// `out`.
void ComposeInto(std::string& out, std::string_view text,
                 std::initializer_list<std::string_view> args) {
  std::size_t size = text.size();
  for (std::string_view a : args) size += a.size();
  // Room for every argument at once (the most it can need).
  TextBuilder composed(out, size);
  auto arg = args.begin();
  std::size_t from = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos && arg != args.end();
       at = text.find("{}", from)) {
    composed.Append(text.substr(from, at - from));
    composed.Append(*arg++);
    from = at + 2;
  }
  composed.Append(text.substr(from));
}

}  // namespace

Message Compose(const MessageText& m, std::initializer_list<std::string_view> args) {
  Message out{m.kind, m.title, {}, m.emphasis};
  ComposeInto(out.text, m.text, args);
  return out;
}

// Only the text: no message is made around it.
std::string ComposeText(const char* text, std::initializer_list<std::string_view> args) {
  std::string out;
  ComposeInto(out, text, args);
  return out;
}

}  // namespace engine
