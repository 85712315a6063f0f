// The converter's one run: title, question loop, conversion, lister, end.
#pragma once

#include <string>
#include <string_view>

// The program's texts, as code page 852 bytes.
inline constexpr std::string_view kTitleText = "Sz\x94vegf\xA0jl -> lapozott sz\x94vegf\xA0jl";
inline constexpr std::string_view kPromptText = "List\xA0zand\xA2 f\xA0jl (Proba):";
inline constexpr std::string_view kDefaultFileName = "Proba";
inline constexpr std::string_view kPageSuffix = ".page";

// ConversionNoticeText returns the notice shown before converting the file
// whose name shows as fileName (code page 852, ShownName of sysname.h).
std::string ConversionNoticeText(std::string_view fileName);

// ListerNoticeText returns the notice shown before the lister starts on the
// pages of the file whose name shows as fileName.
std::string ListerNoticeText(std::string_view fileName);

// TFirstAnswer is a file named on the command line, taken as the first answer
// to the question: shown after the prompt as if typed, and tried as a typed
// name is.
struct TFirstAnswer {
  bool Given = false;
  std::string Name;  // the system's bytes; empty means Proba, as an empty answer
};

// RunProgram runs every stage once, in order, and returns the exit code 0.
// A failing text-file operation ends the process through RunTimeStop instead.
int RunProgram(const TFirstAnswer& first = {});
