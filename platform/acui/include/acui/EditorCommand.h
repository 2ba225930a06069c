// The host's part in CAdUiBaseDialog::BeginEditorCommand and CompleteEditorCommand: called after
// the dialog has hidden itself and before it shows itself again.
#pragma once

#include <adui.h>
#include <functional>

namespace acui {

struct EditorCommandHooks
{
    std::function<void(CWnd* dialog)> begin;    // the editor takes the input
    std::function<void(CWnd* dialog)> complete; // the dialog is about to come back
};

ACUI_API void setEditorCommandHooks(EditorCommandHooks hooks);

} // namespace acui
