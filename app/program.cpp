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

// The program-wide variables: they live for the whole run. FileName holds the
// system's bytes of the answer; only what is shown is code page 852.
std::string FileName;
TextFile InFile;
TextFile OutFile;
TConversion Conversion;

// ReleaseProgramVariables gives back the strings and the page of the run.
void ReleaseProgramVariables() {
  FileName.clear();
  FileName.shrink_to_fit();
  ReleaseConversion(Conversion);
}

// AskForSourceFile repeats the question until the named file opens for reading.
void AskForSourceFile() {
  do {
    WriteConsoleText(0, kPromptText);
    FlushConsoleOutput();
    StopOnConsoleError();
    FileName = ReadConsoleLine();
    StopOnConsoleError();
    if (FileName.empty()) FileName = kDefaultFileName;
  } while (!OpenTextForReading(InFile, FileName));
}

// PagedFileName returns the name of the .page file for the source FileName.
std::string PagedFileName() { return FileName + std::string(kPageSuffix); }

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

int RunProgram() {
  StartConsole();
  RegisterStopCleanup(ReleaseProgramVariables);
  ShowNotice(kTitleText, 1);
  AskForSourceFile();
  ShowNotice(ConversionNoticeText(ShownName(FileName)), 1);
  CreateTextForWriting(OutFile, PagedFileName(), &InFile);
  ConvertToPages(InFile, OutFile, Conversion);
  CloseTextFile(InFile);
  CloseTextFile(OutFile);
  WaitKey();
  ShowNotice(ListerNoticeText(ShownName(FileName)), 1);
  WaitKey();
  StartLister(PagedFileName());
  WaitKey();
  ReleaseProgramVariables();
  UnregisterStopCleanup(ReleaseProgramVariables);
  EndConsole();
  return 0;
}
