// Screen notices and key waits: the program's two screen procedures, and its
// ends on a console stream's error and on the end of the input.
#pragma once

#include <cstdint>
#include <string_view>

// StopOnConsoleError ends the program through RunTimeStop when the console
// streams report an I/O error number.
void StopOnConsoleError();

// kExitNoAnswer is the exit code when the input ended before an answer came.
inline constexpr int kExitNoAnswer = 1;

// StopAtInputEnd ends the program when ReadConsoleLine met the end of the
// input (ConsoleInputEnded): the console is ended, "A bemenet véget ért,
// nincs válasz." (the input has ended; no answer) goes to standard error in
// UTF-8 as one line, and the exit code is kExitNoAnswer.
[[noreturn]] void StopAtInputEnd();

// WaitKey waits for one key code and discards it.
void WaitKey();

// ShowNotice waits for a key (pauseCount <= 0) or pauses pauseCount * 100 ms,
// then clears the screen's top left 80 x 25 cells to black on light grey and
// writes text centred on the top row, followed by a line end. A console stream
// error ends the program through RunTimeStop.
void ShowNotice(std::string_view text, std::int32_t pauseCount);
