// Reading the name of a symbol-table record, such as a layer, from its object id.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>
#include <initializer_list>

// Fills name with the record's name and returns eOk. A null id gives "AcDbObjectId::kNull" and
// eNullObjectId; a record that cannot be opened or is no symbol-table record is reported with
// PrintArxError, leaves name unchanged and gives eInvalidInput.
Acad::ErrorStatus GetSymbolName(AcDbObjectId id, CString& name);

// Sets match to the index of the first of names that equals the record's name byte for byte,
// or to -1 when none does, and returns eOk. The name is compared where the record keeps it, not
// copied: a layer is looked up for every object of a pick. Failures as GetSymbolName's, with
// match unchanged.
Acad::ErrorStatus MatchSymbolName(AcDbObjectId id, std::initializer_list<const CString*> names,
                                  int& match);
