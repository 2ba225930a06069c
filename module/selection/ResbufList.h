// An owned chain of host result buffers, used as the selection filter of a pick.
#pragma once

#include <arxHeaders.h>

// Owns every buffer linked into it, and the strings they hold; the destructor releases them.
class CResbufList
{
public:
    CResbufList();
    virtual ~CResbufList();

    CResbufList(const CResbufList&) = delete;
    CResbufList& operator=(const CResbufList&) = delete;

    // Links the buffer (and any buffers already chained behind it) at the tail; takes ownership.
    void Append(struct resbuf* pBuffer);

    // First buffer of the chain, null while the chain is empty.
    struct resbuf* Head() const { return m_head; }

private:
    struct resbuf* m_head;
    struct resbuf* m_tail;
};
