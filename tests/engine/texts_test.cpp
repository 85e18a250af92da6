#include "engine/texts.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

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

}  // namespace
