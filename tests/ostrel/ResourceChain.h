// Puts the module's resource table into the framework's resource search, as the module's
// process attach does when the host loads it, for tests that link the module's objects directly.
#pragma once

namespace ostreltest {

// Idempotent; also creates the application object of the widget toolkit.
void AttachModuleResources();

} // namespace ostreltest
