#include "platform/dos/result.h"

#include <cerrno>

// DOS's one table from the host's errno values, which every host's faces
// give, to the errors a program would have met on DOS.

namespace dos {

ErrorCode error_from_errno(int host_errno, bool is_path_lookup)
{
    switch (host_errno) {
    case ENOENT: return is_path_lookup ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return kAccessDenied;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EBADF: return kInvalidHandle;
    case ENOMEM: return kInsufficientMemory;
    case EROFS: return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM  // Linux's own; Windows's C library has none
    case ENOMEDIUM:
#endif
        return kDriveNotReady;
    default: return kGeneralFailure;
    }
}

}  // namespace dos
