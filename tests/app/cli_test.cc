// The built program run as a technician runs it: exit code, standard output,
// standard error and the data file afterwards.

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace pelotran {
namespace {

using testing_support::CrLf;
using testing_support::kWindows;
using testing_support::ListNames;
using testing_support::MakeDirectory;
using testing_support::PathOf;
using testing_support::ReadBytes;
using testing_support::RunPelotran;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::WriteBytes;

const char kUsageLine[] = "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados\n";

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }

void SetAttributes(const std::string& path, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), attributes)) << path;
}
#endif

// A script must be able to tell that nothing was done: the usage line comes
// with exit 1, and standard error says why.
TEST(CliTest, WrongArgumentsPrintUsageExit1AndTouchNothing) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  for (std::vector<std::string> args : {std::vector<std::string>{},
                                        {"*.*"},
                                        {"*.*", "dados.txt", "extra"},
                                        {"-n", "*.*"},
                                        {"--dry", "*.*", "dados.txt"},
                                        {"-N", "*.*", "dados.txt"}}) {
    RunResult r = RunPelotran(args, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kUsageLine);
    EXPECT_TRUE(r.err.starts_with("PELOTRAN: ")) << r.err;
    EXPECT_EQ(r.summary, "");
    EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"});
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
  }
}

// A listing for sample AB12-3A and the data file lines it changes: a run
// that merges it writes the data file back (a run that changes no line
// leaves it as it stands).
const char kListing[] = "AB12-3A.DIM";
const char kListingText[] =
    "AB12-3A  Magnetometro: 2G-755R Correcao: 12.5 33.0\r\n  12.3  -34.5  5.678  NRM\r\n";
const char kWaitingLines[] = "col AB\nblo 12\namo 3A 12.5 33.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\n";
const char kMergedLines[] =
    "col AB\r\nblo 12\r\namo 3A 12.5 33.0 \"xxx\" \"2G-755R\",12.5,33 \"xxx\",0,0\r\n"
    "\"LAV\" \"NRM\" 12.3,-34.5 5.678\r\n";

struct RoundTripCase {
  const char* what;
  std::string before;
  std::string after;
};

TEST(CliTest, DataFileComesBackWithCrLfLineEnds) {
  const std::string long_line(300, 'L');
  // What stands after the merged lines, before and after the run.
  const RoundTripCase cases[] = {
      {"nothing more", "", ""},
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
    WriteBytes(dir / "dados.txt", kWaitingLines + c.before);
    WriteBytes(dir / kListing, kListingText);
    RunResult r = RunPelotran({"*.DIM", "dados.txt"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << c.what;
    EXPECT_EQ(r.out, "AB12-3A.DIM \t\n") << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), kMergedLines + c.after) << c.what;
    EXPECT_EQ(ListNames(dir.path()), (std::vector<std::string>{kListing, "dados.txt"})) << c.what;
  }
}

// A run that changes no line does not write the data file at all: line
// ends, a last line without one and a Ctrl-Z stay, and so does the file
// itself (the same inode, not a new file renamed over it). A file with no
// record at all (another kind of file, or one in another encoding) is named
// in a notice.
TEST(CliTest, RunThatChangesNothingLeavesTheDataFileAsItIs) {
  struct Case {
    const char* what;
    std::string data;
    const char* mask;
    bool records;
    /// Why the listing, when the mask takes it, was not archived.
    const char* cause = "amostra nao encontrada em dados.txt (colecao AB, bloco 12, amostra 3A)";
  };
  const Case cases[] = {
      {"LF line ends, a measured sample", kMergedLines + std::string("col XY\nblo 1\namo 1"),
       "*.DIM", true, "amostra ja medida (linha 3 de dados.txt sem xxx no campo 6)"},
      {"mask matches nothing", std::string(kWaitingLines) + "\x1a", "*.xyz", true},
      {"sample of another block", "col AB\rblo 13\ramo 3A 1 2 \"xxx\" \"xxx\",0,0\r\x1a", "*.DIM",
       true},
      {"empty file", "", "*.DIM", false},
      {"UTF-16 text",
       std::string("\xff\xfe"
                   "c\0o\0l\0 \0A\0B\0\r\0\n\0",
                   18),
       "*.DIM", false},
      {"lines of no record", "a\nb\r\n\"LAV\" \"NRM\" 1,2 3\n", "*.xyz", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "dados.txt", c.data);
    WriteBytes(dir / kListing, kListingText);
#ifndef _WIN32
    struct stat before;
    ASSERT_EQ(::stat((dir / "dados.txt").c_str(), &before), 0);
#endif
    RunResult r = RunPelotran({c.mask, "dados.txt"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << c.what;
    const bool listing = std::string(c.mask) == "*.DIM";
    EXPECT_EQ(r.out, "\n") << c.what;  // no sample line waits for the listing
    std::string err;
    if (!listing) {
      err +=
          "PELOTRAN: aviso: nenhum arquivo selecionado pela mascara \"*.xyz\" no diretorio atual\n";
    }
    if (!c.records) {
      err +=
          "PELOTRAN: aviso: dados.txt nao parece um arquivo de dados (nenhuma linha de colecao, "
          "bloco ou amostra); nada foi alterado\n";
    }
    if (listing) {
      err += "PELOTRAN: aviso: nada arquivado de AB12-3A.DIM: " + std::string(c.cause) + "\n";
    }
    EXPECT_EQ(r.err, err) << c.what;
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), c.data) << c.what;
#ifndef _WIN32
    struct stat after;
    ASSERT_EQ(::stat((dir / "dados.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
#endif
    EXPECT_EQ(ListNames(dir.path()), (std::vector<std::string>{kListing, "dados.txt"})) << c.what;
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
  // One sample at the end is merged, so that the file is written back.
  WriteBytes(dir / "crlf.txt", crlf + kWaitingLines);
  WriteBytes(dir / "lf.txt", lf + kWaitingLines);
  WriteBytes(dir / kListing, kListingText);
  for (const char* name : {"crlf.txt", "lf.txt"}) {
    RunResult r = RunPelotran({"*.DIM", name}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(ReadBytes(dir / name) == crlf + kMergedLines) << name;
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
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada/dados.txt (diretorio nada/ nao "
            "existe)\n");
  // A mask whose directory does not exist is reported, not taken as "no files".
  r = RunPelotran({"nada/*.SFM", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada/*.SFM (diretorio nada/ nao "
            "existe)\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "x\r\n");
}

TEST(CliTest, UnwritableDirectoryLeavesTheDataFileUnchanged) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a directory's write permission in access rules that only an "
                  "administrator can take away from the test's own user (and wine ignores them)";
#else
  TempDir dir;
  ::mkdir((dir / "arq").c_str(), 0777);
  WriteBytes(dir / "arq/dados.txt", kWaitingLines);
  WriteBytes(dir / kListing, kListingText);
  ::chmod((dir / "arq/dados.txt").c_str(), 0666);
  ::chmod((dir / "arq").c_str(), 0555);
  testing_support::RunOptions nobody;
  nobody.as_nobody = true;
  RunResult r = RunPelotran({"*.DIM", "arq/dados.txt"}, dir.path(), nobody);
  EXPECT_EQ(r.exit_code, 5) << r.err;
  EXPECT_EQ(r.err.rfind("PELOTRAN: erro de E/S 5 (acesso negado): arq/dados.txt", 0), 0u) << r.err;
  EXPECT_EQ(ReadBytes(dir / "arq/dados.txt"), kWaitingLines);
  EXPECT_EQ(ListNames(dir / "arq"), std::vector<std::string>{"dados.txt"});
#endif
}

TEST(CliTest, ReadOnlyDataFileIsRefused) {
  // Write permission taken away: the mode bits on Linux, the read-only mark
  // on Windows. A file nobody may write is refused to the administrator too,
  // who may otherwise write any file.
  for (bool as_nobody : {true, false}) {
    TempDir dir;
    WriteBytes(dir / "dados.txt", "col AB\n");
    namespace fs = std::filesystem;
    fs::permissions(PathOf(dir / "dados.txt"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    testing_support::RunOptions options;
    options.as_nobody = as_nobody;
    RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path(), options);
    EXPECT_EQ(r.exit_code, 5) << r.err;
    EXPECT_EQ(r.err, "PELOTRAN: erro de E/S 5 (acesso negado): dados.txt (somente leitura)\n");
    EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
    EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"});
  }
}

// The data file named where the mask selects it too, however it is spelt:
// the run stops with error 1 before anything, and leaves everything as it
// was.
TEST(CliTest, DataFileAmongTheMeasurementFilesIsError1AndTouchesNothing) {
  struct Case {
    const char* mask;
    const char* data_file;
    const char* link = nullptr;  // a link to med/dados.dat made first (POSIX)
    bool hard = false;           // a hard link rather than a symbolic one
  };
  std::vector<Case> cases = {
      {"med/*.*", "med/dados.dat"},
      {"med/*.*", "./med/dados.dat"},
      {"med/*.*", "med/../med/dados.dat"},
  };
  if (!kWindows) {
    cases.push_back({"med/*.*", "link.dat", "link.dat"});            // named through a link
    cases.push_back({"med/L*.*", "med/dados.dat", "med/LINK.DAT"});  // selected through one
    cases.push_back({"med/H*.*", "med/dados.dat", "med/HARD.DAT", true});
  }
  const std::string data = "col AB\nblo 1\namo 1A 1 2 \"xxx\" \"xxx\",0,0 \"xxx\",0,0\n";
  for (const Case& c : cases) {
    TempDir dir;
    MakeDirectory(dir / "med");
    WriteBytes(dir / "med/dados.dat", data);
    WriteBytes(dir / "med/AB1-1A.SFM", "");
#ifndef _WIN32
    if (c.link && c.hard) {
      ASSERT_EQ(::link((dir / "med/dados.dat").c_str(), (dir / c.link).c_str()), 0);
    } else if (c.link) {
      const std::string to =
          std::string(c.link).rfind("med/", 0) == 0 ? "dados.dat" : "med/dados.dat";
      ASSERT_EQ(::symlink(to.c_str(), (dir / c.link).c_str()), 0);
    }
#endif
    const std::vector<std::string> top = ListNames(dir.path()), med = ListNames(dir / "med");
    RunResult r = RunPelotran({c.mask, c.data_file}, dir.path());
    EXPECT_EQ(r.exit_code, 1) << c.mask << " " << c.data_file << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.data_file;
    EXPECT_EQ(r.err, std::string("PELOTRAN: erro de E/S 1 (arquivo de dados entre os arquivos de "
                                 "medida): ") +
                         c.data_file + "\n");
    EXPECT_EQ(ReadBytes(dir / "med/dados.dat"), data) << c.data_file;
    EXPECT_EQ(ListNames(dir.path()), top) << c.data_file;
    EXPECT_EQ(ListNames(dir / "med"), med) << c.data_file;
  }
}

// A run removes what killed runs on its data file left beside it, and only
// that: the new files of other data files, and names that only look alike,
// stay.
TEST(CliTest, LeftoversOfKilledRunsOfThisDataFileAreRemoved) {
  TempDir dir;
  MakeDirectory(dir / "arq");
  WriteBytes(dir / "arq/dados.txt", "col AB\n");
  // In the order of their names' bytes, as the notices come.
  const std::vector<std::string> removed = {".dados.txt.pelotran-ZZZZZZ",
                                            ".dados.txt.pelotran-ab12CD"};
  const std::vector<std::string> kept = {
      ".dados2.txt.pelotran-ab12CD",        // another data file's
      ".dados.txt.pelotran-toolongsuffix",  // not the form of a new file
      ".dados.txt.pelotran-ab12C",
      ".dados.txt.pelotran-ab_2CD",
      ".pelotran-ab12CD",  // of no data file
      "dados.txt.pelotran-ab12CD",
  };
  for (const std::string& name : removed) WriteBytes(dir / ("arq/" + name), "col AB\r\n");
  for (const std::string& name : kept) WriteBytes(dir / ("arq/" + name), "x");
  RunResult r = RunPelotran({"*.xyz", "arq/dados.txt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string notices;
  for (const std::string& name : removed) {
    notices += "PELOTRAN: aviso: removido o arquivo temporario arq/" + name +
               " deixado por uma execucao interrompida\n";
  }
  notices +=
      "PELOTRAN: aviso: nenhum arquivo selecionado pela mascara \"*.xyz\" no diretorio atual\n";
  EXPECT_EQ(r.err, notices);
  std::vector<std::string> left = kept;
  left.push_back("dados.txt");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(ListNames(dir / "arq"), left);
}

TEST(CliTest, SecondRunStopsAtOnceWhileTheFirstHoldsTheDataFile) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  // The lock a run holds: flock on Linux; on Windows the byte at 2^62, far
  // beyond the end of any data file, so that a locked file stays readable.
#ifdef _WIN32
  HANDLE h = ::CreateFileW(Wide(dir / "dados.txt").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  OVERLAPPED at = {};
  at.OffsetHigh = static_cast<DWORD>((std::uint64_t{1} << 62) >> 32);
  ASSERT_TRUE(::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path());
  ::UnlockFileEx(h, 0, 1, 0, &at);
  ::CloseHandle(h);
#else
  int fd = ::open((dir / "dados.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult r = RunPelotran({"*.xyz", "dados.txt"}, dir.path());
  ::close(fd);
#endif
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 5 (acesso negado): dados.txt (em uso por outra execucao do "
            "PELOTRAN)\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\n");
  EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"dados.txt"});
  // Once the lock is gone the run goes through.
  EXPECT_EQ(RunPelotran({"*.xyz", "dados.txt"}, dir.path()).exit_code, 0);
}

#ifdef _WIN32
TEST(CliTest, SymbolicLinkedDataFileReplacesItsTarget) {
  TempDir dir;
  MakeDirectory(dir / "real");
  WriteBytes(dir / "real/dados.txt", kWaitingLines);
  WriteBytes(dir / kListing, kListingText);
  const DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  // Windows lets only administrators (or developer mode) create symbolic
  // links, and wine reports success without making one.
  const bool made =
      ::CreateSymbolicLinkW(Wide(dir / "link.txt").c_str(), L"real\\dados.txt", kUnprivileged) &&
      ::GetFileAttributesW(Wide(dir / "link.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!made) GTEST_SKIP() << "this system made no symbolic link for the test";
  RunResult r = RunPelotran({"*.DIM", "link.txt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  DWORD attributes = ::GetFileAttributesW(Wide(dir / "link.txt").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(ReadBytes(dir / "real/dados.txt"), kMergedLines);
  EXPECT_EQ(ListNames(dir / "real"), std::vector<std::string>{"dados.txt"});
}

TEST(CliTest, DataFileKeepsItsHiddenMark) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", kWaitingLines);
  WriteBytes(dir / kListing, kListingText);
  SetAttributes(dir / "dados.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  RunResult r = RunPelotran({"*.DIM", "dados.txt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), kMergedLines);
  DWORD attributes = ::GetFileAttributesW(Wide(dir / "dados.txt").c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(ListNames(dir.path()), (std::vector<std::string>{kListing, "dados.txt"}));
}
#else
TEST(CliTest, SymbolicLinkedDataFileReplacesItsTargetAndKeepsItsMode) {
  TempDir dir;
  ::mkdir((dir / "real").c_str(), 0777);
  WriteBytes(dir / "real/dados.txt", kWaitingLines);
  WriteBytes(dir / kListing, kListingText);
  ::chmod((dir / "real/dados.txt").c_str(), 0640);
  ASSERT_EQ(::symlink("real/dados.txt", (dir / "link.txt").c_str()), 0);
  RunResult r = RunPelotran({"*.DIM", "link.txt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  struct stat st;
  ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat((dir / "real/dados.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(dir / "real/dados.txt"), kMergedLines);
  EXPECT_EQ(ListNames(dir / "real"), std::vector<std::string>{"dados.txt"});
}
#endif

TEST(CliTest, FailingStandardOutputIsAnErrorAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\n");
  testing_support::RunOptions full;
  full.failing_stdout = true;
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
  MakeDirectory(dir / "med");
  WriteBytes(dir / "med/MEDIDAS123.SFM", "");
  MakeDirectory(dir / "med/AB12-3A.SFM");  // a directory named like a file
  RunResult r = RunPelotran({"med/*.sfm", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "PELOTRAN: aviso: nome fora do formato 8.3 ignorado: med/MEDIDAS123.SFM\n");
  EXPECT_EQ(ReadBytes(dir / "dados.txt"), "col AB\r\n");
}

// A listing of the worked example in a folder whose name has accents: the
// program takes the UTF-8 arguments as the technician typed them and writes
// the same bytes on every system.
TEST(CliTest, FolderNamesWithAccentsWork) {
  TempDir dir;
  const std::string folder = dir /
                             "Medi\xc3\xa7\xc3\xb5"
                             "es";  // "Medições"
  MakeDirectory(folder);
  MakeDirectory(folder + "/med");
  const std::string data =
      CrLf({"col PA", "blo 12", "amo 3B 12.5 33.0 \"xxx\" \"xxx\",0,0 \"xxx\",0,0"});
  WriteBytes(folder + "/DADOS.TXT", data);
  WriteBytes(folder + "/med/PA12-3B.DIM",
             CrLf({"PA12-3B  Magnetometro: LAB1 Correcao: 12.5 45.5", "354.2 61.7 bad NRM"}));
  const std::string mask =
      "Medi\xc3\xa7\xc3\xb5"
      "es/med/*.DIM";
  const std::string data_file =
      "Medi\xc3\xa7\xc3\xb5"
      "es/DADOS.TXT";
  RunResult r = RunPelotran({mask, data_file}, dir.path());
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 106 (formato numerico invalido): Medi\xc3\xa7\xc3\xb5"
            "es/med/PA12-3B.DIM, linha 2: \"bad\" nao e um numero\n");
  EXPECT_EQ(ReadBytes(folder + "/DADOS.TXT"), data);

  WriteBytes(folder + "/med/PA12-3B.DIM",
             CrLf({"PA12-3B  Magnetometro: LAB1 Correcao: 12.5 45.5", "354.2 61.7 2.345 NRM"}));
  r = RunPelotran({mask, data_file}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "PA12-3B.DIM \t\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(folder + "/DADOS.TXT"),
            CrLf({"col PA", "blo 12", "amo 3B 12.5 33.0 \"xxx\" \"LAB1\",12.5,45.5 \"xxx\",0,0",
                  "\"LAV\" \"NRM\" 354.2,61.7 2.345"}));
  EXPECT_EQ(ListNames(folder), (std::vector<std::string>{"DADOS.TXT", "med"}));
}

// Standard output is the same on both systems apart from the line break:
// CR LF from a Windows program, LF from a Linux one.
TEST(CliTest, StandardOutputEndsLinesTheSystemsWay) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\r\n");  // a data file, though not of these samples
  const std::string line_break = kWindows ? "\r\n" : "\n";
  EXPECT_EQ(RunPelotran({"*.xyz", "dados.txt"}, dir.path()).raw_out, line_break);
  EXPECT_EQ(RunPelotran({}, dir.path()).raw_out,
            "Uso: PELOTRAN  arquivo(s)-de-medida  arquivo-dos-dados" + line_break);
}

// The Windows directory search: the mask's directory ends at the last '\',
// '/' or ':', and files marked hidden or system are not taken.
#ifdef _WIN32
// The notice of a spinner file of block 12 of collection AB that no line
// of dados.txt has.
std::string NothingMerged(const std::string& name) {
  return "PELOTRAN: aviso: nada arquivado de " + name +
         ": amostra nao encontrada em dados.txt (colecao AB, bloco 12, amostra " +
         name.substr(5, 2) + ")\n";
}

TEST(CliWindowsTest, MaskDirectoryEndsAtBackslashSlashOrDriveColon) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\r\n");  // a data file, though not of these samples
  MakeDirectory(dir / "med");
  MakeDirectory(dir / "med/sub");
  WriteBytes(dir / "med/sub/AB12-3A.SFM", "");
  WriteBytes(dir / "AB12-3B.SFM", "");
  const std::string drive = dir.path().substr(0, 2);  // e.g. "C:", the run's current drive
  ASSERT_EQ(drive[1], ':');
  struct Case {
    std::string mask;
    std::string found;
  };
  const Case cases[] = {
      {"med\\sub\\*.SFM", "AB12-3A.SFM"},
      {"med/sub\\*.sfm", "AB12-3A.SFM"},
      {"med\\sub/AB12-3?.SFM", "AB12-3A.SFM"},
      {drive + "med\\sub\\*.SFM", "AB12-3A.SFM"},  // relative to the drive's current directory
      {drive + "*.SFM", "AB12-3B.SFM"},
      {dir.path() + "\\*.SFM", "AB12-3B.SFM"},
  };
  for (const Case& c : cases) {
    RunResult r = RunPelotran({c.mask, "dados.txt"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << c.mask << ": " << r.err;
    EXPECT_EQ(r.out, "\n") << c.mask;
    EXPECT_EQ(r.err, NothingMerged(c.found)) << c.mask;
  }
  RunResult r = RunPelotran({"nada\\*.SFM", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err,
            "PELOTRAN: erro de E/S 3 (caminho nao encontrado): nada\\*.SFM (diretorio nada\\ nao "
            "existe)\n");
}

TEST(CliWindowsTest, HiddenAndSystemFilesAreNotTakenReadOnlyAndArchiveAre) {
  TempDir dir;
  WriteBytes(dir / "dados.txt", "col AB\r\n");  // a data file, though not of these samples
  MakeDirectory(dir / "med");
  struct Marked {
    const char* name;
    DWORD attributes;
  };
  const Marked files[] = {
      {"AB12-3A.SFM", FILE_ATTRIBUTE_READONLY},
      {"AB12-3B.SFM", FILE_ATTRIBUTE_HIDDEN},
      {"AB12-3C.SFM", FILE_ATTRIBUTE_ARCHIVE},
      {"AB12-3D.SFM", FILE_ATTRIBUTE_SYSTEM},
      {"AB12-3E.SFM", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
  };
  for (const Marked& f : files) {
    WriteBytes(dir / ("med/" + std::string(f.name)), "");
    SetAttributes(dir / ("med/" + std::string(f.name)), f.attributes);
  }
  RunResult r = RunPelotran({"med/*.*", "dados.txt"}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Directory order is the file system's; compare the notices as a set.
  std::vector<std::string> notices;
  for (std::size_t start = 0; start < r.err.size();) {
    std::size_t end = r.err.find('\n', start);
    notices.push_back(r.err.substr(start, end - start + 1));
    start = end + 1;
  }
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(notices,
            (std::vector<std::string>{NothingMerged("AB12-3A.SFM"), NothingMerged("AB12-3C.SFM")}));
}
#endif

}  // namespace
}  // namespace pelotran
