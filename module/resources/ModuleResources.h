// The module's resource table, registered by its process attach glue.
#pragma once

#include <mfc/Resources.h>

extern const mfc::ResourceTable g_ostrelResources;
