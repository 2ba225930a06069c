// Batch mode: who waits while a dialog, message box, popup menu or file chooser is open.
#pragma once

#include <windows.h>

namespace mfc {

// Every modal wait (CDialog::DoModal, message boxes, TrackPopupMenu, the file choosers) shows
// its widget (a file chooser's only once @shot asks for it) and calls runModal(), which must return
// once that modal thing has ended: read input lines and hand operator lines to applyOperatorLine()
// until modalDepth() is below the depth it had when runModal() was called. Re-entrant: a line may
// open a nested modal thing, which calls runModal() again. If runModal() returns while the thing is
// still open, it is cancelled (Esc).
class ModalDriver
{
public:
    virtual ~ModalDriver() = default;
    virtual void runModal() = 0;
};

// Null (the default) is window mode: each modal wait runs a real Qt event loop.
WIN32_API void setModalDriver(ModalDriver* driver);
WIN32_API ModalDriver* modalDriver();

// Creates the QApplication when the program has none (tests, batch tools); the host makes its own.
WIN32_API void ensureApplication();

} // namespace mfc
