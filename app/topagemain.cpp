// The command line's outcome, carried out.
#include "app/topagemain.h"

#include <cstdio>

#include "app/cmdline.h"

namespace {

// The exit code when help or the version could not be written.
constexpr int kExitUnwritten = 1;

// WriteAll writes text to stream and flushes it; returns false when that failed.
bool WriteAll(std::FILE* stream, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

}  // namespace

int TopageMain(const std::vector<std::string>& args) {
  const TProgramCommandLine line = ParseProgramCommandLine(args);
  switch (line.Action) {
    case TProgramAction::Help: return WriteAll(stdout, kProgramHelp) ? 0 : kExitUnwritten;
    case TProgramAction::Version: return WriteAll(stdout, kProgramVersion) ? 0 : kExitUnwritten;
    case TProgramAction::Refuse: WriteAll(stderr, RefusedText(line.Refused)); return kExitUsage;
    case TProgramAction::Run: break;
  }
  return RunProgram(line.FileGiven ? AnswerFromArgument(line.File) : TFirstAnswer{});
}
