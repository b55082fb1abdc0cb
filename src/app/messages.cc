#include "app/messages.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace pelotran {

namespace {

constexpr std::string_view kErrorPrefix = "PELOTRAN: erro de E/S ";
constexpr std::string_view kNoticePrefix = "PELOTRAN: aviso: ";

// A few words for the causes a technician can act on; the error number
// already says the rest.
std::string CauseText(Cause cause, long system_code) {
  switch (cause) {
    case Cause::kNone:
      return "";
    case Cause::kDiskFull:
      return "disco cheio";
    case Cause::kQuotaExceeded:
      return "cota de disco esgotada";
    case Cause::kDeviceFailure:
      return "falha do dispositivo";
    case Cause::kInUseByAnotherProgram:
      return "em uso por outro programa";
    case Cause::kInUseByAnotherRun:
      return "em uso por outra execucao do PELOTRAN";
    case Cause::kReadOnly:
      return "somente leitura";
    case Cause::kNotRegularFile:
      return "nao e um arquivo comum";
    case Cause::kNothingWritten:
      return "nada gravado";
    case Cause::kInvalidName:
      return "nome invalido";
    case Cause::kNoFreeName:
      return "sem nome livre para o arquivo novo";
    case Cause::kAlreadyReleased:
      return "arquivo ja liberado";
    case Cause::kPosixError:
      return "errno " + std::to_string(system_code);
    case Cause::kWindowsError:
      return "erro do Windows " + std::to_string(system_code);
    case Cause::kChangedByAnotherProgram:
      return "alterado por outro programa durante a execucao";
  }
  return "";
}

// " (cause)", or nothing when there is no cause to tell.
std::string CauseSuffix(Cause cause, long system_code) {
  std::string text = CauseText(cause, system_code);
  return text.empty() ? text : " (" + text + ")";
}

std::string Line(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  return line;
}

// "linha 3 de DADOS.TXT", "linhas 3 e 7 de DADOS.TXT", "linhas 3, 7 e 9 de DADOS.TXT".
std::string LinesOf(const std::vector<std::size_t>& numbers, const std::string& data_file) {
  std::string text = numbers.size() == 1 ? "linha " : "linhas ";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " e " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text + " de " + data_file;
}

std::string Text(const SampleNotInDataFile& n) {
  std::string text = "nada arquivado de " + n.source + ": amostra nao encontrada em " + n.data_file;
  // How the name was read, so that a mistyped name shows itself.
  if (n.block) {
    text += " (colecao " + n.collection + ", bloco " + std::to_string(*n.block) +
            (n.sample.empty() ? ", sem codigo de amostra)" : ", amostra " + n.sample + ")");
  }
  return text;
}

std::string Text(const SampleMeasuredAlready& n) {
  return "nada arquivado de " + n.source + ": amostra ja medida (" +
         LinesOf(n.line_numbers, n.data_file) + " sem xxx no campo " + std::to_string(n.field) +
         ")";
}

std::string Text(const LinesOutOfLayout& n) {
  const std::string lines = LinesOf(n.line_numbers, n.data_file);
  const std::string field = std::to_string(n.field);
  if (!n.others_merged) {
    return "nada arquivado de " + n.source + ": " + lines + " fora do formato do campo " + field;
  }
  const bool one = n.line_numbers.size() == 1;
  return n.source + " arquivado, mas " + (one ? "a " : "as ") + lines +
         (one ? " ficou como estava" : " ficaram como estavam") + " (fora do formato do campo " +
         field + ")";
}

std::string Text(const RecordKindUnknown& n) {
  return n.file + ", linha " + std::to_string(n.line_number) + ": tipo de registro \"" + n.kind +
         "\" desconhecido (sao sus, SUS, ani e ANI); nada arquivado de " + n.sample;
}

std::string Text(const NumberNotRead& n) {
  return n.file + ", linha " + std::to_string(n.line_number) + ": \"" + n.text +
         "\" nao e um numero; arquivado como 0";
}

std::string Text(const FieldKept& n) {
  const std::string field = std::to_string(n.field);
  return "linha " + std::to_string(n.line_number) + " de " + n.data_file +
         " fora do formato do campo " + field + "; campo " + field + " mantido, linha " +
         n.line_kind + " de " + n.source + " arquivada";
}

std::string Text(const SeriesEndsEarly& n) {
  return n.file + " termina antes da amostra " + std::to_string(n.sample) + " de " +
         std::to_string(n.count) + "; nada arquivado das amostras que faltam";
}

std::string Text(const NameNot83& n) { return "nome fora do formato 8.3 ignorado: " + n.path; }

std::string Text(const DirectoryNotConfirmed& n) {
  return n.data_file + " foi substituido, mas o diretorio " + n.directory +
         " nao confirmou a gravacao" + CauseSuffix(n.cause, n.system_code);
}

std::string Text(const LeftoverRemoved& n) {
  return "removido o arquivo temporario " + n.path + " deixado por uma execucao interrompida";
}

std::string Text(const NotADataFile& n) {
  return n.data_file +
         " nao parece um arquivo de dados (nenhuma linha de colecao, bloco ou amostra); nada foi "
         "alterado";
}

std::string Text(const AlreadyArchived& n) {
  return "linha " + n.line_kind + " de " + n.source + " ja arquivada sob a linha " +
         std::to_string(n.line_number) + " de " + n.data_file + "; nao foi repetida";
}

}  // namespace

std::string_view ErrorMeaning(int number) {
  switch (number) {
    case kErrDataFileIsMeasurementFile:
      return "arquivo de dados entre os arquivos de medida";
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

std::string ErrorLine(const Status& status) {
  std::string line(kErrorPrefix);
  line += std::to_string(status.number());
  line += " (";
  line += ErrorMeaning(status.number());
  line += ")";
  if (!status.file().empty()) {
    line += ": ";
    line += status.file();
  }
  line += CauseSuffix(status.cause(), status.system_code());
  return line;
}

std::string NoticeLine(const Notice& notice) {
  return std::visit([](const auto& n) { return Line(kNoticePrefix, Text(n)); }, notice);
}

}  // namespace pelotran
