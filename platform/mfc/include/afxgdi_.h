// Geometry helpers (CPoint, CSize, CRect) and the graphics objects (CGdiObject, CPen, CBrush,
// CFont, CBitmap, CDC) drawn on images, so that pictures can be checked pixel by pixel.
#pragma once

#include <afx.h>

// Thin C++ layers over Win32 data and handles. CPoint, CSize and CRect derive from the Win32
// structs and add no fields, so they can be passed where the plain struct is expected. CGdiObject
// keeps a handle in m_hObject, and the pen, brush, font and bitmap classes add typed conversions
// of that one field. CDC keeps its context in m_hDC, and its inline members hand that handle to
// the global function of the same name. A CDC therefore needs a context handle before its drawing
// members have anything to draw on.
class MFC_API CPoint : public POINT
{
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    // Unpacks the position of a mouse message, x from the low word and y from the high word. Both
    // are sign-extended, so a low word of 0xFFF6 gives x = -10, as can happen left of the primary
    // monitor. It is explicit so that an integer does not turn into a point unnoticed.
    explicit CPoint(LPARAM lParam) : POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)} {}
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
};

class MFC_API CSize : public SIZE
{
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
};

class MFC_API CRect : public RECT
{
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // Turns a corner and a size into edges: corner (10, 20) with size (30, 40) gives right 40 and
    // bottom 60.
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }
    // Right and bottom lie just outside the rectangle, so no 1 is added: left 10 and right 40 are
    // 30 pixels. The constructors do not sort the edges, so a right edge below the left one gives
    // a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    // Hands out this object itself, so a function that writes through the pointer changes the
    // rectangle in place.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Needed ahead of its definition because CBitmap::CreateCompatibleBitmap takes a CDC pointer.
class CDC;

// Owns its handle unless it came from FromHandle or a stock object.
class MFC_API CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject() = default;
    ~CGdiObject() override;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    // A temporary wrapper owned by the handle; it never deletes the handle.
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class MFC_API CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)

public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, COLORREF color);
    // The cast does not check the kind of object, so m_hObject must hold a pen or null here; the
    // brush, font and bitmap conversions rely on the same rule.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN pen);
};

class MFC_API CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)

public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH brush);
};

class MFC_API CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)

public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    int GetLogFont(LOGFONT* logFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT font);
};

class MFC_API CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)

public:
    CBitmap() = default;
    BOOL CreateCompatibleBitmap(CDC* dc, int cx, int cy);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP bitmap);
};

// A device context on an image: a window's surface, or a memory bitmap selected into it.
class MFC_API CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)

public:
    CDC() = default;
    ~CDC() override;
    HDC m_hDC = nullptr;
    // The inline members below, queries such as GetTextColor and GetPixel included, use m_hDC and
    // not this handle.
    HDC m_hAttribDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* dc);
    // A temporary wrapper owned by the handle; it never deletes the handle.
    static CDC* FromHandle(HDC dc);

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    // Typed handles such as HPEN also end up in this overload, and the result is a raw handle
    // rather than a wrapper object. The leading :: is required, because the bare name would find
    // the member overloads instead of the global function.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }

    BOOL StretchBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc,
                    int cySrc, DWORD rop);
    BOOL BitBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawIcon(POINT p, HICON icon) { return ::DrawIcon(m_hDC, p.x, p.y, icon); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT rect)
    {
        return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    // Both pointers must be valid: the brush is dereferenced here to fetch its handle.
    void FillRect(LPCRECT rect, CBrush* brush)
    {
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle()));
    }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    CFont* GetCurrentFont() const;
};
