// What the engine's operations return. Each operation's header says when
// it returns which value; a caller names the case it handles, and a switch
// over a result lists every value (the compiler warns on a missing one).
#pragma once

namespace engine {

// CopyWholeFile (paths.h).
// The destination that cannot be written is told apart from the source
// that cannot be read, though both were once reported alike.
enum class [[nodiscard]] CopyResult{kCopied = 0, kSourceMissing = 1, kNotWritten = 2};

// OpenSeasonFile (season_file.h).
enum class [[nodiscard]] SeasonFileResult{kOpened = 0, kEnded = 1};

// AdvanceRaceNumber (season_file.h).
enum class [[nodiscard]] AdvanceResult{kAdvanced = 0, kNotWritten = 1};

// LockSeason, LockSimulator (season_lock.h).
enum class [[nodiscard]] LockResult{kLocked = 0, kEnded = 1};

// RefuseSimulatorLentElsewhere (season_lock.h): it locks nothing.
enum class [[nodiscard]] LentElsewhereResult{kNotLent = 0, kEnded = 1};

// RecoverLoans (recovery.h).
enum class [[nodiscard]] RecoveryResult{kRecovered = 0, kEnded = 1};

// TakeBackPoints (recovery.h).
enum class [[nodiscard]] TakeBackResult{kTakenBack = 0, kJournalNotWritten = 1, kNotWritten = 2};

// OpenSeason (open_season.h).
enum class [[nodiscard]] OpenResult{
    kOpened = 0,                // every check passed and the context is filled
    kEnded = 1,                 // a failure was told and EndProgram(1) called
    kRaceFolderIncomplete = 2,  // the DOS program's race folder checks failed
};

// CheckMissingCars, LoadField, LoadFieldFrom (cars.h).
enum class [[nodiscard]] FieldResult{kComplete = 0, kCarsMissing = 1};

// ApplyRaceStrengths (cars.h).
// ApplyRaceStrengths (cars.h): a car file that cannot be written is told
// apart from own values that cannot be kept, though both were once 2.
enum class [[nodiscard]] StrengthsResult{kApplied = 0, kCarsMissing = 1, kNotKept = 2,
                                         kNotWritten = 3};

// InstallRaceCarSet (install.h).
enum class [[nodiscard]] InstallResult{kInstalled = 0, kNotInstalled = 1};

// RunQualifyingSession, RunRaceSession (sessions.h).
enum class [[nodiscard]] SessionResult{kDone = 0, kFailed = 1, kCarsMissing = 2};

// ArchiveRaceResults (sessions.h).
enum class [[nodiscard]] ArchiveResult{kArchived = 0, kFailed = 1};

// ComputeGrid (qualifying.h).
enum class [[nodiscard]] GridResult{kDone = 0, kFailed = 1};

// ScoreRace (standings.h).
enum class [[nodiscard]] ScoreResult{kScored = 0, kResultsMissing = 1, kNotMerged = 2};

// ScoreAndAdvance (standings.h).
enum class [[nodiscard]] ScoreAndAdvanceResult{kDone = 0, kResultsMissing = 1, kNotMerged = 2,
                                               kNotAdvanced = 3};

}  // namespace engine
