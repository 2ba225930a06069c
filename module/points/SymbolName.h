// Reading the name of a symbol-table record, such as a layer, from its object id.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// Fills name with the record's name and returns eOk. A null id gives "AcDbObjectId::kNull" and
// eNullObjectId; a record that cannot be opened or is no symbol-table record is reported with
// PrintArxError, leaves name unchanged and gives eInvalidInput.
Acad::ErrorStatus GetSymbolName(AcDbObjectId id, CString& name);
