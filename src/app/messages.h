#pragma once

// Every text the technician reads, in one place: the usage line, the error
// line and the notices. The texts are Portuguese, as the laboratory has
// always had them; no other part of the program builds one.

#include <string>
#include <string_view>

#include "platform/notice.h"
#include "platform/status.h"

namespace pelotran {

/// The usage line, shown when the program is not given exactly two arguments.
inline constexpr std::string_view kUsage = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados";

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

}  // namespace pelotran
