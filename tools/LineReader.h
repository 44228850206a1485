// Lines from files, from standard input and from a terminal: bounded in length, with read
// errors told apart from the end of input, and, at a prompt built with libedit, line editing
// of characters (not bytes) and a history file.

#ifndef NORVCALC_LINEREADER_H
#define NORVCALC_LINEREADER_H

#include "Text.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#if defined(NORVCALC_HAVE_LIBEDIT)
#include <histedit.h>
#endif

namespace norvcalc {

/// What reading a line gave.
enum class ReadStatus {
  kLine,         ///< A line, without its end (LF or CR LF).
  kEnd,          ///< The end of input.
  kTooLong,      ///< A line over kMaxLineBytes: the line holds its first kMaxLineBytes bytes.
  kInterrupted,  ///< Ctrl-C at the prompt: the line being typed is dropped.
  kError,        ///< A read error; `Error()` tells which.
};

/// The lines of a stream, read in blocks: a line over kMaxLineBytes is refused as soon as that
/// many bytes are read, and the next read skips the rest of it.
class LineSource {
public:
  explicit LineSource(std::FILE* file);

  ReadStatus Read(std::string& line);
  /// The errno of the last read error.
  int Error() const { return m_Error; }
  /// Forgets a read error, so that reading may go on (after an interrupted read).
  void ClearError();

private:
  /// Refills the block; false at the end of input or on a read error (`m_Error` set).
  bool Fill();

  std::FILE* m_File;
  std::vector<char> m_Block;
  std::size_t m_Pos = 0;
  std::size_t m_End = 0;
  int m_Error = 0;
  bool m_Skipping = false;  ///< The rest of a refused line is still to be skipped.
};

/// Reads the lines the user types at a prompt. Ctrl-C drops the line being typed; Ctrl-D on an
/// empty line ends the input. With libedit: the characters of the terminal's locale (UTF-8 when
/// the locale names no character set), line editing, and a history kept in
/// $XDG_STATE_HOME/norvcalc/history (or ~/.local/state/norvcalc/history); a history that
/// cannot be read or written is done without. Without libedit: a prompt and plain lines.
class PromptReader {
public:
  PromptReader();
  ~PromptReader();
  PromptReader(PromptReader const&) = delete;
  PromptReader& operator=(PromptReader const&) = delete;

  /// Prompts and reads one line.
  ReadStatus Read(std::string& line);
  /// The errno of the last read error.
  int Error() const;

private:
#if defined(NORVCALC_HAVE_LIBEDIT)
  EditLine* m_Edit = nullptr;
  History* m_History = nullptr;
  std::string m_HistoryPath;  ///< Empty when there is no history file.
#else
  LineSource m_Source;
#endif
};

/// The history file, its directory created (mode 0700) when missing; empty when neither
/// $XDG_STATE_HOME nor $HOME is an absolute path or the directory cannot be made.
std::string HistoryPath();

}  // namespace norvcalc

#endif
