/*
 * Checks two texts meant for the user: the summary line, compared whole for a given tally, notice
 * count and pair of flags, and the help text, searched for its parts. The help test also ties the
 * exit codes, except 1, to the words ErrorMeaning gives for them.
 */
#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace pelotran {
namespace {

struct SummaryCase {
  const char* what;
  RunTally tally;
  std::size_t notices;
  bool stopped;
  bool dry_run;
  const char* line;
};

// Four neighbouring counts share one type, so the compiler won't catch a swap: Tally(true, 9, 8,
// 12, 20, true) means 9 found, 8 archived, 12 samples and 20 lines.
RunTally Tally(bool listed, std::size_t found, std::size_t archived, std::size_t samples,
               std::size_t lines, bool updated) {
  RunTally t;
  t.listed = listed;
  t.files_found = found;
  t.files_archived = archived;
  t.samples = samples;
  t.lines_added = lines;
  t.data_file_updated = updated;
  return t;
}

// A false listed drops the file count altogether, while a listing that found 0 files says "nenhum
// arquivo encontrado". Stopped runs show no notice count, though the dry run prints "0 avisos".
TEST(SummaryLineTest, SaysWhatTheRunDidAndWhetherTheDataFileChanged) {
  const SummaryCase cases[] = {
      {"an ordinary session", Tally(true, 9, 8, 12, 20, true), 2, false, false,
       "PELOTRAN: resumo: 9 arquivos encontrados, 8 arquivados (12 amostras, 20 linhas "
       "acrescentadas), 2 avisos; DADOS.TXT atualizado"},
      {"one of everything takes the singular", Tally(true, 1, 1, 1, 1, true), 1, false, false,
       "PELOTRAN: resumo: 1 arquivo encontrado, 1 arquivado (1 amostra, 1 linha acrescentada), "
       "1 aviso; DADOS.TXT atualizado"},
      {"nothing to archive", Tally(true, 2, 0, 0, 0, false), 2, false, false,
       "PELOTRAN: resumo: 2 arquivos encontrados, 0 arquivados (0 amostras, 0 linhas "
       "acrescentadas), 2 avisos; DADOS.TXT nao foi alterado"},
      {"a mask that selects nothing", Tally(true, 0, 0, 0, 0, false), 1, false, false,
       "PELOTRAN: resumo: nenhum arquivo encontrado, 1 aviso; DADOS.TXT nao foi alterado"},
      {"a dry run", Tally(true, 3, 3, 4, 9, false), 0, false, true,
       "PELOTRAN: resumo do ensaio (-n): 3 arquivos encontrados, 3 seriam arquivados (4 "
       "amostras, 9 linhas acrescentadas), 0 avisos; DADOS.TXT nao foi alterado"},
      // Files merged before the error are counted in the tally, but the data
      // file was left as it was: the summary must not say they were archived.
      {"an error after the listing", Tally(true, 5, 2, 3, 6, false), 0, true, false,
       "PELOTRAN: resumo: 5 arquivos encontrados, a execucao parou no erro acima; nada foi "
       "arquivado; DADOS.TXT nao foi alterado"},
      {"an error at the data file", Tally(false, 0, 0, 0, 0, false), 0, true, false,
       "PELOTRAN: resumo: a execucao parou no erro acima; nada foi arquivado; DADOS.TXT nao foi "
       "alterado"},
  };
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(SummaryLine(c.tally, "DADOS.TXT", c.notices, c.stopped, c.dry_run), c.line) << c.what;
  }
}

TEST(HelpTextTest, ListsEveryExitCodeWithItsMeaning) {
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with(std::string(kUsage) + "\n"));
  for (int code : {1, 2, 3, 4, 5, 17, 100, 101, 106, 203}) {
    const std::string entry = "  " + std::to_string(code);
    // The newline ties the match to the start of a line and the space ends the number, so code 1
    // can't match the entry for 100.
    const std::size_t at = help.find("\n" + entry + " ");
    // Must end the test on failure, because substr below would throw if given npos as its start.
    ASSERT_NE(at, std::string::npos) << code;
    if (code != 1) {
      const std::size_t end = help.find('\n', at + 1);
      EXPECT_NE(help.substr(at, end - at).find(ErrorMeaning(code)), std::string::npos) << code;
    }
  }
  EXPECT_TRUE(help.ends_with("\n"));
}

}  // namespace
}  // namespace pelotran
