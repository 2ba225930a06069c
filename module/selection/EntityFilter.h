// The selection filter that admits only point objects and single-line text objects.
#pragma once

#include <arxHeaders.h>

class CResbufList;

using CRxClassArray = AcArray<AcRxClass*>;

// Appends "<or", one type-0 buffer per kept class (AcDbPoint, AcDbText) with its DXF name, "or>".
void BuildEntityFilter(CResbufList& filter);

// Appends every registered class derived from pBase that the array does not hold yet.
void CollectDerivedClasses(AcRxClass* pBase, CRxClassArray& classes);
