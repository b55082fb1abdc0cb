#include "importers/importers.h"

namespace pelotran {

// Not yet built: files of this kind are recognised and merge nothing.
Status ImportCryogenicFile(const FoundFile&, ImportContext&) { return Status::Ok(); }

}  // namespace pelotran
