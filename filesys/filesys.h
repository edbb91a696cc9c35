// File-system utilities: paths and file names, copying and deleting files
// and trees with progress and an abort switch, the trash, drives (mounted
// file systems), text-file utilities, system folders, the environment,
// file associations and passwords.
#pragma once

#include "filesys/drives.h"
#include "filesys/filecopy.h"
#include "filesys/filescan.h"
#include "filesys/paths.h"
#include "filesys/progassoc.h"
#include "filesys/sysfolders.h"
#include "filesys/textfiles.h"
#include "filesys/trash.h"
