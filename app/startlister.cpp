// The lister's command line and its start around the console hand-over.
#include "app/startlister.h"

#include "app/startlister_sys.h"
#include "console/console.h"

std::string ListerCommandLine(std::string_view programName, std::string_view argument) {
  std::string line;
  if (programName.find('"') == std::string_view::npos) {
    line.append("\"").append(programName).append("\"");
  } else {
    line.append(programName);
  }
  line.append("  ").append(kListerEndOfOptions).append(" ");
  // A name with a blank would reach the lister as two broken arguments.
  if (argument.find(' ') != std::string_view::npos) {
    line.append("\"").append(argument).append("\"");
  } else {
    line.append(argument);
  }
  line.push_back('\0');
  return line;
}

std::string ListerNotStartedText(std::string_view name) {
  std::string text = "A lapozott list\xA0z\xA2 program nem ind\xA1that\xA2: ";
  text.append(name);
  return text;
}

void StartLister(std::string_view argument) {
  // The argument is never cut: a name too long for a .page file stops the
  // program before the lister's turn.
  LeaveConsole();
  int exitCode = 0;
  const bool started = SysRunProgramAndWait(argument, exitCode);
  ReenterConsole();
  if (started && exitCode != kListerRefusedExit) return;
  WriteConsoleText(0, ListerNotStartedText(kListerName));
  WriteConsoleLineEnd();
}
