/*
 * Raises TV_Error 100, "copy", naming where the copy failed.
 */
#include "plotcfg/object_base.h"

namespace {
const WCHAR* const host_revision = u"$Workfile: plotcfg $";
}

void plotcfg_copy_failed(const WCHAR* where) { throw TV_Error(nullptr, 100, where, u"copy", host_revision); }
