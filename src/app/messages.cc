/*
 * Turns what a run reports (a Status, its notices and a RunTally) into the Portuguese lines a
 * technician reads. These functions only build and return strings; printing them, in the right
 * order, is the caller's work. ErrorLine assembles its text from left to right (number, meaning,
 * file, place) and then adds one closing part chosen by what the Status carries. NoticeLine hands
 * each notice to the Text overload for its type. CauseText and ErrorMeaning hold the shared
 * wording, so a phrase changed there changes in each line that uses it.
 */
#include "app/messages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#ifndef PELOTRAN_VERSION
#error "the build gives the version of the program as PELOTRAN_VERSION"
#endif

#include "text/numbers.h"

namespace pelotran {

namespace {

// The prefixes end in a space because the text that follows, here the error number, is appended
// directly.
constexpr std::string_view kErrorPrefix = "PELOTRAN: erro de E/S ";
constexpr std::string_view kNoticePrefix = "PELOTRAN: aviso: ";
constexpr std::string_view kErrorLinePrefix = "PELOTRAN: ";
constexpr std::string_view kSummaryPrefix = "PELOTRAN: resumo: ";
constexpr std::string_view kDryRunSummaryPrefix = "PELOTRAN: resumo do ensaio (-n): ";

// A few words for the causes a technician can act on; the error number
// already says the rest.
std::string CauseText(Cause cause, long system_code) {
  // The switch has no default label, so a compiler that checks enum switches can point out a cause
  // added without a text. An empty result means that there is nothing to tell, and callers test
  // for it to leave out their brackets or colon.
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
      // Only this cause and kWindowsError use system_code; for the others it is ignored. A code of
      // 5 gives "errno 5".
      return "errno " + std::to_string(system_code);
    case Cause::kWindowsError:
      return "erro do Windows " + std::to_string(system_code);
    case Cause::kChangedByAnotherProgram:
      return "alterado por outro programa durante a execucao";
    case Cause::kFileEndsEarly:
      return "o arquivo termina antes do fim do registro";
    case Cause::kNegativeCount:
      return "contagem negativa";
    case Cause::kNotFinite:
      return "valor infinito ou indefinido (NaN)";
  }
  return "";
}

// " (cause)", or nothing when there is no cause to tell.
std::string CauseSuffix(Cause cause, long system_code) {
  std::string text = CauseText(cause, system_code);
  // The leading space belongs to the suffix, so callers append it without a test of their own:
  // kDiskFull gives " (disco cheio)", kNone gives nothing.
  return text.empty() ? text : " (" + text + ")";
}

// A token longer than this is shown by its start: a binary file taken for a
// text file may hold one of thousands of characters.
constexpr std::size_t kShownTokenLength = 40;

std::string QuotedToken(std::string_view token) {
  std::string text = "\"";
  // The limit counts bytes: a token of 40 is shown whole, one of 41 as its first 40 followed by
  // three dots.
  if (token.size() > kShownTokenLength) {
    text += token.substr(0, kShownTokenLength);
    text += "...";
  } else {
    text += token;
  }
  return text + "\"";
}

// The token with its comma as the decimal point, when that is all that
// keeps it from being a real number: exactly one comma, with a digit on
// either side of it ("0,00123", "-1,5E-3"). A Brazilian keyboard and habit
// give the comma; the instruments' files have always used the point.
std::optional<std::string> DecimalCommaCorrected(std::string_view token) {
  const std::size_t comma = token.find(',');
  // These tests also keep the reads of token[comma - 1] and token[comma + 1] below within the
  // token: ",5" and "5," both leave here.
  if (comma == std::string_view::npos || comma == 0 || comma + 1 >= token.size()) {
    return std::nullopt;
  }
  // With two commas, as in "1,234,5", there is no telling which one was meant as the decimal
  // point, so no correction is offered.
  if (token.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!digit(token[comma - 1]) || !digit(token[comma + 1])) return std::nullopt;
  std::string corrected(token);
  corrected[comma] = '.';
  // Digits around the comma do not make the rest of the token a number. The parser has the last
  // word, so that the message never proposes a spelling ParseDecimal would refuse.
  if (!ParseDecimal(corrected)) return std::nullopt;
  return corrected;
}

// What is wrong with the token, e.g. "0,00123" nao e um numero (o separador
// decimal e o ponto: 0.00123).
std::string TokenText(const Status& status) {
  // The token is dereferenced without a test; ErrorLine calls this only for a status that has one.
  const std::string& token = *status.token();
  const std::string quoted = QuotedToken(token);
  // Tested before the kind of number, so a value out of range is called too large even where a
  // whole number was wanted.
  if (status.cause() == Cause::kNotFinite) return quoted + " e um numero grande demais";
  // A whole number gets no hint about the comma: "1,5" corrected to 1.5 would still not be whole.
  if (status.token_kind() == NumberKind::kWhole) return quoted + " nao e um numero inteiro";
  std::string text = quoted + " nao e um numero";
  // The correction starts from the full token, not from the shortened one in quotes.
  if (std::optional<std::string> corrected = DecimalCommaCorrected(token)) {
    text += " (o separador decimal e o ponto: " + *corrected + ")";
  }
  return text;
}

// Where in the file: ", linha 4" for a text file, ", byte 212" for a byte file.
std::string PlaceText(const Status& status) {
  // Presence is tested, not value, so an offset of 0 is still shown as ", byte 0". Should a status
  // have both, the line wins.
  if (status.line()) return ", linha " + std::to_string(*status.line());
  if (status.offset()) return ", byte " + std::to_string(*status.offset());
  return "";
}

// The directory an error concerns: the one that does not exist, or the one
// in which the operation failed, with the cause there.
std::string DirectoryText(const Status& status) {
  // Needs a status with a directory, which ErrorLine checks first. An empty name stands for the
  // current directory and is shown as "atual".
  const std::string& directory = *status.directory();
  const std::string named = directory.empty() ? "atual" : directory;
  const std::string cause = CauseText(status.cause(), status.system_code());
  // Only a path error without a cause is told as a missing directory. Once a cause is known it is
  // shown instead: directory "med" with kReadOnly gives " (no diretorio med: somente leitura)".
  if (status.number() == kErrPathNotFound && cause.empty()) {
    return " (diretorio " + named + " nao existe)";
  }
  return " (no diretorio " + named + (cause.empty() ? "" : ": " + cause) + ")";
}

// Appends in two steps because std::string has no operator+ for a string_view.
std::string Line(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line += text;
  return line;
}

// "linha 3 de DADOS.TXT", "linhas 3 e 7 de DADOS.TXT", "linhas 3, 7 e 9 de DADOS.TXT".
std::string LinesOf(const std::vector<std::size_t>& numbers, const std::string& data_file) {
  std::string text = numbers.size() == 1 ? "linha " : "linhas ";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The separator goes before each number but the first, and the last one gets " e ". For 3, 7
    // and 9: i = 1 adds ", 7", i = 2 meets i + 1 == 3 and adds " e 9".
    if (i > 0) text += i + 1 == numbers.size() ? " e " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text + " de " + data_file;
}

std::string Text(const SampleNotInDataFile& n) {
  std::string text = "nada arquivado de " + n.source + ": amostra nao encontrada em " + n.data_file;
  // How the name was read, so that a mistyped name shows itself.
  if (n.block) {
    // The inner choice closes the bracket in both of its branches, so a change to one has to keep
    // the ")" in the other.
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
  // Two outcomes share this notice: without other merged lines nothing was archived from the
  // source; with them the source counts as archived and only the listed lines were left alone.
  if (!n.others_merged) {
    return "nada arquivado de " + n.source + ": " + lines + " fora do formato do campo " + field;
  }
  // Article and verb must agree with the "linha" or "linhas" that LinesOf chose from the same
  // count.
  const bool one = n.line_numbers.size() == 1;
  return n.source + " arquivado, mas " + (one ? "a " : "as ") + lines +
         (one ? " ficou como estava" : " ficaram como estavam") + " (fora do formato do campo " +
         field + ")";
}

std::string Text(const RecordKindUnknown& n) {
  // The accepted kinds are spelt out in this text, so it has to be kept in step with the code that
  // reads them.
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
  const std::string directory = n.directory.empty() ? "atual" : n.directory;
  return n.data_file + " foi substituido, mas o diretorio " + directory +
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

std::string Text(const NoFileSelected& n) {
  std::string text = "nenhum arquivo selecionado pela mascara \"" + n.mask + "\" ";
  text += n.directory.empty() ? "no diretorio atual" : "no diretorio " + n.directory;
  // The hint appears only when with_slashes holds a mask to suggest; an empty one leaves the
  // sentence as it is.
  if (!n.with_slashes.empty()) {
    text += " (neste sistema o separador de diretorios e a barra /: \"" + n.with_slashes + "\")";
  }
  return text;
}

std::string Text(const NoFormatTakes& n) {
  std::string text = n.path + " ignorado: nenhum formato de instrumento tem essa forma de nome";
  if (!n.in_taken_case.empty()) {
    text += " (os formatos so aceitam o nome em maiusculas ou em minusculas: " + n.in_taken_case +
            " seria aceito)";
  }
  return text;
}

// "1 arquivo", "2 arquivos": `one` and `many` are the whole phrase after
// the number.
std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  // Zero takes the plural: 0 with "aviso" and "avisos" gives "0 avisos".
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The exit codes of errors after 1 (which the help tells with the usage's
// own), in the order the help lists them.
constexpr int kExitCodes[] = {kErrFileNotFound, kErrPathNotFound,  kErrTooManyOpenFiles,
                              kErrAccessDenied, kErrNotSameDevice, kErrRead,
                              kErrWrite,        kErrBadNumber,     kErrOutOfMemory};

}  // namespace

std::string HelpText() {
  std::string text(kUsage);
  text += "\n";
  text +=
      "     PELOTRAN  -n  arquivo(s)-de-medida  arquivo-dos-dados\n"
      "\n"
      "Arquiva uma sessao de medidas no arquivo de dados do laboratorio: acha os\n"
      "arquivos de medida que a mascara seleciona (magnetometros MOLSPIN, SCHONSTEDT,\n"
      "criogenico e DIGICO, listagens .PRN e .DIM, MINISEP e series MS e AMS), acha a\n"
      "linha de cada amostra medida no arquivo de dados, preenche seus campos e insere\n"
      "sob ela uma linha por resultado. Em erro, o arquivo de dados fica como estava.\n"
      "No Linux, ponha a mascara entre aspas ('med/*.*'), para que o shell nao a expanda.\n"
      "\n"
      "Opcoes (so como primeiro argumento):\n"
      "  -n, --dry-run  faz a execucao inteira, mas nao grava nada\n"
      "  --help         mostra este texto\n"
      "  --version      mostra a versao\n"
      "\n"
      "Codigos de saida:\n"
      "  0    arquivado (ou nada a arquivar)\n"
      "  1    uso incorreto; ou arquivo de dados entre os arquivos de medida\n";
  // The table takes its wording from ErrorMeaning, so the help and the error line agree. Codes 0
  // and 1 are written by hand above because they cover more than one error meaning.
  for (int code : kExitCodes) {
    std::string number = std::to_string(code);
    // Pads the number with spaces to five columns, so that the meanings line up with those of
    // codes 0 and 1: "2" becomes "2    ".
    number.resize(5, ' ');
    text += "  " + number + std::string(ErrorMeaning(code)) + "\n";
  }
  text +=
      "\n"
      "Manual: man pelotran (no Windows, MANUAL.TXT ao lado do pelotran.exe).\n"
      "Formatos dos instrumentos: formatos.md em /usr/share/doc/pelotran (no Windows,\n"
      "FORMATOS.TXT ao lado do pelotran.exe).\n";
  return text;
}

std::string VersionLine() { return std::string("pelotran ") + PELOTRAN_VERSION; }

std::string UnknownOptionLine(std::string_view option) {
  return std::string(kErrorLinePrefix) + "opcao desconhecida: " + std::string(option) +
         " (as opcoes sao -n, --dry-run, --help e --version)";
}

std::string ArgumentCountLine(std::size_t arguments) {
  std::string line(kErrorLinePrefix);
  line += "esperados 2 argumentos (a mascara e o arquivo de dados), recebidos " +
          std::to_string(arguments);
  // Only a surplus can come from a mask the shell expanded, so the advice on quotes is left out
  // when arguments are missing.
  if (arguments > 2) line += " (no Linux, ponha a mascara entre aspas: 'med/*.*')";
  return line;
}

std::string SummaryLine(const RunTally& tally, const std::string& data_file,
                        std::size_t notice_count, bool stopped, bool dry_run) {
  std::string line(dry_run ? kDryRunSummaryPrefix : kSummaryPrefix);
  // Without a finished listing the count says nothing about the directory, so it is left out
  // rather than shown as no files found.
  if (tally.listed) {
    line += tally.files_found == 0
                ? std::string("nenhum arquivo encontrado")
                : Count(tally.files_found, "arquivo encontrado", "arquivos encontrados");
  }
  if (stopped) {
    if (tally.listed) line += ", ";
    // The words "erro acima" rely on the caller printing the error line before this one, as main
    // does.
    line += "a execucao parou no erro acima; nada foi arquivado";
  } else if (tally.files_found > 0) {
    // For 3 files found, 2 archived, 5 samples, 1 line added and no notices, the line reads "3
    // arquivos encontrados, 2 arquivados (5 amostras, 1 linha acrescentada), 0 avisos; " after its
    // prefix, then the data file and its state.
    line += ", ";
    line += dry_run ? Count(tally.files_archived, "seria arquivado", "seriam arquivados")
                    : Count(tally.files_archived, "arquivado", "arquivados");
    line += " (" + Count(tally.samples, "amostra", "amostras") + ", ";
    line += Count(tally.lines_added, "linha acrescentada", "linhas acrescentadas") + ")";
  }
  // The comma presumes text before it, so a run that did not stop must have set tally.listed. A
  // stopped run gets no notice count.
  if (!stopped) line += ", " + Count(notice_count, "aviso", "avisos");
  line += "; " + data_file;
  line += tally.data_file_updated ? " atualizado" : " nao foi alterado";
  return line;
}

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
      // A number without a case of its own still gets a phrase, so the brackets in the error line
      // are never empty.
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
  line += PlaceText(status);
  // The order of these tests decides which detail is told: a directory goes before a token, and a
  // token before the cause alone. Each branch returns, so a line ends with one of them.
  if (status.directory()) return line + DirectoryText(status);
  if (status.token()) return line + ": " + TokenText(status);
  // Tested before the general causes, because this one can give sizes. A file of 200 bytes with
  // records of 128 reads "o arquivo tem 200 bytes e termina antes do fim do registro de 128
  // bytes"; a record size of 0 drops the last part.
  if (status.cause() == Cause::kFileEndsEarly) {
    line += ": o arquivo tem " + std::to_string(status.file_size()) +
            " bytes e termina antes do fim do registro";
    if (status.record_size() > 0) line += " de " + std::to_string(status.record_size()) + " bytes";
    return line;
  }
  // After a place the cause follows a colon, as in ", linha 4: contagem negativa"; without a place
  // it stands in brackets, as in " (disco cheio)".
  if (status.line() || status.offset()) {
    const std::string cause = CauseText(status.cause(), status.system_code());
    if (!cause.empty()) return line + ": " + cause;
    return line;
  }
  line += CauseSuffix(status.cause(), status.system_code());
  return line;
}

std::string NoticeLine(const Notice& notice) {
  // The overload is chosen at compile time for each alternative of the variant, so a new kind of
  // notice does not build until a Text function accepts it.
  return std::visit([](const auto& n) { return Line(kNoticePrefix, Text(n)); }, notice);
}

}  // namespace pelotran
