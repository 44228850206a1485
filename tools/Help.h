// The help of norvcalc.

#ifndef NORVCALC_HELP_H
#define NORVCALC_HELP_H

namespace norvcalc {

/// Prints the whole help, with the table of failure codes, on standard output.
void PrintHelp();

/// Prints the name of the tool and the version of the library, on standard output.
void PrintVersion();

/// Prints the commands of the prompt on standard output.
void PrintPromptHelp();

}  // namespace norvcalc

#endif
