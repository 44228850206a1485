// Lines from a terminal, with line editing and a history file when the tool is built with
// libedit, or plain lines from any stream.

#ifndef NORVCALC_LINEREADER_H
#define NORVCALC_LINEREADER_H

#include <istream>
#include <string>

namespace norvcalc {

/// Reads the lines the user types at a prompt. With libedit: line editing, and a history kept
/// in $XDG_STATE_HOME/norvcalc/history (or ~/.local/state/norvcalc/history); a history that
/// cannot be read or written is done without. Without libedit: a prompt and plain lines.
class PromptReader {
public:
  PromptReader();
  ~PromptReader();
  PromptReader(PromptReader const&) = delete;
  PromptReader& operator=(PromptReader const&) = delete;

  /// Prompts and reads one line, without its end; false at the end of input.
  bool Read(std::string& line);

private:
#if defined(NORVCALC_HAVE_LIBEDIT)
  std::string m_HistoryPath;  ///< Empty when there is no history file.
#endif
};

/// The history file, its directory created (mode 0700) when missing; empty when neither
/// $XDG_STATE_HOME nor $HOME is an absolute path or the directory cannot be made.
std::string HistoryPath();

/// Reads one line of `in` without its end; false at the end of input.
bool ReadPlainLine(std::istream& in, std::string& line);

}  // namespace norvcalc

#endif
