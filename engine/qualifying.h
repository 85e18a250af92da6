// Qualifying times and the starting grid: the player's lap from the
// simulator's export, the real drivers' speeds or times from the race
// folder's NNqual.txt, every car's time written into the saved game's
// qualifying slots and the report NNqual_r.stn.
//
// Call order after LoadField: ReadPlayerQualifying, ReadRealQualifying,
// ComputeGrid. Only ComputeGrid can fail; when it does the qualification
// has failed and the race must not be offered.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/season.h"

namespace engine {

// Reads simQualResultPath: any line holding "Time" switches qualMode to
// byTime; the first line holding entry 0's exportName gives the player's
// speed (column 35) or time (column 47). Entry 0's speed and time start at
// 0, so a missing line leaves no result for ComputeGrid to use.
void ReadPlayerQualifying(SeasonContext& context, FieldTable& table);

// NNqual.txt is read in pieces of at most this many characters.
inline constexpr std::size_t kQualifyingLineChars = 249;

// A real driver's value in NNqual.txt stands from this column to the end
// of the line.
inline constexpr std::size_t kQualValueColumn = 25;

// What that value gives as a speed, and as a lap time in seconds (double
// precision throughout, as the real drivers' values are read).
double RealQualifyingSpeed(std::string_view value);
double RealQualifyingSeconds(std::string_view value);

// The real driver (1 ... lookup-1) who owns a line of NNqual.txt: the
// longest name that occurs in it, the first in car set order among equally
// long ones; 0 when no name occurs.
std::size_t QualifyingLineOwner(const FieldTable& table, std::size_t lookup, std::string_view line);
// The same over the drivers' names as the field holds them, cars 0 ...
// lookup-1 (names.size() is lookup): a caller that looks at many lines
// measures the names once.
std::size_t QualifyingLineOwner(std::span<const std::string_view> names, std::string_view line);

// The same owner for the many lines of one file: the names are put once
// into a tree of their characters (names with a common start share it),
// and each line is walked along it from every position instead of searched
// once for every name.
class QualifyingNames {
 public:
  // The first kMaxCars drivers at most: a race's field.
  QualifyingNames(const FieldTable& table, std::size_t lookup);
  std::size_t Owner(std::string_view line) const;

 private:
  // A run of characters of one or more names: those of every node on the
  // way from the root to it are the start of each name below it.
  struct Node {
    std::int32_t child;     // the first node below, -1 for none
    std::int32_t sibling;   // the next node below the same parent, -1 for none
    std::uint32_t owner;    // the first driver whose name ends here, 0 for none
    std::uint32_t labelAt;  // the characters, in names_
    std::uint32_t labelLength;
  };
  void Add(std::string_view name, std::uint32_t driver);

  // A race's field: kept here whole, for the tree is made for every file
  // read and a heap allocation would cost more than the search it saves.
  static constexpr std::size_t kNames = kMaxCars - 1;
  std::array<std::int32_t, 256> first_;  // the node of a name's first character
  std::array<char, kNames * sizeof(FieldEntry::driverName)> names_;  // one after another
  std::uint32_t namesSize_ = 0;
  // A name adds at most a node of its own and one that it splits.
  std::array<Node, 2 * kNames> nodes_;
  std::uint32_t nodeCount_ = 0;
};

// Reads qualPath into the real drivers' speeds or times and gives every car
// i its slot base + 4 x i. A driver without a line keeps speed and time 0.
void ReadRealQualifying(SeasonContext& context, FieldTable& table);

// Computes every car's time, writes the slots of savedGamePath, fills and
// sorts qualOrder and writes raceText + "qual_r.stn" in the current
// directory. kFailed after telling the user when the player has no result
// or the saved game cannot be read or written (then neither the saved game
// nor the report is written), or when the report cannot be written whole
// (then no report is left).
GridResult ComputeGrid(SeasonContext& context, FieldTable& table, UserDialog& dialog);

// Neighbour-exchange sort of the first count entries of qualOrder: falling
// speed (equal speeds are exchanged whenever compared) or rising time
// (equal times keep their order).
void SortQualOrder(FieldTable& table);

}  // namespace engine
