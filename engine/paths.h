// Path and file helpers that every engine operation shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

// ASCII lower case; every path the programs build is lower-cased. A
// string built for the call is lowered where it is, with no copy.
std::string ToLower(std::string_view text);
// The same, in the string's own storage.
void ToLowerInPlace(std::string& text);
std::string ToLower(std::string&& text);
inline std::string ToLower(const char* text) {
  return ToLower(std::string_view(text));
}

// dst becomes first followed by second.
void ConcatInto(std::string& dst, std::string_view first, std::string_view second);

// Remembers the current drive and directory in savedDir, lower case.
void SaveCurrentDir(SeasonContext& context);

// Lower-cases path, makes the drive it names current, then makes path the
// current directory. False when the folder could not be made current (an
// empty path names none).
[[nodiscard]] bool ChangeToDir(std::string& path);

// Position just after the last backslash at or after the first occurrence
// of marker; 0 when text does not hold the marker.
std::size_t AfterLastSeparator(std::string_view text, std::string_view marker);

// Copies src over dst byte for byte, replacing dst in one step (a
// temporary file, synced and renamed over it). kSourceMissing or
// kNotWritten, after telling the user, when the source cannot be read whole
// or dst cannot be written (it is then as it was).
CopyResult CopyWholeFile(std::string_view dst, std::string_view src, const SeasonProfile& profile,
                         UserDialog& dialog);

// A plain name of a file or folder: not empty, and no drive, separator or
// parent reference that could steer a built path elsewhere.
bool IsPlainName(std::string_view name);

}  // namespace engine
