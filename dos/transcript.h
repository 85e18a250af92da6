// The screens as plain text, for runs without a display: every screen, box
// and question the DOS program shows, with its title and lines, and the keys
// that were taken on it, so that a scripted run reads like a log.
//
//   == Welcome to Race No 01          a screen: its heading, then its lines
//      Event name: Brenmoor 300
//   [Question !!]                     a box over it: its title, then its lines
//      Would you like to try again ?
//      key: y                         the key taken (keys: for several)
//   == Welcome to Race No 01 (again)  the same screen drawn once more
//
// Nothing is kept unless a writer is set; the window program sets none.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Where the transcript's lines go (each ends in '\n'); empty: nowhere.
void SetTranscript(std::function<void(std::string_view)> write);
// Whether a writer is set: texts made only for the transcript need not be
// made without one.
bool TranscriptOn();

// A whole screen now shows, replacing what showed before. Its lines are
// written when a key is read on it or a box opens over it, so a screen
// drawn over at once never appears.
void TranscriptScreen(std::initializer_list<std::string_view> lines);
// One more line of the screen that shows.
void TranscriptLine(std::string_view line);

// A box over the screen while this lives: a message box (its title and
// lines, empty ones left out) or a question for a line of text (its prompt).
class TranscriptBox {
 public:
  TranscriptBox(std::string_view title, std::initializer_list<std::string_view> lines);
  ~TranscriptBox();
  TranscriptBox(const TranscriptBox&) = delete;
  TranscriptBox& operator=(const TranscriptBox&) = delete;
};

// A key that the program took: its code, an extended key as 0 and then its
// scan code. Written in the key-script notation, the keys taken on one
// screen or box on one line.
void TranscriptKey(int code);

// Graphics were left: for the simulator, or at the end of the program.
void TranscriptGraphicsOff();

// The box or screen that waits for a key, written whole: the keys ran out.
void TranscriptWaiting();

}  // namespace dos
