// A library loaded into the pelotran program with LD_PRELOAD by the
// command-line cases: every directory it reads gives its entries in name
// order (byte order of the names).
//
// The program takes the measurement files in the order the directory gives
// them, and that order differs between file systems (ext4 hashes the names
// with a seed of each file system, tmpfs keeps the order of creation), so the
// screen output and the notices of a run over several files would differ from
// one machine to the next. With the entries in name order the expected output
// of a case is the same everywhere. Nothing else of the program's file access
// changes.

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

template <typename T>
T Real(const char* name) {
  return reinterpret_cast<T>(::dlsym(RTLD_NEXT, name));
}

// One directory stream's entries, read whole at its first read.
template <typename Entry>
struct Listing {
  std::vector<Entry> entries;
  std::size_t next = 0;
  int error = 0;  // the error that ended the real reading, if any
};

template <typename Entry>
Entry* NextInNameOrder(DIR* d, Entry* (*real)(DIR*), std::map<DIR*, Listing<Entry>>& listings,
                       std::mutex& mutex) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = listings.find(d);
  if (it == listings.end()) {
    Listing<Entry> listing;
    for (;;) {
      errno = 0;
      Entry* e = real(d);
      if (!e) {
        listing.error = errno;
        break;
      }
      listing.entries.push_back(*e);
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const Entry& a, const Entry& b) { return std::strcmp(a.d_name, b.d_name) < 0; });
    it = listings.emplace(d, std::move(listing)).first;
  }
  Listing<Entry>& listing = it->second;
  if (listing.next < listing.entries.size()) return &listing.entries[listing.next++];
  errno = listing.error;
  return nullptr;
}

std::mutex g_mutex;
std::map<DIR*, Listing<struct dirent>> g_listings;
std::map<DIR*, Listing<struct dirent64>> g_listings64;

}  // namespace

extern "C" {

struct dirent* readdir(DIR* d) {
  static auto real = Real<struct dirent* (*)(DIR*)>("readdir");
  return NextInNameOrder(d, real, g_listings, g_mutex);
}

struct dirent64* readdir64(DIR* d) {
  static auto real = Real<struct dirent64* (*)(DIR*)>("readdir64");
  return NextInNameOrder(d, real, g_listings64, g_mutex);
}

int closedir(DIR* d) {
  static auto real = Real<int (*)(DIR*)>("closedir");
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listings.erase(d);
    g_listings64.erase(d);
  }
  return real(d);
}

}  // extern "C"
