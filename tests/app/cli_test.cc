// The built program run as a technician runs it: exit code, standard output,
// standard error and the data file afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::ListNames;
using testing_support::ReadBytes;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

const char kUsageLine[] = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados\n";

TEST(CliTest, WrongArgumentCountPrintsUsageAndTouchesNothing) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"*.*"}, {"*.*", "dados.txt", "extra"}}) {
    RunResult r = RunPelotran(args, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, kUsageLine);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"});
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
  }
}

struct RoundTripCase {
  const char* what;
  std::string before;
  std::string after;
};

TEST(CliTest, DataFileComesBackWithCrLfLineEnds) {
  const std::string long_line(300, 'L');
  const RoundTripCase cases[] = {
      {"empty data file", "", ""},
      {"CR LF lines unchanged", "col AB\r\nblo 1\r\n", "col AB\r\nblo 1\r\n"},
      {"last line without line end", "col AB\r\nblo 1", "col AB\r\nblo 1\r\n"},
      {"LF line ends", "col AB\nblo 1\namo 1\n", "col AB\r\nblo 1\r\namo 1\r\n"},
      {"mixed line ends", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
      {"a 300-character line", long_line + "\r\nx\r\n", long_line + "\r\nx\r\n"},
      {"one Ctrl-Z at the end is dropped", "a\r\n\x1a", "a\r\n"},
      {"text after a Ctrl-Z is kept", "a\r\n\x1aold\r\nlines", "a\r\n\x1aold\r\nlines"},
  };
  for (const RoundTripCase& c : cases) {
    TempDir dir;
    WriteBytes(dir / "dados.txt", c.before);
    RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, "\n") << c.what;  // a mask that matches nothing: one line break
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), c.after) << c.what;
    EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"}) << c.what;
  }
}

TEST(CliTest, MillionLineDataFileComesBackByteForByte) {
  TempDir dir;
  std::string crlf, lf;
  crlf.reserve(40'000'000);
  for (int i = 0; i < 1'000'000; ++i) {
    std::string line;
    switch (i % 4) {
      case 0:
        line = "col A" + std::to_string(i % 7);
        break;
      case 1:
        line = "blo " + std::to_string(i % 100);
        break;
      default:
        line = "amo " + std::to_string(i % 10) + R"( 12.5 33.0 "xxx" "MOLSPIN",1,2 "xxx",0,0)";
    }
    crlf += line + "\r\n";
    lf += line + "\n";
  }
  WriteBytes(dir / "crlf.txt", crlf);
  WriteBytes(dir / "lf.txt", lf);
  WriteBytes(dir / "AB12-3A.SFM", "");  // a file whose sample is in no collection
  for (const char* name : {"crlf.txt", "lf.txt"}) {
    RunResult r = RunPelotran({"*.SFM", name}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(ReadBytes(dir / name) == crlf) << name;
  }
}

TEST(CliTest, MissingDataFileIsError2AndCreatesNothing) {
  TempDir dir;
  RunResult r = RunPelotran({"*.*", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "PELOTRAN: erro de E/S 2 (arquivo nao encontrado): dados.txt\n");
  EXPECT_TRUE(ListNames(dir.path()).empty());
}

TEST(CliTest, MissingDirectoriesAreError3) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "x\r\n");
  RunResult r = RunPelotran({"*.*", "nada/dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada/dados.txt\n");
  // A mask whose directory does not exist is reported, not taken as "no files".
  r = RunPelotran({"nada/*.SFM", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada/\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "x\r\n");
}

TEST(CliTest, UnwritableDirectoryLeavesTheDataFileUnchanged) {
  TempDir dir;
  ::mkdir((dir / "arq").c_str(), 0777);
  WriteBytes(dir / "arq/dados.txt", "col AB\n");
  ::chmod((dir / "arq/dados.txt").c_str(), 0666);
  ::chmod((dir / "arq").c_str(), 0555);
  testing_support::RunOptions nobody;
  nobody.as_nobody = true;
  RunResult r = RunPelotran({"*.xyz", "arq/dados.txt"}, dir.path(), nobody);
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(r.err.rfind("PELOTRAN: erro de E/S 5 (acesso negado): arq/dados.txt", 0), 0u) << r.err;
  EXPECT_EQ(ReadBytes(dir / "arq/dados.txt"), "col AB\n");
  EXPECT_EQ(ListNames(dir / "arq"), std::vector<std::string>{"dados.txt"});
}

TEST(CliTest, ReadOnlyDataFileIsRefused) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  ::chmod((dir / "dados.txt").c_str(), 0444);
  testing_support::RunOptions nobody;
  nobody.as_nobody = true;
  RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path(), nobody);
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
}

TEST(CliTest, SecondRunStopsAtOnceWhileTheFirstHoldsTheDataFile) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  int fd = ::open((dir / "dados.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path());
  ::close(fd);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 5 (acesso negado): dados.txt (em uso por outra execucao do "
            "PELOTRAN)\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
  EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"});
  // Once the lock is gone the run goes through.
  EXPECT_EQ(RunPelotran({"*.xyz", "dados.txt"}, dir.path()).exit_code, 0);
}

TEST(CliTest, SymbolicLinkedDataFileReplacesItsTargetAndKeepsItsMode) {
  TempDir dir;
  ::mkdir((dir / "real").c_str(), 0777);
  WriteBytes(dir / "real/dados.txt", "col AB\n");
  ::chmod((dir / "real/dados.txt").c_str(), 0640);
  ASSERT_EQ(::symlink("real/dados.txt", (dir / "link.txt").c_str()), 0);
  RunResult r = RunPelotran({"*.xyz", "link.txt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  struct stat st;
  ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((dir / "real/dados.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(dir / "real/dados.txt"), "col AB\r\n");
  EXPECT_EQ(ListNames(dir / "real"), std::vector<std::string>{"dados.txt"});
}

TEST(CliTest, FailingStandardOutputIsAnErrorAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  testing_support::RunOptions full;
  full.stdout_path = "/dev/full";
  RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path(), full);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.err, "PELOTRAN: erro de E/S 101 (erro de escrita): saida padrao\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
  r = RunPelotran({}, dir.path(), full);
  EXPECT_EQ(r.exit_code, 101);
}

TEST(CliTest, LongNamesAreSkippedWithANoticeAndDirectoriesIgnored) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\r\n");
  ::mkdir((dir / "med").c_str(), 0777);
  WriteBytes(dir / "med/MEDIDAS123.SFM", "");
  ::mkdir((dir / "med/AB12-3A.SFM").c_str(), 0777);  // a directory named like a file
  RunResult r = RunPelotran({"med/*.sfm", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "PELOTRAN: aviso: nome fora do formato 8.3 ignorado: med/MEDIDAS123.SFM\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\r\n");
}

}  // namespace
}  // namespace pelotran
