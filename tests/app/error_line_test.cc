/*
 * Pins the exact text that ErrorLine makes from a Status. A Status starts from an error number, a
 * path and sometimes a cause; chained calls add a line or byte offset, a token, the sizes of a cut
 * record or a directory. The expected lines put the prefix first, then the path, then the place or
 * directory and what is wrong there. Both tests compare whole strings, so one changed space fails
 * a case.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/messages.h"

namespace pelotran {
namespace {

// Spelled out here instead of being built from the code under test, so a change to the number or
// its meaning fails the cases that use it.
constexpr char kBad[] = "PELOTRAN: erro de E/S 106 (formato numerico invalido): ";
constexpr char kRead[] = "PELOTRAN: erro de E/S 100 (erro de leitura): ";

// A spinner file of 230 bytes whose fourth record, from byte 208, is cut.
Status CutRecord() {
  // The record would need bytes 208 to 268, as 208 + 61 = 269, but the file ends after 230, so
  // only 22 of its 61 bytes are there. EndsEarly takes the file size first, then the record size.
  return Status::Error(kErrRead, "med/AB12-3A.SFM").AtOffset(208).EndsEarly(230, 61);
}

// The hint is expected only where turning the one comma into a point gives a number: -1,5E-3
// yields -1.5E-3, while 1,5,2 and 1,5x yield none. With kNotFinite the wording depends on the
// token: 1e999 is quoted as too large, but without a token the line speaks of an infinite or
// undefined value. Offset 0 is still printed as byte 0, so zero can't stand for "no place".
TEST(ErrorLineTest, SaysWhereInTheFileAndWhatStandsThere) {
  const std::string long_token(60, '9');
  struct Case {
    const char* what;
    Status status;
    // Owns its text because cases join a prefix and a tail at run time; a pointer into such a
    // temporary would dangle before the loop reads it.
    std::string line;
  };
  // A record size of 0 in EndsEarly means the size is unknown, and the expected line then ends at
  // "registro" without a byte count.
  const Case cases[] = {
      {"decimal comma", Status::Error(kErrBadNumber, "sex/MSSG.005").AtLine(4).WithToken("0,00123"),
       std::string(kBad) +
           "sex/MSSG.005, linha 4: \"0,00123\" nao e um numero (o separador decimal e o ponto: "
           "0.00123)"},
      {"decimal comma with sign and exponent",
       Status::Error(kErrBadNumber, "med/PA00012.3B").AtLine(3).WithToken("-1,5E-3"),
       std::string(kBad) +
           "med/PA00012.3B, linha 3: \"-1,5E-3\" nao e um numero (o separador decimal e o ponto: "
           "-1.5E-3)"},
      // No hint where a point would not make a number either.
      {"two commas", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken("1,5,2"),
       std::string(kBad) + "a.DIM, linha 2: \"1,5,2\" nao e um numero"},
      {"comma first", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken(",5"),
       std::string(kBad) + "a.DIM, linha 2: \",5\" nao e um numero"},
      {"comma last", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken("15,"),
       std::string(kBad) + "a.DIM, linha 2: \"15,\" nao e um numero"},
      {"comma beside a sign", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken("-,5"),
       std::string(kBad) + "a.DIM, linha 2: \"-,5\" nao e um numero"},
      {"comma and a point", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken("1.5,2"),
       std::string(kBad) + "a.DIM, linha 2: \"1.5,2\" nao e um numero"},
      {"comma and a letter", Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken("1,5x"),
       std::string(kBad) + "a.DIM, linha 2: \"1,5x\" nao e um numero"},
      // A whole number never takes a point: no hint.
      {"whole number with a comma",
       Status::Error(kErrBadNumber, "med/MSPA.001").AtLine(1).WithToken("1,5", NumberKind::kWhole),
       std::string(kBad) + "med/MSPA.001, linha 1: \"1,5\" nao e um numero inteiro"},
      {"number too large",
       Status::Error(kErrBadNumber, "a.DIM", Cause::kNotFinite).AtLine(7).WithToken("1e999"),
       std::string(kBad) + "a.DIM, linha 7: \"1e999\" e um numero grande demais"},
      {"value too large without its token",
       Status::Error(kErrBadNumber, "a.PRN", Cause::kNotFinite).AtLine(1),
       std::string(kBad) + "a.PRN, linha 1: valor infinito ou indefinido (NaN)"},
      {"a long token is shown by its start",
       Status::Error(kErrBadNumber, "a.DIM").AtLine(2).WithToken(long_token),
       std::string(kBad) + "a.DIM, linha 2: \"" + long_token.substr(0, 40) +
           "...\" nao e um numero"},
      {"cut record", CutRecord(),
       std::string(kRead) +
           "med/AB12-3A.SFM, byte 208: o arquivo tem 230 bytes e termina antes do fim do "
           "registro de 61 bytes"},
      {"cut record of a size not known yet",
       Status::Error(kErrRead, "med/LOTE01.REM").AtOffset(896).EndsEarly(906, 0),
       std::string(kRead) +
           "med/LOTE01.REM, byte 896: o arquivo tem 906 bytes e termina antes do fim do registro"},
      {"value of a byte file",
       Status::Error(kErrBadNumber, "med/LOTE01.REM", Cause::kNotFinite).AtOffset(0),
       std::string(kBad) + "med/LOTE01.REM, byte 0: valor infinito ou indefinido (NaN)"},
      {"negative count",
       Status::Error(kErrBadNumber, "med/LOTE01.REM", Cause::kNegativeCount).AtOffset(523),
       std::string(kBad) + "med/LOTE01.REM, byte 523: contagem negativa"},
      {"a read error without a place is as it was", Status::Error(kErrRead, "med/PA12-1A.SFM"),
       std::string(kRead) + "med/PA12-1A.SFM"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorLine(c.status), c.line) << c.what;
}

// The error number alone doesn't choose the wording. Error 3 with a directory and no cause says
// that the directory doesn't exist; with kPosixError and 36 it says "no diretorio d/: errno 36".
// An empty directory is printed as "diretorio atual", unlike a Status without InDirectory, which
// shows only its cause in the brackets.
TEST(ErrorLineTest, NamesTheDirectoryThatIsMissingOrRefuses) {
  struct Case {
    const char* what;
    Status status;
    std::string line;
  };
  const Case cases[] = {
      {"missing directory of the data file",
       Status::Error(kErrPathNotFound, "dados/DADOS.TXT").InDirectory("dados/"),
       "PELOTRAN: erro de E/S 3 (caminho nao encontrado): dados/DADOS.TXT (diretorio dados/ nao "
       "existe)"},
      {"missing directory of the mask",
       Status::Error(kErrPathNotFound, "nada/*.*").InDirectory("nada/"),
       "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada/*.* (diretorio nada/ nao existe)"},
      {"directory that refuses the new file",
       Status::Error(kErrAccessDenied, "dados/DADOS.TXT").InDirectory("dados/"),
       "PELOTRAN: erro de E/S 5 (acesso negado): dados/DADOS.TXT (no diretorio dados/)"},
      {"full disk under the directory",
       Status::Error(kErrWrite, "dados/DADOS.TXT", Cause::kDiskFull).InDirectory("dados/"),
       "PELOTRAN: erro de E/S 101 (erro de escrita): dados/DADOS.TXT (no diretorio dados/: disco "
       "cheio)"},
      {"no free name in the current directory",
       Status::Error(kErrAccessDenied, "DADOS.TXT", Cause::kNoFreeName).InDirectory(""),
       "PELOTRAN: erro de E/S 5 (acesso negado): DADOS.TXT (no diretorio atual: sem nome livre "
       "para o arquivo novo)"},
      // A path not found for another cause than a missing directory.
      {"path too long",
       Status::Error(kErrPathNotFound, "d/DADOS.TXT", Cause::kPosixError, 36).InDirectory("d/"),
       "PELOTRAN: erro de E/S 3 (caminho nao encontrado): d/DADOS.TXT (no diretorio d/: errno 36)"},
      {"the file's own cause without a directory",
       Status::Error(kErrAccessDenied, "dados.txt", Cause::kReadOnly),
       "PELOTRAN: erro de E/S 5 (acesso negado): dados.txt (somente leitura)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorLine(c.status), c.line) << c.what;
}

}  // namespace
}  // namespace pelotran
