// A text built at the end of a string, for the reports and files written
// piece by piece: each piece is copied, or each line formatted, straight
// into room the string already has, rather than every append checking and
// growing it anew.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

// The string is cut to the text when the builder ends.
class TextBuilder {
 public:
  // `room`: bytes made room for at once, the most the caller expects.
  explicit TextBuilder(std::string& out, std::size_t room = 0) : out_(out), end_(out.size()) {
    MakeRoom(room);
  }
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
  ~TextBuilder() { out_.resize(end_); }

  void Append(std::string_view text) {
    if (text.empty()) return;
    MakeRoom(text.size());
    std::memcpy(out_.data() + end_, text.data(), text.size());
    end_ += text.size();
  }

  // Where the next piece is formatted: `n` bytes, a terminating zero
  // included.
  char* Room(std::size_t n) {
    MakeRoom(n);
    room_ = n;
    return out_.data() + end_;
  }
  // Keeps what was formatted in the last Room (what snprintf returned: a
  // piece cut to the room keeps what fitted).
  void Took(int printed) {
    if (printed > 0 && room_ > 0) end_ += std::min(static_cast<std::size_t>(printed), room_ - 1);
  }

 private:
  // The string's whole capacity is room: a growth fills the new room, and
  // the string's own growth makes it for many pieces at once. The check
  // alone is made at every piece; the growth is apart, and takes no
  // reference to a local (the sanitizers would give this frame a stack of
  // its own at every call).
  void MakeRoom(std::size_t n) {
    if (out_.size() - end_ < n) Grow(n);
  }
  void Grow(std::size_t n) {
    const std::size_t wanted = end_ + n;
    const std::size_t capacity = out_.capacity();
    out_.resize(wanted > capacity ? wanted : capacity);
  }

  std::string& out_;
  std::size_t end_;
  std::size_t room_ = 0;
};

}  // namespace engine
