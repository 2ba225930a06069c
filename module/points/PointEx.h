// The point record: one surveyed point per location, with the texts and objects that supplied it.
#pragma once

#include <afxwin.h>
#include <arxHeaders.h>

// The five strings, in declaration order, are the list's columns and the export line's fields.
// m_position keys the record and never changes after creation.
class CPointEx : public CObject
{
    DECLARE_DYNCREATE(CPointEx)

public:
    CPointEx();
    ~CPointEx() override;

    CString m_number;
    CString m_valueCode;
    CString m_x;
    CString m_y;
    CString m_height;
    AcGePoint3d m_position;
    AcDbObjectId m_pointId;
    AcDbObjectId m_heightTextId;
    AcDbObjectId m_numberTextId;
};

// Sets m_valueCode from the last byte of m_number: "KR" for r or R, "KS" for s or S; any other
// last byte, or an empty number, leaves the value code as it is.
void DeriveValueCode(CPointEx& point);
