#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/notice.h"
#include "platform/output.h"
#include "platform/status.h"

namespace pelotran {

/// One archiving run: locks and reads the data file, hands every measurement
/// file that `mask` selects to its importer, ends the screen line, and
/// replaces the data file with the merged result (not at all when no line
/// changed). Progress goes to `screen` (flushed before the data file is
/// replaced); notices for standard error
/// are appended to `notices`. On error the data file is unchanged.
/// The measurement files are read and prepared ahead on `read_ahead_threads`
/// threads (-1: as suits the machine; 0: none, one thing after the other),
/// which changes nothing but the time taken.
Status RunArchive(FileSystem& fs, std::string_view mask, const std::string& data_file,
                  OutputStream& screen, std::vector<Notice>* notices, int read_ahead_threads = -1);

}  // namespace pelotran
