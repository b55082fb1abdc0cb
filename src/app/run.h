#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/notice.h"
#include "platform/output.h"
#include "platform/status.h"

namespace pelotran {

/// How a run is made.
struct RunOptions {
  /// The whole run, screen and notices included, but nothing is written:
  /// no new file beside the data file, no replacement, no leftover removed.
  bool dry_run = false;
  /// The measurement files are read and prepared ahead on this many threads
  /// (-1: as suits the machine; 0: none, one thing after the other), which
  /// changes nothing but the time taken.
  int read_ahead_threads = -1;
};

/// What a run did, for the closing summary. The files are counted as the
/// run goes, so a run stopped by an error still tells how far it came; the
/// samples and lines once every file is merged.
struct RunTally {
  /// The mask was applied (false when the run stopped before, e.g. at the
  /// data file).
  bool listed = false;
  std::size_t files_found = 0;     ///< measurement files the mask selected
  std::size_t files_archived = 0;  ///< files that changed at least one sample line
  std::size_t samples = 0;         ///< distinct sample lines changed
  std::size_t lines_added = 0;     ///< measurement lines inserted
  /// The data file was replaced with the merged result.
  bool data_file_updated = false;
};

/// One archiving run: locks and reads the data file, hands every measurement
/// file that `mask` selects to its importer, ends the screen line, and
/// replaces the data file with the merged result (not at all when no line
/// changed, nor in a dry run). Progress goes to `screen` (flushed before the
/// data file is replaced); notices for standard error are appended to
/// `notices`; `tally` receives what the run did. On error the data file is
/// unchanged.
Status RunArchive(FileSystem& fs, std::string_view mask, const std::string& data_file,
                  OutputStream& screen, std::vector<Notice>* notices, RunTally* tally,
                  const RunOptions& options = {});

}  // namespace pelotran
