// The point record: one surveyed point per location, with the texts and objects that supplied it.
#include "PointEx.h"

IMPLEMENT_DYNCREATE(CPointEx, CObject)

CPointEx::CPointEx() : m_position(0.0, 0.0, 0.0) {}

CPointEx::~CPointEx() = default;

void DeriveValueCode(CPointEx& point)
{
    const int length = point.m_number.GetLength();
    if (length == 0)
        return;
    switch (point.m_number[length - 1]) {
    case 'r':
    case 'R':
        point.m_valueCode = _T("KR");
        break;
    case 's':
    case 'S':
        point.m_valueCode = _T("KS");
        break;
    default:
        break;
    }
}
