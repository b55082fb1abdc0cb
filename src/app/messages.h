#pragma once

// Every text the technician reads, in one place: the usage line, the error
// line and the notices. The texts are Portuguese, as the laboratory has
// always had them; no other part of the program builds one.

#include <string>
#include <string_view>

#include "app/run.h"
#include "platform/notice.h"
#include "platform/status.h"

namespace pelotran {

/// The usage line, shown when the program is not given exactly two arguments.
inline constexpr std::string_view kUsage = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados";

/// What `--help` shows: the usage line, what the program does, its options,
/// its exit codes and where its manual and format reference are. Ends
/// with a line break.
std::string HelpText();

/// What `--version` shows, without the line break: "pelotran 0.1.0".
std::string VersionLine();

/// The line on standard error that says why the usage line was shown: an
/// option the program does not know, or the number of arguments when it
/// is not two (a mask the shell expanded gives one argument a file).
/// `arguments` counts those after the options.
std::string UnknownOptionLine(std::string_view option);
std::string ArgumentCountLine(std::size_t arguments);

/// How standard output is named when writing to it fails.
inline constexpr std::string_view kStandardOutputName = "saida padrao";

/// Portuguese meaning of an error number, as the error line shows it.
std::string_view ErrorMeaning(int number);

/// The one-line report of an error, without the line break, e.g.
/// "PELOTRAN: erro de E/S 2 (arquivo nao encontrado): med/AB12-3A.SFM".
std::string ErrorLine(const Status& status);

/// The line of a notice, without the line break, e.g.
/// "PELOTRAN: aviso: nada arquivado de AB12-3A.SFM: amostra nao encontrada em DADOS.TXT
/// (colecao AB, bloco 12, amostra 3A)".
std::string NoticeLine(const Notice& notice);

/// The closing summary of a run that got past the command line, without the
/// line break: how many files were found and archived, the sample lines and
/// lines added, the notices, and whether `data_file` was updated. `stopped`
/// is true when an error ended the run (nothing was then archived).
std::string SummaryLine(const RunTally& tally, const std::string& data_file,
                        std::size_t notice_count, bool stopped, bool dry_run);

}  // namespace pelotran
