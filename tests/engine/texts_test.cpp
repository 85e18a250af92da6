#include "engine/texts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_builder.h"
#include "engine/text_fields.h"

namespace {

// Each "{}" takes the next argument; braces that are no pair, places
// beyond the arguments and arguments beyond the places stay as they are.
TEST(Compose, PutsEachArgumentAtTheNextPlace) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> args;
    const char* expected;
  } cases[] = {
      {"", {}, ""},
      {"", {"unused"}, ""},
      {"no places", {"unused"}, "no places"},
      {"{}", {"a"}, "a"},
      {"file '{}' and '{}'.", {"C:\\x", "y"}, "file 'C:\\x' and 'y'."},
      {"{}{}", {"a", "b"}, "ab"},
      {"{{}}", {"a"}, "{a}"},
      {"{ } {", {"a"}, "{ } {"},
      {"end {", {"a"}, "end {"},
      {"{} and {} and {}", {"a"}, "a and {} and {}"},
      {"{}", {""}, ""},
      {"x{}y", {"{}"}, "x{}y"},  // an argument's own braces stay
  };
  for (const Case& c : cases) {
    const engine::MessageText m{engine::MessageKind::kWarning, "Title", c.text,
                                engine::Emphasis::kNone};
    const engine::Message out = engine::Compose(m, c.args);
    EXPECT_EQ(out.text, c.expected) << c.text;
    EXPECT_EQ(out.title, std::string("Title"));
    EXPECT_EQ(out.kind, engine::MessageKind::kWarning);
  }
}

// A builder writes after what the string held, and cuts the string to what
// it wrote; a formatted piece longer than its room keeps what fitted, as
// snprintf left it.
TEST(TextBuilder, AppendsAfterTheStringAndKeepsWhatFitted) {
  std::string out = "head:";
  const std::string longer = "longer";
  {
    engine::TextBuilder b(out, 2);
    b.Append("");
    b.Append("ab");
    b.Took(std::snprintf(b.Room(8), 8, "%d|", 42));
    b.Took(std::snprintf(b.Room(4), 4, "%s", longer.c_str()));
    b.Append(std::string(100, 'x'));
  }
  EXPECT_EQ(out, "head:ab42|lon" + std::string(100, 'x'));
  { engine::TextBuilder nothing(out, 1000); }
  EXPECT_EQ(out.size(), 5u + 2 + 3 + 3 + 100);
}

}  // namespace
