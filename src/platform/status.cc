/*
 * Builds the one-line Portuguese message for a failed Status, with fixed words chosen by its error
 * number.
 */
#include "platform/status.h"

namespace pelotran {

// The views returned point at string literals, so they stay valid for the whole run; a number
// without a case gets the default text.
std::string_view ErrorMeaning(int number) {
  switch (number) {
    case kErrFileNotFound:
      return "arquivo nao encontrado";
    case kErrPathNotFound:
      return "caminho nao encontrado";
    case kErrTooManyOpenFiles:
      return "arquivos abertos demais";
    case kErrAccessDenied:
      return "acesso negado";
    case kErrNotSameDevice:
      return "renomeacao entre dispositivos";
    case kErrRead:
      return "erro de leitura";
    case kErrWrite:
      return "erro de escrita";
    case kErrBadNumber:
      return "formato numerico invalido";
    case kErrOutOfMemory:
      return "memoria insuficiente";
    default:
      return "erro do sistema";
  }
}

std::string FormatError(const Status& status) {
  std::string line = "PELOTRAN: erro de E/S ";
  line += std::to_string(status.number());
  line += " (";
  line += ErrorMeaning(status.number());
  line += ")";
  // Number 2 with file DADOS.TXT gives "PELOTRAN: erro de E/S 2 (arquivo nao encontrado):
  // DADOS.TXT"; an empty name drops the colon too.
  if (!status.file().empty()) {
    line += ": ";
    line += status.file();
  }
  if (!status.detail().empty()) {
    line += " (";
    line += status.detail();
    line += ")";
  }
  return line;
}

}  // namespace pelotran
