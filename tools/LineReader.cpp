#include "LineReader.h"

#include "Diagnostic.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(NORVCALC_HAVE_LIBEDIT)
#include <langinfo.h>
#include <clocale>
#endif

namespace norvcalc {

namespace {

constexpr char kPrompt[] = "> ";
constexpr std::size_t kBlockBytes = 1u << 16;

/// Set by Ctrl-C at the prompt.
volatile std::sig_atomic_t g_Interrupted = 0;

extern "C" void OnInterrupt(int) { g_Interrupted = 1; }

#if !defined(_WIN32)
/// Makes `dir` and its missing parents, each with mode 0700; true when it is a directory.
bool MakeDirectories(std::string const& dir) {
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string const part = dir.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

#endif

/// Ctrl-C interrupts the read under way (no restart) instead of ending the process; the
/// handler that was installed before comes back when the prompt ends.
#if !defined(_WIN32)
struct sigaction g_PreviousInterrupt;

void CatchInterrupt() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &g_PreviousInterrupt);
}

void RestoreInterrupt() { ::sigaction(SIGINT, &g_PreviousInterrupt, nullptr); }
#else
void (*g_PreviousInterrupt)(int) = SIG_DFL;

void CatchInterrupt() { g_PreviousInterrupt = std::signal(SIGINT, &OnInterrupt); }

void RestoreInterrupt() { std::signal(SIGINT, g_PreviousInterrupt); }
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

// --- Lines of a stream -----------------------------------------------------------------------

LineSource::LineSource(std::FILE* file) : m_File(file), m_Block(kBlockBytes) {}

void LineSource::ClearError() { m_Error = 0; }

bool LineSource::Fill() {
  // One read of what is there, not a full block: a line typed or piped is run when it comes.
  m_Pos = 0;
  m_End = 0;
#if defined(_WIN32)
  int const count =
      ::_read(::_fileno(m_File), m_Block.data(), static_cast<unsigned>(m_Block.size()));
#else
  ssize_t const count = ::read(::fileno(m_File), m_Block.data(), m_Block.size());
#endif
  if (count > 0) {
    m_End = static_cast<std::size_t>(count);
    return true;
  }
  if (count < 0) m_Error = errno != 0 ? errno : EIO;
  return false;
}

ReadStatus LineSource::Read(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (m_Pos == m_End) {
      if (!Fill()) {
        if (m_Error != 0) return ReadStatus::kError;
        m_Skipping = false;
        break;
      }
    }
    char const* const start = m_Block.data() + m_Pos;
    void const* const found = std::memchr(start, '\n', m_End - m_Pos);
    std::size_t const length =
        found != nullptr ? static_cast<std::size_t>(static_cast<char const*>(found) - start)
                         : m_End - m_Pos;
    m_Pos += length + (found != nullptr ? 1 : 0);
    if (m_Skipping) {
      m_Skipping = found == nullptr;
      continue;
    }
    any = true;
    if (line.size() + length > kMaxLineBytes) {
      line.append(start, kMaxLineBytes - line.size());
      m_Skipping = found == nullptr;
      return ReadStatus::kTooLong;
    }
    line.append(start, length);
    if (found != nullptr) break;
  }
  if (!any) return ReadStatus::kEnd;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return ReadStatus::kLine;
}

#if defined(NORVCALC_HAVE_LIBEDIT)

// --- The prompt, with libedit ----------------------------------------------------------------

namespace {

/// Lines kept in the history.
constexpr int kHistoryLines = 1000;

/// How the last character read for the line editor ended, when it did not give a character.
int g_ReadError = 0;

char* PromptText(EditLine*) { return const_cast<char*>(kPrompt); }

/// The characters of the terminal, in the locale's encoding. Without a locale that names a
/// character set ("C", "POSIX", or none set), the terminal is taken to send UTF-8, as the
/// names of the evaluator may be UTF-8 text; numbers and answers keep the "C" locale.
void SetCharacterLocale() {
  char const* const name = std::setlocale(LC_CTYPE, "");
  if (name != nullptr && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0) return;
  for (char const* utf8 : {"C.UTF-8", "UTF-8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, utf8) != nullptr) return;
  }
  std::setlocale(LC_CTYPE, "C");
}

/// Reads one character of the terminal for the line editor: 1 with the character, 0 at the
/// end of input, -1 when Ctrl-C was typed or the read failed. A byte sequence that is not a
/// character of the locale gives U+FFFD, so that it is shown and refused, never dropped.
int ReadCharacter(EditLine*, wchar_t* character) {
  std::mbstate_t state{};
  for (;;) {
    if (g_Interrupted != 0) return -1;
    char byte = 0;
    ssize_t const count = ::read(STDIN_FILENO, &byte, 1);
    if (count == 0) return 0;
    if (count < 0) {
      if (errno == EINTR) continue;
      g_ReadError = errno;
      return -1;
    }
    wchar_t decoded = 0;
    std::size_t const used = std::mbrtowc(&decoded, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) continue;
    *character = used == static_cast<std::size_t>(-1) ? L'\xFFFD' : decoded;
    return 1;
  }
}

}  // namespace

PromptReader::PromptReader() : m_HistoryPath(HistoryPath()) {
  SetCharacterLocale();
  CatchInterrupt();
  m_History = history_init();
  HistEvent event;
  history(m_History, &event, H_SETSIZE, kHistoryLines);
  m_Edit = el_init("norvcalc", stdin, stdout, stderr);
  el_set(m_Edit, EL_EDITOR, "emacs");
  el_set(m_Edit, EL_PROMPT, &PromptText);
  el_set(m_Edit, EL_HIST, history, m_History);
  el_set(m_Edit, EL_GETCFN, &ReadCharacter);
  // libedit puts the terminal back on a signal (and redraws the line after a suspension);
  // its handler passes Ctrl-C on to the one of CatchInterrupt.
  el_set(m_Edit, EL_SIGNAL, 1);
  el_source(m_Edit, nullptr);
  if (!m_HistoryPath.empty()) {
    // The history holds what the user typed: readable by the user alone.
    int const fd = ::open(m_HistoryPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      ::close(fd);
      history(m_History, &event, H_LOAD, m_HistoryPath.c_str());
    } else {
      m_HistoryPath.clear();
    }
  }
}

PromptReader::~PromptReader() {
  el_end(m_Edit);
  history_end(m_History);
  RestoreInterrupt();
}

int PromptReader::Error() const { return g_ReadError; }

ReadStatus PromptReader::Read(std::string& line) {
  g_Interrupted = 0;
  g_ReadError = 0;
  int count = 0;
  char const* const text = el_gets(m_Edit, &count);
  if (g_Interrupted != 0) {
    std::fputs("^C\n", stdout);
    return ReadStatus::kInterrupted;
  }
  if (g_ReadError != 0) return ReadStatus::kError;
  if (text == nullptr || count <= 0) {
    std::fputs("\n", stdout);
    return ReadStatus::kEnd;
  }
  line.assign(text, static_cast<std::size_t>(count));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.size() > kMaxLineBytes) {
    line.resize(kMaxLineBytes);
    return ReadStatus::kTooLong;
  }
  if (line.find_first_not_of(" \t") != std::string::npos) {
    HistEvent event;
    history(m_History, &event, H_ENTER, line.c_str());
    // A history that cannot be written is done without; the session goes on.
    if (!m_HistoryPath.empty()) history(m_History, &event, H_SAVE, m_HistoryPath.c_str());
  }
  return ReadStatus::kLine;
}

#else

// --- The prompt, plain lines -----------------------------------------------------------------

PromptReader::PromptReader() : m_Source(stdin) { CatchInterrupt(); }

PromptReader::~PromptReader() { RestoreInterrupt(); }

int PromptReader::Error() const { return m_Source.Error(); }

ReadStatus PromptReader::Read(std::string& line) {
  g_Interrupted = 0;
  std::fputs(kPrompt, stdout);
  FlushAnswers();
  ReadStatus const status = m_Source.Read(line);
  if (status == ReadStatus::kError && g_Interrupted != 0) {
    // The terminal drops the line typed so far itself.
    m_Source.ClearError();
    std::fputs("\n", stdout);
    return ReadStatus::kInterrupted;
  }
  if (status == ReadStatus::kEnd) std::fputs("\n", stdout);
  return status;
}

#endif

}  // namespace norvcalc
