/*
 * Checks the names and folders of the files a season uses, and the codec that turns season file
 * bytes into values and back. The path tests fill in a context's util folder, simulator path, race
 * and track, derive the rest, and compare the result with literal paths or with those of another
 * context. The order matters, because derived paths don't follow later changes until DerivePaths
 * runs again, whereas functions that take the context build their result when called. The codec
 * tests send the same bytes through three readers and expect the same values from each.
 */
#include "engine/season_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/paths.h"
#include "engine/season_file.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::RecordingDialog;
using testing_support::TempDrive;

// Every path the start-up and the sessions use, from the four values they
// are made of: the util folder as the system gives it, the simulator's
// path as the season file holds it, the race and its track as written in
// the calendar.
TEST(DerivePaths, FillsEveryPathOfTheContextInLowerCase) {
  struct Case {
    const engine::SeasonProfile* profile;
    const char* utilDir;
    const char* simExePath;
    // Race numbers are padded to two digits and no further: 3 becomes "03", 12 stays "12" and 100
    // takes three.
    int race;
    const char* track;
    const char* simExeName;
    const char* simDir;
    const char* trackDir;
    // The extension depends on the profile: biw for the Windows program, bin for the two DOS ones.
    const char* savedGamePath;
    const char* simQualResultPath;
    const char* gridPath;
  } cases[] = {
      {&engine::KaldoraWindowsProfile(), "C:\\UTIL", "c:\\nascar\\nascar.exe", 3, "Daytona",
       "nascar.exe", "c:\\nascar\\", "c:\\nascar\\tracks\\daytona\\",
       "c:\\nascar\\tracks\\daytona\\racesave.biw", "c:\\nascar\\03qual.stn",
       "c:\\util\\races\\03\\03grid.txt"},
      {&engine::KaldoraDosProfile(), "D:\\Season 99", "d:\\n2\\bin\\n2.exe", 12, "rockingh",
       "n2.exe", "d:\\n2\\bin\\", "d:\\n2\\bin\\tracks\\rockingh\\",
       "d:\\n2\\bin\\tracks\\rockingh\\racesave.bin", "d:\\n2\\bin\\12qual.stn",
       "d:\\season 99\\races\\12\\12grid.txt"},
      // At a drive's root both folders end in their backslash already.
      {&engine::VelmarProfile(), "C:\\", "c:\\nascar.exe", 100, "BRISTOL", "nascar.exe", "c:\\",
       "c:\\tracks\\bristol\\", "c:\\tracks\\bristol\\racesave.bin", "c:\\100qual.stn",
       "c:\\races\\100\\100grid.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simExePath);
    engine::SeasonContext ctx(*c.profile);
    ctx.utilDir = c.utilDir;
    ctx.simExePath = c.simExePath;
    ctx.raceNumber = static_cast<std::uint8_t>(c.race);
    ctx.currentRace.trackName = c.track;
    // Reads the four values set above, so it must come after them.
    engine::DerivePaths(ctx);
    const std::string simDir = c.simDir;
    EXPECT_EQ(ctx.simExeName, c.simExeName);
    EXPECT_EQ(ctx.simDir, simDir);
    // The list is named kaldora.lst for Velmar too; the name doesn't follow the profile.
    EXPECT_EQ(ctx.carSetPath, simDir + "cars\\kaldora.lst");
    EXPECT_EQ(ctx.raceCfgPath, simDir + "race.cfg");
    EXPECT_EQ(ctx.trackDir, c.trackDir);
    EXPECT_EQ(ctx.savedGamePath, c.savedGamePath);
    EXPECT_EQ(ctx.simQualResultPath, c.simQualResultPath);
    EXPECT_EQ(ctx.simRaceResultPath, simDir + engine::RaceText(c.race) + "race.stn");
    EXPECT_EQ(ctx.gridPath, c.gridPath);
    EXPECT_EQ(ctx.qualPath, std::string(c.gridPath).replace(ctx.gridPath.size() - 8, 4, "qual"));
    EXPECT_EQ(ctx.raceText, engine::RaceText(c.race));
    // The util folder and the track keep their case: they are shown.
    EXPECT_EQ(ctx.utilDir, c.utilDir);
    EXPECT_EQ(ctx.currentRace.trackName, c.track);
  }
}

TEST(SeasonLayout, NamesOfTheRaceFilesAndTheSimulatorFiles) {
  engine::SeasonContext ctx(engine::KaldoraWindowsProfile());
  ctx.utilDir = "C:\\Util";
  ctx.simExePath = "c:\\sim\\nascar.exe";
  ctx.raceNumber = 7;
  ctx.currentRace.trackName = "Daytona";
  engine::DerivePaths(ctx);
  EXPECT_EQ(engine::ReportName("07", engine::RaceReport::kQualifying), "07qual_r.stn");
  // The simulator's own race result has this same name, so only the folder tells the two files
  // apart. The qualifying report differs by its "_r".
  EXPECT_EQ(engine::ReportName("07", engine::RaceReport::kRace), "07race.stn");
  EXPECT_EQ(engine::ReportName("07", engine::RaceReport::kStandings), "07stand.stn");
  EXPECT_EQ(engine::PointsBackupName("07"), "07points.bak");
  EXPECT_EQ(engine::PointsUndoneName("01"), "01points.und");
  // The Windows program's reports by full path keep the util folder's case.
  EXPECT_EQ(engine::InUtilFolder(ctx.utilDir, "07race.stn"), "C:\\Util\\07race.stn");
  EXPECT_EQ(engine::UtilFilePath(ctx, "07race.stn"), "c:\\util\\07race.stn");
  // Takes effect without another DerivePaths, because both functions join the folder at the time
  // of the call.
  ctx.utilDir = "C:\\";
  EXPECT_EQ(engine::InUtilFolder(ctx.utilDir, "07race.stn"), "C:\\07race.stn");
  EXPECT_EQ(engine::UtilFilePath(ctx, "07race.stn"), "c:\\07race.stn");
  ctx.utilDir = "C:\\Util";
  EXPECT_EQ(engine::KeptStrengthsPath(ctx), "c:\\util\\kaldora.str");
  EXPECT_EQ(engine::RaceCarSetListPath(ctx), "c:\\util\\races\\07\\kaldora.lst");
  EXPECT_EQ(engine::RaceStrengthsPath(ctx), "c:\\util\\races\\07\\07.set");
  EXPECT_EQ(engine::CarsDirectory(ctx), "c:\\sim\\cars\\");
  EXPECT_EQ(engine::CarFilePath(ctx, "gordon.car"), "c:\\sim\\cars\\gordon.car");
  EXPECT_EQ(engine::PlayerCarPath(ctx), "c:\\sim\\cars\\t_player.car");
  // The track's name is used twice, for its folder and for its file, in lower case both times.
  EXPECT_EQ(engine::TrackFilePath(ctx), "c:\\sim\\tracks\\daytona\\daytona.dat");
}

// Every path of a util folder file, and of a race's, is the one join,
// whatever the folder: a drive's root gets no second backslash and an
// empty folder (the current directory) none at all, from each function
// that builds one.
TEST(SeasonLayout, UtilFolderJoinsAgreeForARootAndAnEmptyFolder) {
  struct Case {
    const char* utilDir;
    const char* joined;    // of "Kaldora.Str"
    const char* raceFile;  // race 3's grid file
    const char* carSet;    // race 3's car set list
  };
  // Each element names its type, because a bare nested brace list gives the loop nothing to deduce
  // an element type from.
  for (const Case& c : {
           Case{"C:\\Util", "C:\\Util\\Kaldora.Str", "c:\\util\\races\\03\\03grid.txt",
                "c:\\util\\races\\03\\kaldora.lst"},
           Case{"C:\\", "C:\\Kaldora.Str", "c:\\races\\03\\03grid.txt",
                "c:\\races\\03\\kaldora.lst"},
           Case{"", "Kaldora.Str", "races\\03\\03grid.txt", "races\\03\\kaldora.lst"},
       }) {
    engine::SeasonContext ctx(engine::KaldoraWindowsProfile());
    ctx.utilDir = c.utilDir;
    ctx.raceNumber = 3;
    // DerivePaths isn't called here, so the race's text is filled in by hand to match the number.
    ctx.raceText = "03";
    EXPECT_EQ(engine::RaceFilePath(ctx, 3, "grid.txt"), c.raceFile) << c.utilDir;
    EXPECT_EQ(engine::RaceCarSetListPath(ctx), c.carSet) << c.utilDir;
    EXPECT_EQ(engine::JoinedPath(c.utilDir, "Kaldora.Str"), c.joined) << c.utilDir;
    EXPECT_EQ(engine::InUtilFolder(c.utilDir, "Kaldora.Str"), c.joined) << c.utilDir;
    // JoinedPath and InUtilFolder keep the case they are given, while the other two lower the
    // whole path, folder included.
    const std::string lower = engine::ToLower(c.joined);
    EXPECT_EQ(engine::UtilFilePath(ctx, "Kaldora.Str"), lower) << c.utilDir;
    EXPECT_EQ(engine::KeptStrengthsPath(ctx), lower) << c.utilDir;
  }
}

// A context derives its paths again for every race: whatever its paths
// held before, longer or shorter, it ends up holding those of a fresh one.
TEST(SeasonLayout, PathsDerivedAgainIntoKeptBuffersAreThoseOfAFreshContext) {
  struct Race {
    const char* utilDir;
    const char* simExePath;
    int race;
    // The order of the rows matters: a long set of paths, then a short one, then one in between,
    // so the kept context has to shrink as well as grow. A leftover tail from race 100 would show
    // in race 3.
    const char* track;
  } races[] = {{"C:\\A Long Season Folder", "c:\\nascar\\bin\\nascar.exe", 100, "Rockingham"},
               {"C:\\U", "c:\\n.exe", 3, "ATL"},
               {"D:\\Season 99", "d:\\n2\\n2.exe", 12, "Daytona"}};
  engine::SeasonContext kept(engine::KaldoraWindowsProfile());
  // Declared outside the loop so that they too are assigned over older, longer contents.
  std::string strengths;
  std::string track;
  for (const Race& r : races) {
    SCOPED_TRACE(r.utilDir);
    engine::SeasonContext fresh(engine::KaldoraWindowsProfile());
    for (engine::SeasonContext* ctx : {&kept, &fresh}) {
      ctx->utilDir = r.utilDir;
      ctx->simExePath = r.simExePath;
      ctx->raceNumber = static_cast<std::uint8_t>(r.race);
      ctx->currentRace.trackName = r.track;
      engine::DerivePaths(*ctx);
    }
    EXPECT_EQ(kept.trackDir, fresh.trackDir);
    EXPECT_EQ(kept.gridPath, fresh.gridPath);
    EXPECT_EQ(kept.qualPath, fresh.qualPath);
    EXPECT_EQ(kept.savedGamePath, fresh.savedGamePath);
    EXPECT_EQ(kept.simQualResultPath, fresh.simQualResultPath);
    EXPECT_EQ(kept.simRaceResultPath, fresh.simRaceResultPath);
    strengths = engine::RaceStrengthsPath(kept);
    track = engine::TrackFilePath(kept);
    EXPECT_EQ(engine::RaceCarSetListPath(kept), engine::RaceCarSetListPath(fresh));
    EXPECT_EQ(strengths, engine::RaceStrengthsPath(fresh));
    EXPECT_EQ(track, engine::TrackFilePath(fresh));
  }
  // The loop only shows that the two contexts agree; these literals show that the last race's
  // paths are also right.
  EXPECT_EQ(strengths, "d:\\season 99\\races\\12\\12.set");
  EXPECT_EQ(track, "d:\\n2\\tracks\\daytona\\daytona.dat");
}

// The programs read their season file through an open handle, the tools
// read it whole; both decode the same bytes to the same values.
TEST(SeasonFileCodec, ProgramsAndToolsReadTheSameBytesAlike) {
  auto bytes = [](unsigned char race, char busch, unsigned char length, std::string path) {
    // The braces make a string of exactly these three characters. The length is passed separately
    // from the path, so a case can make them disagree.
    return std::string{static_cast<char>(race), busch, static_cast<char>(length)} + path;
  };
  struct Case {
    const char* what;
    std::string bytes;
    // Empty when the bytes can't be decoded, which here means fewer than the three leading ones.
    std::optional<engine::SeasonFileData> expected;
  } cases[] = {
      {"as written", bytes(0x2D, 1, 18, "c:\\sim\\nascar.exe"),
       engine::SeasonFileData{3, 1, "c:\\sim\\nascar.exe"}},
      {"upper case", bytes(0x2B, 'n', 18, "C:\\SIM\\NASCAR.EXE"),
       engine::SeasonFileData{1, 'n', "c:\\sim\\nascar.exe"}},
      {"a length beyond the bytes", bytes(0x2B, 1, 200, "c:\\sim\\nascar.exe"),
       engine::SeasonFileData{1, 1, "c:\\sim\\nascar.exe"}},
      {"a zero ends the path", bytes(0x2B, 1, 22, std::string("c:\\sim\\nascar.exe\0junk", 22)),
       engine::SeasonFileData{1, 1, "c:\\sim\\nascar.exe"}},
      {"race byte below the offset", bytes(0x29, 1, 18, "c:\\sim\\nascar.exe"),
       engine::SeasonFileData{255, 1, "c:\\sim\\nascar.exe"}},
      {"two bytes", std::string("\x2B\x01", 2), std::nullopt},
      {"no bytes", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<engine::SeasonFileData> decoded = engine::DecodeSeasonFile(c.bytes);
    // Both optionals are read further down, so a mismatch must stop the test here.
    ASSERT_EQ(decoded.has_value(), c.expected.has_value());

    TempDrive drive;
    drive.MakeDir("util");
    drive.Write("util/kaldora.ini", c.bytes);
    drive.Write("sim/nascar.exe", "MZ");
    drive.Enter("util");
    // Must run before OpenSeasonFile, which deletes a damaged file and would leave nothing to peek
    // at. The bare name is found because util is the current directory.
    std::optional<engine::SeasonFileData> peeked = engine::PeekSeasonFile("kaldora.ini");
    ASSERT_EQ(peeked.has_value(), c.expected.has_value());
    engine::SeasonContext ctx(engine::KaldoraWindowsProfile());
    RecordingDialog dialog;
    const engine::SeasonFileResult opened = engine::OpenSeasonFile(ctx, dialog);
    if (!c.expected) {
      EXPECT_EQ(opened, engine::SeasonFileResult::kEnded);
      // Nothing was decoded, so there are no values to compare and the optionals below must not be
      // read.
      continue;
    }
    ASSERT_EQ(opened, engine::SeasonFileResult::kOpened);
    for (const engine::SeasonFileData& d : {*decoded, *peeked}) {
      EXPECT_EQ(d.raceNumber, c.expected->raceNumber);
      EXPECT_EQ(d.buschFlag, c.expected->buschFlag);
      EXPECT_EQ(d.simExePath, c.expected->simExePath);
    }
    EXPECT_EQ(ctx.raceNumber, c.expected->raceNumber);
    EXPECT_EQ(ctx.buschFlag, c.expected->buschFlag);
    EXPECT_EQ(ctx.simExePath, c.expected->simExePath);
  }
}

TEST(SeasonFileCodec, EncodedDataDecodesAsItWasAndTheRaceByteAloneIsRewritten) {
  for (std::uint8_t race :
       {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{213}, std::uint8_t{255}}) {
    // The codec keeps the flag as it is, so 'y' comes back as 'y'. Turning a yes into 1 is done
    // when the question is answered, not here.
    const engine::SeasonFileData data{race, 'y', "c:\\sim\\nascar.exe"};
    std::string bytes = engine::EncodeSeasonFile(data);
    ASSERT_EQ(bytes.size(), 3u + data.simExePath.size());
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]),
              static_cast<std::uint8_t>(race + engine::kSeasonFileOffset));
    std::optional<engine::SeasonFileData> back = engine::DecodeSeasonFile(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->raceNumber, race);
    EXPECT_EQ(back->buschFlag, 'y');
    EXPECT_EQ(back->simExePath, data.simExePath);

    // EncodeRaceNumber changes the string in place, so the old bytes must be copied first.
    const std::string before = bytes;
    engine::EncodeRaceNumber(bytes, static_cast<std::uint8_t>(race + 1));
    EXPECT_EQ(bytes.substr(1), before.substr(1));
    EXPECT_EQ(engine::DecodeSeasonFile(bytes)->raceNumber, static_cast<std::uint8_t>(race + 1));
  }
}

}  // namespace
