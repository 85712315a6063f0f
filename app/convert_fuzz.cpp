// Fuzz target of the paging conversion: arbitrary bytes go into a source file,
// through the line reader and the conversion into a .page file, and the paged
// text must keep every byte of its source in order on pages of at most 20 lines,
// and equal the paged text made word by word.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/convert.h"
#include "app/convert_reference.h"
#include "textbasics/testing/files.h"

namespace {

// WorkFolder returns a folder of this process's own under TMPDIR or /tmp, made on first use.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/convert_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  return folder;
}

// RemoveWorkFolder removes the folder and its two files when the process ends.
void RemoveWorkFolder() {
  unlink((WorkFolder() + "/source").c_str());
  unlink((WorkFolder() + "/source.page").c_str());
  rmdir(WorkFolder().c_str());
}

// ConvertFile returns the paged text that the conversion writes for source.
std::string ConvertFile(std::string_view source) {
  const std::string in = WorkFolder() + "/source";
  const std::string out = in + ".page";
  WriteFileBytes(in, source);
  TextFile inFile, outFile;
  if (!OpenTextForReading(inFile, in)) std::abort();
  CreateTextForWriting(outFile, out);
  TConversion state;
  // Long lines are read in pieces and long separator runs written as they are
  // read; small pieces and held runs, chosen by the input's length, put every
  // boundary to the test.
  if (source.size() % 2 == 1) state.PieceSize = 1 + source.size() % 89;
  if (source.size() % 3 != 0) state.HeldRunBytes = 1 + source.size() % 97;
  ConvertToPages(inFile, outFile, state);
  CloseTextFile(inFile);
  CloseTextFile(outFile);
  return ReadFileBytes(out);
}

}  // namespace

// LLVMFuzzerInitialize makes the work folder and has it removed at exit; returns 0.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WorkFolder();
  std::atexit(RemoveWorkFolder);
  return 0;
}

// LLVMFuzzerTestOneInput converts data and aborts when the paged text breaks
// an invariant or differs from the one made word by word; returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::string paged = ConvertFile(source);
  std::string fault = convert_reference::PagedTextFault(source, paged);
  if (fault.empty() && paged != convert_reference::ReferencePagedText(source)) {
    fault = "differs from the paged text made word by word";
  }
  if (!fault.empty()) {
    std::fprintf(stderr, "paged text fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
