// The converter's program flow and its program-wide variables.
#include "app/program.h"

#include "app/convert.h"
#include "app/notices.h"
#include "app/startlister.h"
#include "console/console.h"
#include "textbasics/runtimestop.h"
#include "textbasics/sysname.h"
#include "textbasics/textfile.h"

namespace {

// The program-wide variables: they live for the whole run. gFileName holds the
// system's bytes of the answer; only what is shown is code page 852.
std::string gFileName;
TextFile gInFile;
TextFile gOutFile;
TConversion gConversion;

// ReleaseProgramVariables gives back the strings and the page of the run.
void ReleaseProgramVariables() {
  gFileName.clear();
  gFileName.shrink_to_fit();
  ReleaseConversion(gConversion);
}

// AnswerFirst writes the prompt with first's name after it, as if typed, and
// tries to open it; returns true when it opened.
bool AnswerFirst(const TFirstAnswer& first) {
  WriteConsoleText(0, kPromptText);
  WriteConsoleText(0, ShownName(first.Name));
  WriteConsoleLineEnd();
  StopOnConsoleError();
  gFileName = first.Name.empty() ? std::string(kDefaultFileName) : first.Name;
  return OpenTextForReading(gInFile, gFileName);
}

// AskForSourceFile repeats the question until the named file opens for
// reading; a first answer given stands for the first one typed.
void AskForSourceFile(const TFirstAnswer& first) {
  if (first.Given && AnswerFirst(first)) return;
  do {
    WriteConsoleText(0, kPromptText);
    FlushConsoleOutput();
    StopOnConsoleError();
    gFileName = ReadConsoleLine();
    if (ConsoleInputEnded()) StopAtInputEnd();
    StopOnConsoleError();
    if (gFileName.empty()) gFileName = kDefaultFileName;
  } while (!OpenTextForReading(gInFile, gFileName));
}

// PagedFileName returns the name of the .page file for the source gFileName.
std::string PagedFileName() { return gFileName + std::string(kPageSuffix); }

}  // namespace

std::string ConversionNoticeText(std::string_view fileName) {
  std::string text = "\"";
  text.append(fileName).append("\" f\xA0jl konverzi\xA2ja a lapozott \"");
  text.append(fileName).append(kPageSuffix).append("\" f\xA0jlba");
  return text;
}

std::string ListerNoticeText(std::string_view fileName) {
  std::string text = "Lapozott list\xA0z\xA2 program ind\xA1t\xA0sa a \"";
  text.append(fileName).append(kPageSuffix).append("\" f\xA0jlhoz");
  return text;
}

int RunProgram(const TFirstAnswer& first) {
  StartConsole();
  RegisterStopCleanup(ReleaseProgramVariables);
  ShowNotice(kTitleText, 1);
  AskForSourceFile(first);
  ShowNotice(ConversionNoticeText(ShownName(gFileName)), 1);
  CreateTextForWriting(gOutFile, PagedFileName(), &gInFile);
  ConvertToPages(gInFile, gOutFile, gConversion);
  CloseTextFile(gInFile);
  CloseTextFile(gOutFile);
  WaitKey();
  ShowNotice(ListerNoticeText(ShownName(gFileName)), 1);
  WaitKey();
  StartLister(PagedFileName());
  WaitKey();
  ReleaseProgramVariables();
  UnregisterStopCleanup(ReleaseProgramVariables);
  EndConsole();
  return 0;
}
