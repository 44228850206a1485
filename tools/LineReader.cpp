/*
 * Supplies input lines, either typed at a prompt or taken from a stream. With libedit, the
 * PromptReader constructor settles the history path once and loads the old entries, and Read
 * rewrites the file after a line that isn't blank; an empty path switches the file off. Without
 * libedit, the prompt is printed directly and ReadPlainLine does the reading.
 */
#include "LineReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(NORVCALC_HAVE_LIBEDIT)
#include <editline/readline.h>
#endif

namespace norvcalc {

namespace {

constexpr char kPrompt[] = "> ";

#if !defined(_WIN32)
/// Makes `dir` and its missing parents, each with mode 0700; true when it is a directory.
bool MakeDirectories(std::string const& dir) {
  // The search starts at 1 to step over the root slash: "/a/b" makes "/a", then "/a/b" in the
  // round where no slash is left.
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string const part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  // mkdir also reports EEXIST for a plain file of that name, so this check is what proves a
  // directory.
  return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
#endif

}  // namespace

std::string HistoryPath() {
#if defined(_WIN32)
  return std::string();
#else
  std::string dir;
  char const* state = std::getenv("XDG_STATE_HOME");
  char const* home = std::getenv("HOME");
  if (state != nullptr && state[0] == '/') {
    dir = std::string(state) + "/norvcalc";
  } else if (home != nullptr && home[0] == '/') {
    dir = std::string(home) + "/.local/state/norvcalc";
  } else {
    return std::string();
  }
  if (!MakeDirectories(dir)) return std::string();
  return dir + "/history";
#endif
}

bool ReadPlainLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // getline leaves the carriage return of a CRLF line in place.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

#if defined(NORVCALC_HAVE_LIBEDIT)

/// Lines kept in the history.
constexpr int kHistoryLines = 1000;

PromptReader::PromptReader() : m_HistoryPath(HistoryPath()) {
  using_history();
  stifle_history(kHistoryLines);
  if (!m_HistoryPath.empty()) {
    // The history holds what the user typed: readable by the user alone.
    int const fd = ::open(m_HistoryPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      ::close(fd);
      read_history(m_HistoryPath.c_str());
    } else {
      // With the path cleared, Read still adds lines to the history in memory but skips the file.
      m_HistoryPath.clear();
    }
  }
}

PromptReader::~PromptReader() = default;

bool PromptReader::Read(std::string& line) {
  char* const text = readline(kPrompt);
  if (text == nullptr) {
    std::fputs("\n", stdout);
    return false;
  }
  line = text;
  // readline allocates the buffer with malloc and the caller owns it, hence the copy first.
  std::free(text);
  if (line.find_first_not_of(" \t") != std::string::npos) {
    add_history(line.c_str());
    // A history that cannot be written is done without; the session goes on.
    if (!m_HistoryPath.empty()) write_history(m_HistoryPath.c_str());
  }
  return true;
}

#else

PromptReader::PromptReader() = default;
PromptReader::~PromptReader() = default;

bool PromptReader::Read(std::string& line) {
  std::fputs(kPrompt, stdout);
  // The prompt has no newline, so it could stay in the buffer while the tool waits.
  std::fflush(stdout);
  if (ReadPlainLine(std::cin, line)) return true;
  std::fputs("\n", stdout);
  return false;
}

#endif

}  // namespace norvcalc
