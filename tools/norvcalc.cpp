// norvcalc: evaluates arithmetic expressions and conditions from the command line, from files,
// from standard input or at a prompt, with the norvmath evaluator.

#include "Calculator.h"
#include "Help.h"
#include "LineReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#define NORVCALC_ISATTY _isatty
#define NORVCALC_FILENO _fileno
#else
#include <unistd.h>
#define NORVCALC_ISATTY isatty
#define NORVCALC_FILENO fileno
#endif

namespace {

using norvcalc::Calculator;
using norvcalc::kExitFailed;
using norvcalc::kExitOk;
using norvcalc::kExitUsage;
using norvcalc::Origin;

/// `text` as a number of digits, 0 when it is not a whole number from 1 to 17.
int ParseDigits(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int digits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    digits = digits * 10 + (c - '0');
  }
  return digits >= norvcalc::kMinDigits && digits <= norvcalc::kMaxDigits ? digits : 0;
}

/// Runs every line of `in`; false when one failed. Reports carry `source` and the line number.
bool RunStream(Calculator& calculator, std::istream& in, std::string const& source) {
  bool ok = true;
  Origin origin{source, 0};
  std::string line;
  while (norvcalc::ReadPlainLine(in, line)) {
    ++origin.line;
    ok = calculator.RunLine(origin, line) && ok;
  }
  return ok;
}

/// Runs a command of the prompt when `line` is one; sets `ok` to its success.
bool RunCommand(Calculator& calculator, std::string_view line, bool& ok, bool& quit) {
  std::string_view const command = norvcalc::TrimBlanks(line.substr(0, line.find('#')));
  ok = true;
  if (command == "quit") {
    quit = true;
  } else if (command == "help") {
    norvcalc::PrintPromptHelp();
  } else if (command == "vars") {
    calculator.PrintVariables();
  } else if (command == "deg" || command == "rad") {
    calculator.SetDegree(command == "deg");
  } else if (command.substr(0, 7) == "digits " || command.substr(0, 7) == "digits\t") {
    int const digits = ParseDigits(norvcalc::TrimBlanks(command.substr(7)));
    ok = digits != 0 && calculator.SetDigits(digits);
    if (!ok) std::fprintf(stderr, "norvcalc: digits takes a whole number from 1 to 17\n");
  } else {
    return false;
  }
  return true;
}

/// The prompt: the status is that of the last line that was not blank.
int RunPrompt(Calculator& calculator) {
  norvcalc::PromptReader reader;
  bool lastOk = true;
  std::string line;
  while (reader.Read(line)) {
    bool quit = false;
    bool ok = true;
    if (!RunCommand(calculator, line, ok, quit)) {
      if (norvcalc::SplitLine(line).empty()) continue;
      ok = calculator.RunLine(Origin{}, line);
    }
    if (quit) break;
    lastOk = ok;
  }
  return lastOk ? kExitOk : kExitFailed;
}

/// Runs FILE of -f; false with `usage` set when it cannot be read.
bool RunFile(Calculator& calculator, std::string const& file, bool& usage) {
  if (file == "-") return RunStream(calculator, std::cin, "<stdin>");
  std::error_code error;
  // A directory opens as a stream that reads nothing, which would pass for an empty file.
  if (std::filesystem::is_directory(file, error)) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else {
    std::ifstream in(file, std::ios::binary);
    if (in) return RunStream(calculator, in, file);
    error = std::error_code(errno, std::generic_category());
  }
  std::fprintf(stderr, "norvcalc: cannot read %s: %s\n", file.c_str(), error.message().c_str());
  usage = true;
  return false;
}

/// The status, made a failure when the answers could not all be written (a full disk, a closed
/// pipe).
int Finish(int status) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  std::fprintf(stderr, "norvcalc: cannot write the answers to standard output\n");
  return kExitFailed;
}

int Run(int argc, char** argv) {
  Calculator calculator;
  bool ok = true;
  bool evaluated = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    bool const isOption = !optionsEnded && ((arg.size() > 2 && arg.compare(0, 2, "--") == 0) ||
                                            arg == "-f" || arg == "-h");
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!isOption) {
      ok = calculator.RunLine(Origin{}, arg) && ok;
      evaluated = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      norvcalc::PrintHelp();
      return kExitOk;
    }
    if (arg == "--deg" || arg == "--rad") {
      calculator.SetDegree(arg == "--deg");
      continue;
    }
    if (arg == "--strict" || arg == "--lenient") {
      calculator.SetStrict(arg == "--strict");
      continue;
    }
    bool const takesValue =
        arg == "--var" || arg == "--def" || arg == "--if" || arg == "--digits" || arg == "-f";
    if (!takesValue) {
      std::fprintf(stderr, "norvcalc: unknown option %s (see --help)\n", arg.c_str());
      return kExitUsage;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "norvcalc: %s needs a value (see --help)\n", arg.c_str());
      return kExitUsage;
    }
    std::string const value = argv[++i];
    if (arg == "--digits") {
      int const digits = ParseDigits(value);
      if (digits == 0 || !calculator.SetDigits(digits)) {
        std::fprintf(stderr, "norvcalc: --digits takes a whole number from 1 to 17, not '%s'\n",
                     value.c_str());
        return kExitUsage;
      }
    } else if (arg == "--var" || arg == "--def") {
      int const status = calculator.Define(value, arg == "--def");
      if (status == kExitUsage) return status;
      ok = status == kExitOk && ok;
    } else if (arg == "--if") {
      ok = calculator.Decide(Origin{}, value) && ok;
      evaluated = true;
    } else {
      bool usage = false;
      ok = RunFile(calculator, value, usage) && ok;
      if (usage) return kExitUsage;
      evaluated = true;
    }
  }
  if (!evaluated) {
    if (NORVCALC_ISATTY(NORVCALC_FILENO(stdin)) != 0) {
      return RunPrompt(calculator) == kExitOk && ok ? kExitOk : kExitFailed;
    }
    ok = RunStream(calculator, std::cin, "<stdin>") && ok;
  }
  return ok ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) { return Finish(Run(argc, argv)); }
