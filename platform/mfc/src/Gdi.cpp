// The GDI subset on QImage: pens, brushes, fonts, bitmaps, device contexts and their drawing
// calls, icons drawn into them, and image lists; with their framework classes.
#include "Gdi.h"

#include "Window.h"

#include <QFontDatabase>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

std::set<const void*>& liveObjects()
{
    static auto& objects =
        *new std::set<const void*>; // never destroyed: modules may still call at exit
    return objects;
}

std::set<const void*>& liveDCs()
{
    static auto& dcs =
        *new std::set<const void*>; // never destroyed: modules may still call at exit
    return dcs;
}

std::set<const void*>& liveLists()
{
    static auto& lists =
        *new std::set<const void*>; // never destroyed: modules may still call at exit
    return lists;
}

template <class T> T* track(T* object)
{
    liveObjects().insert(static_cast<GdiObjectBase*>(object));
    return object;
}

HBRUSH makeBrush(COLORREF color, bool hollow)
{
    auto* b = track(new HBRUSH__);
    b->color = color;
    b->hollow = hollow;
    return b;
}

HPEN makePen(int style, int width, COLORREF color)
{
    auto* p = track(new HPEN__);
    p->style = style;
    p->width = std::max(width, 1);
    p->color = color;
    return p;
}

HFONT makeFont(const LOGFONTA& lf)
{
    auto* f = track(new HFONT__);
    f->logFont = lf;
    return f;
}

LOGFONTA logFontFor(const char* face, int heightPixels)
{
    LOGFONTA lf{};
    lf.lfHeight = -heightPixels;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, face ? face : "MS Sans Serif", LF_FACESIZE - 1);
    return lf;
}

HGDIOBJ stockObject(int index)
{
    static HGDIOBJ objects[18] = {};
    if (index < 0 || index >= 18)
        return nullptr;
    if (!objects[index]) {
        GdiObjectBase* o = nullptr;
        switch (index) {
        case WHITE_BRUSH:
            o = makeBrush(RGB(255, 255, 255), false);
            break;
        case LTGRAY_BRUSH:
            o = makeBrush(RGB(192, 192, 192), false);
            break;
        case GRAY_BRUSH:
            o = makeBrush(RGB(128, 128, 128), false);
            break;
        case DKGRAY_BRUSH:
            o = makeBrush(RGB(64, 64, 64), false);
            break;
        case BLACK_BRUSH:
            o = makeBrush(RGB(0, 0, 0), false);
            break;
        case NULL_BRUSH:
            o = makeBrush(0, true);
            break;
        case WHITE_PEN:
            o = makePen(PS_SOLID, 1, RGB(255, 255, 255));
            break;
        case BLACK_PEN:
            o = makePen(PS_SOLID, 1, RGB(0, 0, 0));
            break;
        case NULL_PEN:
            o = makePen(PS_NULL, 1, 0);
            break;
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEFAULT_GUI_FONT:
            o = makeFont(logFontFor("MS Sans Serif", 11));
            break;
        default:
            return nullptr;
        }
        o->m_stock = true;
        objects[index] = o;
    }
    return objects[index];
}

QImage* targetOf(HDC dc)
{
    return dc && liveDCs().count(dc) ? dc->target : nullptr;
}

QPainter::CompositionMode mode()
{
    return QPainter::CompositionMode_Source;
}

} // namespace

namespace mfc::detail {

QColor toQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF fromQColor(QColor c)
{
    return RGB(c.red(), c.green(), c.blue());
}

GdiObjectBase* gdiObject(HGDIOBJ object)
{
    return liveObjects().count(object) ? static_cast<GdiObjectBase*>(object) : nullptr;
}

HDC surfaceDC(QImage* image)
{
    auto* dc = new HDC__;
    dc->target = image;
    dc->pen = static_cast<HPEN>(stockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(stockObject(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(stockObject(DEFAULT_GUI_FONT));
    liveDCs().insert(dc);
    return dc;
}

bool isImageList(HIMAGELIST list)
{
    return list && liveLists().count(list);
}

QImage imageListImage(HIMAGELIST list, int index)
{
    if (!isImageList(list) || index < 0 || index >= static_cast<int>(list->images.size()))
        return {};
    return list->images[static_cast<size_t>(index)];
}

QImage iconImage(HICON icon, int size)
{
    if (!icon)
        return {};
    const QImage& best = size <= 16 ? (icon->small.isNull() ? icon->large : icon->small)
                                    : (icon->large.isNull() ? icon->small : icon->large);
    if (best.width() == size && best.height() == size)
        return best;
    return best.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Faces of the original platform map to a sans face of this system at the same pixel height:
// Liberation Sans first, whose narrow metrics let the templates' texts fit their controls as
// they were laid out, then DejaVu Sans.
QFont qfontFor(HFONT font)
{
    GdiObjectBase* o = gdiObject(font);
    LOGFONTA lf = o && o->m_kind == OBJ_FONT ? static_cast<HFONT__*>(o)->logFont
                                             : logFontFor("MS Sans Serif", 11);
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    int h = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight * 3 / 4 : 11);
    f.setPixelSize(std::max(h, 6));
    f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// One shared font per face and size: dialogs come and go, their fonts stay like stock objects.
HFONT dialogFont(const char* face, int pointSize)
{
    static auto& fonts = *new std::map<std::pair<std::string, int>,
                                       HFONT>; // never destroyed: modules may still call at exit
    std::pair<std::string, int> key{face ? face : "", pointSize};
    HFONT& font = fonts[key];
    if (!font) {
        font = makeFont(logFontFor(face, MulDiv(pointSize > 0 ? pointSize : 8, 96, 72)));
        font->m_stock = true;
    }
    return font;
}

} // namespace mfc::detail

using namespace mfc::detail;

HGDIOBJ GetStockObject(int object)
{
    return stockObject(object);
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObjectBase* o = gdiObject(object);
    if (!o)
        return FALSE;
    if (o->m_stock)
        return TRUE;
    if (o->m_kind == OBJ_BITMAP && static_cast<HBITMAP__*>(o)->selectedInto)
        return FALSE; // still selected into a device context
    liveObjects().erase(object);
    if (o->m_temporary)
        o->m_temporary->m_hObject = nullptr;
    delete o;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    GdiObjectBase* o = gdiObject(object);
    if (!dc || !liveDCs().count(dc) || !o)
        return nullptr;
    switch (o->m_kind) {
    case OBJ_PEN:
        return std::exchange(dc->pen, static_cast<HPEN>(object));
    case OBJ_BRUSH:
        return std::exchange(dc->brush, static_cast<HBRUSH>(object));
    case OBJ_FONT:
        return std::exchange(dc->font, static_cast<HFONT>(object));
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<HBITMAP>(object);
        if (!dc->defaultBitmap || (bitmap->selectedInto && bitmap->selectedInto != dc))
            return nullptr; // only memory DCs take bitmaps, one DC at a time
        HBITMAP previous = dc->bitmap;
        if (previous)
            previous->selectedInto = nullptr;
        dc->bitmap = bitmap;
        bitmap->selectedInto = dc;
        dc->target = &bitmap->image;
        return previous;
    }
    default:
        return nullptr;
    }
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiObjectBase* o = gdiObject(object);
    if (!o)
        return 0;
    if (o->m_kind == OBJ_FONT) {
        if (!buffer)
            return sizeof(LOGFONTA);
        int n = std::min<int>(size, sizeof(LOGFONTA));
        std::memcpy(buffer, &static_cast<HFONT__*>(o)->logFont, static_cast<size_t>(n));
        return n;
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    if (!dc || !liveDCs().count(dc))
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->pen;
    case OBJ_BRUSH:
        return dc->brush;
    case OBJ_FONT:
        return dc->font;
    case OBJ_BITMAP:
        return dc->bitmap;
    default:
        return nullptr;
    }
}

HDC CreateCompatibleDC(HDC)
{
    auto* dc = surfaceDC(nullptr);
    auto* bitmap = track(new HBITMAP__);
    bitmap->image = QImage(1, 1, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    bitmap->m_stock = true;
    dc->defaultBitmap = bitmap;
    dc->bitmap = bitmap;
    bitmap->selectedInto = dc;
    dc->target = &bitmap->image;
    return dc;
}

BOOL DeleteDC(HDC dc)
{
    if (!dc || !liveDCs().count(dc))
        return FALSE;
    if (dc->bitmap)
        dc->bitmap->selectedInto = nullptr;
    if (HBITMAP own = dc->defaultBitmap) {
        liveObjects().erase(static_cast<GdiObjectBase*>(own));
        delete own;
    }
    liveDCs().erase(dc);
    if (dc->temporary)
        dc->temporary->m_hDC = nullptr;
    delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int cx, int cy)
{
    if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384)
        return nullptr;
    auto* bitmap = track(new HBITMAP__);
    bitmap->image = QImage(cx, cy, QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
    return bitmap;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return makeBrush(color, false);
}
HPEN CreatePen(int style, int width, COLORREF color)
{
    return makePen(style, width, color);
}
HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    return logFont ? makeFont(*logFont) : nullptr;
}

BOOL StretchBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc, int cxSrc,
                int cySrc, DWORD rop)
{
    QImage* to = targetOf(dest);
    QImage* from = targetOf(src);
    if (!to || !from || rop != SRCCOPY)
        return FALSE;
    QImage part = from->copy(xSrc, ySrc, cxSrc, cySrc);
    QPainter p(to);
    p.setCompositionMode(mode());
    p.drawImage(QRect(x, y, cx, cy), part);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc, DWORD rop)
{
    return StretchBlt(dest, x, y, cx, cy, src, xSrc, ySrc, cx, cy, rop);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    QImage* to = targetOf(dc);
    if (!to || !icon)
        return FALSE;
    QImage image = iconImage(icon, GetSystemMetrics(SM_CXICON));
    QPainter p(to);
    p.drawImage(x, y, image); // the mask: transparent pixels keep the background
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    QImage* to = targetOf(dc);
    if (!to)
        return FALSE;
    QPainter p(to);
    p.setCompositionMode(mode());
    if (dc->brush && !dc->brush->hollow)
        p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                   toQColor(dc->brush->color));
    if (dc->pen && dc->pen->style != PS_NULL) {
        QPen pen(toQColor(dc->pen->color));
        pen.setWidth(dc->pen->width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)));
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    QImage* to = targetOf(dc);
    GdiObjectBase* o = gdiObject(brush);
    if (!to || !rect || !o || o->m_kind != OBJ_BRUSH)
        return 0;
    if (brush->hollow)
        return 1;
    QPainter p(to);
    p.setCompositionMode(mode());
    p.fillRect(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)),
               toQColor(brush->color));
    return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return dc && liveDCs().count(dc) ? std::exchange(dc->textColor, color) : 0xFFFFFFFF;
}
COLORREF GetTextColor(HDC dc)
{
    return dc && liveDCs().count(dc) ? dc->textColor : 0;
}
int SetBkMode(HDC dc, int mode)
{
    return dc && liveDCs().count(dc) ? std::exchange(dc->bkMode, mode) : 0;
}
int GetBkMode(HDC dc)
{
    return dc && liveDCs().count(dc) ? dc->bkMode : 0;
}
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    return dc && liveDCs().count(dc) ? std::exchange(dc->bkColor, color) : 0xFFFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    QImage* img = targetOf(dc);
    if (!img || !img->valid(x, y))
        return 0xFFFFFFFF;
    return fromQColor(img->pixelColor(x, y));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    QImage* img = targetOf(dc);
    if (!img || !img->valid(x, y))
        return 0xFFFFFFFF;
    img->setPixelColor(x, y, toQColor(color));
    return color;
}

// Image lists.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    liveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    if (!isImageList(list))
        return FALSE;
    liveLists().erase(list);
    if (list->temporary)
        list->temporary->m_hImageList = nullptr;
    delete list;
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    if (!isImageList(list) || !icon)
        return -1;
    QImage image = iconImage(icon, list->cx).scaled(list->cx, list->cy);
    if (!(list->flags & ILC_MASK)) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter(&opaque).drawImage(0, 0, image);
        image = opaque;
    }
    if (index == -1) {
        list->images.push_back(image);
        return static_cast<int>(list->images.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size()))
        return -1;
    list->images[static_cast<size_t>(index)] = image;
    return index;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    return isImageList(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    if (!isImageList(list))
        return FALSE;
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

// Framework classes.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNCREATE(CImageList, CObject)

CGdiObject::~CGdiObject()
{
    GdiObjectBase* o = gdiObject(m_hObject);
    if (o && o->m_temporary.get() == this) {
        (void)o->m_temporary.release();
        return;
    }
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const
{
    return ::GetObjectA(m_hObject, size, buffer);
}

namespace {
template <class T> T* temporaryFor(HGDIOBJ object)
{
    GdiObjectBase* o = gdiObject(object);
    if (!o)
        return nullptr;
    if (!o->m_temporary || !dynamic_cast<T*>(o->m_temporary.get())) {
        if (o->m_temporary)
            o->m_temporary->m_hObject = nullptr;
        o->m_temporary = std::make_unique<T>();
        o->m_temporary->m_hObject = object;
    }
    return static_cast<T*>(o->m_temporary.get());
}
} // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    return temporaryFor<CGdiObject>(object);
}

CPen::CPen(int style, int width, COLORREF color)
{
    CreatePen(style, width, color);
}
BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(::CreatePen(style, width, color));
}
CPen* CPen::FromHandle(HPEN pen)
{
    return temporaryFor<CPen>(pen);
}

CBrush::CBrush(COLORREF color)
{
    CreateSolidBrush(color);
}
BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(::CreateSolidBrush(color));
}
CBrush* CBrush::FromHandle(HBRUSH brush)
{
    return temporaryFor<CBrush>(brush);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    return Attach(::CreateFontIndirectA(logFont));
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    return ::GetObjectA(m_hObject, sizeof(LOGFONT), logFont);
}
CFont* CFont::FromHandle(HFONT font)
{
    return temporaryFor<CFont>(font);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int cx, int cy)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, cx, cy));
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return temporaryFor<CBitmap>(bitmap);
}

CDC::~CDC()
{
    if (m_hDC && liveDCs().count(m_hDC) && m_hDC->temporary.get() == this) {
        (void)m_hDC->temporary.release();
        return;
    }
    DeleteDC();
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc || !liveDCs().count(dc))
        return nullptr;
    if (!dc->temporary) {
        dc->temporary = std::make_unique<CDC>();
        dc->temporary->m_hDC = dc->temporary->m_hAttribDC = dc;
    }
    return dc->temporary.get();
}

CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(
        static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(
        static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(
        static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

BOOL CDC::StretchBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, int cxSrc,
                     int cySrc, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, xSrc, ySrc, cxSrc, cySrc,
                        rop);
}

BOOL CDC::BitBlt(int x, int y, int cx, int cy, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, cx, cy, src ? src->m_hDC : nullptr, xSrc, ySrc, rop);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    HBRUSH b = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, b);
    ::DeleteObject(b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(GetCurrentObject(m_hDC, OBJ_FONT)));
}
CImageList::~CImageList()
{
    if (m_hImageList && isImageList(m_hImageList) && m_hImageList->temporary.get() == this) {
        (void)m_hImageList->temporary.release();
        return;
    }
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    if (!list)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    return std::exchange(m_hImageList, nullptr);
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    return ImageList_Destroy(Detach());
}

int CImageList::Add(HICON icon)
{
    return ImageList_ReplaceIcon(m_hImageList, -1, icon);
}
int CImageList::Replace(int index, HICON icon)
{
    return ImageList_ReplaceIcon(m_hImageList, index, icon);
}
BOOL CImageList::Remove(int index)
{
    return ImageList_Remove(m_hImageList, index);
}
int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}
CImageList* CImageList::FromHandle(HIMAGELIST list)
{
    if (!isImageList(list))
        return nullptr;
    if (!list->temporary) {
        list->temporary = std::make_unique<CImageList>();
        list->temporary->m_hImageList = list;
    }
    return list->temporary.get();
}
