// An owned chain of host result buffers, used as the selection filter of a pick.
#include "ResbufList.h"

CResbufList::CResbufList() : m_head(nullptr), m_tail(nullptr) {}

CResbufList::~CResbufList()
{
    if (m_head)
        acutRelRb(m_head);
}

void CResbufList::Append(struct resbuf* pBuffer)
{
    if (!pBuffer)
        return;
    if (!m_head)
        m_head = pBuffer;
    else
        m_tail->rbnext = pBuffer;
    m_tail = pBuffer;
    while (m_tail->rbnext)
        m_tail = m_tail->rbnext;
}
