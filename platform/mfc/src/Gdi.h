// The records behind the GDI handles (pens, brushes, fonts, bitmaps, device contexts), icons,
// cursors and image lists; pictures are QImages so they can be checked pixel by pixel.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <afxcmn.h>
#include <afxwin.h>
#include <memory>
#include <vector>

struct GdiObjectBase
{
    explicit GdiObjectBase(int kind) : m_kind(kind) {}
    virtual ~GdiObjectBase() = default;
    int m_kind; // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP
    bool m_stock = false;
    std::unique_ptr<CGdiObject> m_temporary;
};

struct HPEN__ : GdiObjectBase
{
    HPEN__() : GdiObjectBase(OBJ_PEN) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct HBRUSH__ : GdiObjectBase
{
    HBRUSH__() : GdiObjectBase(OBJ_BRUSH) {}
    bool hollow = false;
    COLORREF color = 0;
};

struct HFONT__ : GdiObjectBase
{
    HFONT__() : GdiObjectBase(OBJ_FONT) {}
    LOGFONTA logFont{};
};

struct HBITMAP__ : GdiObjectBase
{
    HBITMAP__() : GdiObjectBase(OBJ_BITMAP) {}
    QImage image;
    HDC selectedInto = nullptr;
};

struct HDC__
{
    QImage* target = nullptr; // the selected bitmap's image or the window's surface
    HBITMAP bitmap = nullptr;
    HBITMAP defaultBitmap = nullptr; // a memory DC's own 1 x 1 bitmap
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0x00FFFFFF;
    int bkMode = OPAQUE;
    std::unique_ptr<CDC> temporary;
};

struct HICON__
{
    QImage small; // 16 x 16
    QImage large; // 32 x 32
    bool shared = false;
};

struct HCURSOR__
{
    QImage image;
    int hotX = 0;
    int hotY = 0;
    bool shared = false;
    QCursor cursor() const;
};

struct _IMAGELIST
{
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    std::vector<QImage> images;
    std::unique_ptr<CImageList> temporary;
};

namespace mfc::detail {

QColor toQColor(COLORREF color);
COLORREF fromQColor(QColor color);
GdiObjectBase* gdiObject(HGDIOBJ object);
// A device context drawing on the image; the caller releases it with DeleteDC.
HDC surfaceDC(QImage* image);
bool isImageList(HIMAGELIST list);
QImage imageListImage(HIMAGELIST list, int index);
// The image of the icon closest to the size.
QImage iconImage(HICON icon, int size);

} // namespace mfc::detail
