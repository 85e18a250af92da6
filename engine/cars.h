// The race's car set: the simulator's car set list, its car files, and the
// race strengths that the race folder's NN.set puts into them for the race.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/season.h"

namespace engine {

// Lines of a race folder's NN.set are read in pieces of this many characters.
inline constexpr std::size_t kStrengthsLineChars = 119;

// Columns of strengths 0 to 7 in a line of NN.set (the car number stands
// at column 0): the pairs come last pair first.
inline constexpr std::size_t kStrengthColumns[8] = {27, 31, 19, 23, 11, 15, 3, 7};

// One line of NN.set as the race run reads it.
struct StrengthsLine {
  std::int32_t carNumber = 0;
  std::int32_t strengths[8] = {};
};
StrengthsLine ReadStrengthsLine(std::string_view line);

// Which cars of the installed car set cannot be used: car files that are
// missing, shorter than their fields or named outside the CARS folder, and
// the records the list lacks. Sets table.missingCars (upper case, joined by
// ", "); kCarsMissing when it is not empty.
FieldResult CheckMissingCars(const SeasonContext& context, FieldTable& table);

// Reads the car set list and every car file into table.cars and the first
// entries. kCarsMissing, with nothing loaded, when cars are missing.
FieldResult LoadField(const SeasonContext& context, FieldTable& table);

// LoadField over another car set list (a race folder's, read before it is
// installed); the car files are still those of the CARS directory.
FieldResult LoadFieldFrom(const SeasonContext& context, std::string_view listPath,
                          FieldTable& table);

// Reads a car file's bytes into `bytes` (its path as CarFilePath forms
// it); false when it cannot be read whole.
using CarFileReader = std::function<bool(std::string_view path, std::string& bytes)>;

// LoadFieldFrom over a car set list read whole already, with the car files
// read by `readCar`: a caller that loads many fields (the season checker)
// reads each file once.
FieldResult LoadFieldFromBytes(const SeasonContext& context, std::string_view listBytes,
                               const CarFileReader& readCar, FieldTable& table);

// Keeps the cars' own strengths (in memory and in the util directory's
// kept-strengths file, so that they survive a race left unsaved and a
// restart) and writes the race folder's strengths into the car files.
// kCarsMissing when cars are missing (nothing is kept or written); kNotKept
// after telling the user that the cars' own values could not be kept (no
// car file is then written); kNotWritten after telling the user that a car
// file could not be written (the caller then puts the written ones back
// with RestoreStrengths). A race folder without a strengths file is told as
// a warning; the cars then run with their own values.
StrengthsResult ApplyRaceStrengths(const SeasonContext& context, FieldTable& table,
                                   UserDialog& dialog);

// Writes the kept strengths back into the car files and forgets them. Does
// nothing when no ApplyRaceStrengths has kept any during this run. False
// when a car file could not be written: its own values then stay in the
// kept file, for the next race run to write back.
[[nodiscard]] bool RestoreStrengths(const SeasonContext& context, FieldTable& table);

// Writes every car's own values that the kept-strengths file holds back
// into its car file in `carsDir` (a car whose file is gone is dropped) and
// removes the file once they are on disk: what a dead run left is put back.
// False when a car file or the kept file could not be written; the values
// not written back stay kept.
[[nodiscard]] bool RestoreKeptStrengths(const SeasonContext& context, std::string_view carsDir);

}  // namespace engine
