// norvcalc: evaluates arithmetic expressions and conditions from the command line, from files,
// from standard input or at a prompt, with the norvmath evaluator.

#include "Calculator.h"
#include "Help.h"
#include "LineReader.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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
using norvcalc::FlushAnswers;
using norvcalc::kExitFailed;
using norvcalc::kExitOk;
using norvcalc::kExitUsage;
using norvcalc::Origin;
using norvcalc::ReadStatus;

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

/// Runs every line of `file`: kExitOk, kExitFailed when a line failed or one is too long (the
/// rest is then not read), kExitUsage after a read error. Reports carry `source` and the line
/// number.
int RunStream(Calculator& calculator, std::FILE* file, std::string const& source) {
  bool ok = true;
  Origin origin{source, 0};
  norvcalc::LineSource lines(file);
  std::string line;
  for (;;) {
    ReadStatus const status = lines.Read(line);
    if (status == ReadStatus::kEnd) break;
    ++origin.line;
    if (status == ReadStatus::kTooLong) {
      // Such a line is no calculator input (a binary file, /dev/zero).
      norvcalc::ReportLongLine(origin, line, "; the rest of the input is not read");
      return kExitFailed;
    }
    if (status != ReadStatus::kLine) {
      std::string const after =
          origin.line > 1 ? " after line " + std::to_string(origin.line - 1) : std::string();
      std::fprintf(stderr, "norvcalc: cannot read %s%s: %s\n", source.c_str(), after.c_str(),
                   std::strerror(lines.Error()));
      return kExitUsage;
    }
    ok = calculator.RunLine(origin, line) && ok;
  }
  return ok ? kExitOk : kExitFailed;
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

/// The prompt: the status is that of the last line that was not blank (kExitUsage after a
/// read error). Ctrl-C drops the line being typed and the session goes on.
int RunPrompt(Calculator& calculator) {
  norvcalc::PromptReader reader;
  bool lastOk = true;
  std::string line;
  for (;;) {
    ReadStatus const status = reader.Read(line);
    if (status == ReadStatus::kEnd) break;
    if (status == ReadStatus::kInterrupted) continue;
    if (status == ReadStatus::kError) {
      std::fprintf(stderr, "norvcalc: cannot read the terminal: %s\n",
                   std::strerror(reader.Error()));
      return kExitUsage;
    }
    bool quit = false;
    bool ok = true;
    if (status == ReadStatus::kTooLong) {
      norvcalc::ReportLongLine(Origin{}, line, "");
      ok = false;
    } else if (!RunCommand(calculator, line, ok, quit)) {
      if (norvcalc::SplitLine(line).empty()) continue;
      ok = calculator.RunLine(Origin{}, line);
    }
    FlushAnswers();
    if (quit) break;
    lastOk = ok;
  }
  return lastOk ? kExitOk : kExitFailed;
}

/// Runs FILE of -f, as RunStream does; kExitUsage when it cannot be opened.
int RunFile(Calculator& calculator, std::string const& file) {
  if (file == "-") return RunStream(calculator, stdin, "<stdin>");
  std::FILE* const in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "norvcalc: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
    return kExitUsage;
  }
  int status = RunStream(calculator, in, file);
  std::fclose(in);
  return status;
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
    if (arg == "--version") {
      norvcalc::PrintVersion();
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
      int const status = RunFile(calculator, value);
      if (status == kExitUsage) return status;
      ok = status == kExitOk && ok;
      evaluated = true;
    }
  }
  if (!evaluated) {
    if (NORVCALC_ISATTY(NORVCALC_FILENO(stdin)) != 0) {
      return RunPrompt(calculator) == kExitOk && ok ? kExitOk : kExitFailed;
    }
    int const status = RunStream(calculator, stdin, "<stdin>");
    if (status == kExitUsage) return status;
    ok = status == kExitOk && ok;
  }
  return ok ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A closed pipe is a write error that FlushAnswers reports, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  int const status = Run(argc, argv);
  norvcalc::FlushAnswers();
  return status;
}
