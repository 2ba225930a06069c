// Point and text entities, attributes, multi-line text and block references, with their extents
// and picking tests.
#include "BlockExtents.h"
#include "GeomUtil.h"
#include "ObjectAccess.h"
#include "SideValues.h"
#include "acutads.h"
#include "cad/DatabaseQueries.h"
#include "dbents.h"

#include <bit>
#include <cmath>
#include <cstdint>

using cad::detail::Box;

// Holds what places these entities and answers extents and box picks from it. Single-line and
// multi-line texts reduce themselves to four turned corners in cadTextBox, with a width estimated
// from the character count, and their extents and picking tests work from those corners. Text
// values that differ from the default live either in members of a subclass or in the shared
// SideValues table, with hasSideValue telling whether the table has an entry. Block references
// carry their content's box through cadBlockToWorld. Setters that refuse a null string or a
// non-finite number leave the old value in place.
ACRX_DEFINE_MEMBERS_DXF(AcDbPoint, AcDbEntity, "POINT")
ACRX_DEFINE_MEMBERS_DXF(AcDbText, AcDbEntity, "TEXT")
ACRX_DEFINE_MEMBERS_DXF(AcDbAttribute, AcDbText, "ATTRIB")
ACRX_DEFINE_MEMBERS_DXF(AcDbAttributeDefinition, AcDbText, "ATTDEF")
ACRX_DEFINE_MEMBERS_DXF(AcDbMText, AcDbEntity, "MTEXT")
ACRX_DEFINE_MEMBERS_DXF(AcDbBlockReference, AcDbEntity, "INSERT")

namespace {

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t characterCount(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

constexpr double kCharacterWidth = 0.6; // of the height, for a text without font metrics

bool boxCornersInside(const AcGePoint3d corners[4], const Box& box)
{
    // The box is convex, so four corners inside it mean the whole text rectangle is inside.
    for (int i = 0; i < 4; ++i) {
        if (!cad::detail::contains(box, {corners[i].x, corners[i].y}))
            return false;
    }
    return true;
}

bool boxCornersMeet(const AcGePoint3d corners[4], const Box& box)
{
    // A long text can pass right through a box with no corner in it, so testing corners alone
    // would miss it; the outline is tested as a polygon, with z dropped.
    const AcGePoint2d polygon[4] = {{corners[0].x, corners[0].y},
                                    {corners[1].x, corners[1].y},
                                    {corners[2].x, corners[2].y},
                                    {corners[3].x, corners[3].y}};
    return cad::detail::polygonMeetsBox(polygon, box);
}

void extentsOf(const AcGePoint3d corners[4], AcDbExtents& extents)
{
    // The result is the upright box around the turned corners, which is larger than the text
    // itself at a slanted angle.
    extents = AcDbExtents();
    for (int i = 0; i < 4; ++i)
        extents.addPoint(corners[i]);
}

// The box [x0, x0 + w] x [y0, y0 + h] of local coordinates turned by rotation about anchor.
void placeBox(const AcGePoint3d& anchor, double rotation, double x0, double y0, double w, double h,
              AcGePoint3d corners[4])
{
    // With the anchor at (10, 0), a quarter turn takes the local corner (4, 0) to (10, 4). The
    // corners run round the rectangle in order, so that neighbours share an edge when they are
    // used as a polygon.
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double xs[4] = {x0, x0 + w, x0 + w, x0};
    const double ys[4] = {y0, y0, y0 + h, y0 + h};
    for (int i = 0; i < 4; ++i)
        corners[i].set(anchor.x + xs[i] * c - ys[i] * s, anchor.y + xs[i] * s + ys[i] * c,
                       anchor.z);
}

} // namespace

// --- AcDbPoint -------------------------------------------------------------------------------

// The layout is what keeps a million points small; a new member should not undo it unnoticed.
static_assert(sizeof(void*) != 8 || sizeof(AcDbPoint) == 48, "AcDbPoint grew beyond 48 bytes");

AcDbPoint::~AcDbPoint() = default;

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position)
{
    m_position = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& extents) const
{
    extents.set(m_position, m_position);
    return Acad::eOk;
}

bool AcDbPoint::cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    return cad::detail::contains({min, max}, {m_position.x, m_position.y});
}

bool AcDbPoint::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    // A point has no size, so crossing a box and lying inside it are the same thing.
    return cadIsInsideBox(min, max);
}

// --- AcDbText --------------------------------------------------------------------------------

AcDbText::~AcDbText()
{
    // The table entry is found through this object, so it has to go before the object does. Texts
    // without an entry skip the table.
    if (hasSideValue())
        cad::detail::SideValues::erase(*this);
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position)
{
    m_position = position;
    return Acad::eOk;
}

// The layout is what keeps a million texts small; a new member should not undo it unnoticed.
namespace cad::detail {
namespace {

// Texts made justified, turned or both: what places them, inside.
class JustifiedText final : public AcDbText
{
    // Gives the base class the address of the member, so that setAlignmentPoint and
    // storedAlignment work on it directly. The null rotation sends setRotation and rotation to the
    // side table.
    Inside inside() override { return {&m_alignment, nullptr}; }

    AcGePoint3d m_alignment;
};

// The reverse of JustifiedText: the angle is kept inside, while an alignment point goes to the
// side table.
class TurnedText final : public AcDbText
{
    Inside inside() override { return {nullptr, &m_rotation}; }

    double m_rotation = 0.0;
};

// Keeps both values inside, which leaves the width factor as the one value that still needs the
// side table.
class JustifiedTurnedText final : public AcDbText
{
    Inside inside() override { return {&m_alignment, &m_rotation}; }

    AcGePoint3d m_alignment;
    double m_rotation = 0.0;
};

} // namespace
} // namespace cad::detail

// Chooses storage, not appearance: the caller still has to set the modes, the alignment point and
// the angle. A wrong guess costs room or a table lookup but no data, since a plain AcDbText can be
// turned or justified later through the side table.
std::unique_ptr<AcDbText> cad::newText(bool justified, bool turned)
{
    if (justified && turned)
        return std::make_unique<detail::JustifiedTurnedText>();
    if (justified)
        return std::make_unique<detail::JustifiedText>();
    if (turned)
        return std::make_unique<detail::TurnedText>();
    return std::make_unique<AcDbText>();
}

static_assert(sizeof(void*) != 8 || sizeof(AcDbText) == 72, "AcDbText grew beyond 72 bytes");

cad::detail::SideValue AcDbText::sideValue() const
{
    // A text without an entry reads as a default SideValue, so the getters need no special case.
    return hasSideValue() ? cad::detail::SideValues::get(*this) : cad::detail::SideValue();
}

void AcDbText::putSideValue(const cad::detail::SideValue& value)
{
    // Texts at the default, nearly all of them, never take the table's lock.
    if (!hasSideValue() && value.isDefault())
        return;
    // What put returns becomes the flag that decides on later lookups and on the erase in the
    // destructor, so the two must stay in step.
    setHasSideValue(cad::detail::SideValues::put(*this, value));
}

AcGePoint3d AcDbText::storedAlignment() const
{
    // A member inside the object wins over the table, matching the order in which
    // setAlignmentPoint writes.
    if (const AcGePoint3d* kept = insideOf().alignment)
        return *kept;
    return sideValue().alignment;
}

AcGePoint3d AcDbText::alignmentPoint() const
{
    // Under default alignment the position stands in for the alignment point; a stored point is
    // kept but not reported.
    return isDefaultAlignment() ? m_position : storedAlignment();
}

Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& point)
{
    if (AcGePoint3d* kept = inside().alignment) {
        *kept = point;
        return Acad::eOk;
    }
    // The whole record is read, changed and put back, so the rotation and width factor in it
    // survive.
    cad::detail::SideValue value = sideValue();
    value.alignment = point;
    putSideValue(value);
    return Acad::eOk;
}

ACHAR* AcDbText::textString() const
{
    // The caller owns the copy and frees it with acutDelString.
    return acutNewString(m_text.c_str());
}

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text)
{
    if (!text)
        return Acad::eInvalidInput;
    m_text = std::string_view(text);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setTextString(std::string text)
{
    m_text = std::string_view(text);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHeight(double height)
{
    // Zero and negative heights are accepted; cadTextBox works with the absolute value.
    if (!std::isfinite(height))
        return Acad::eInvalidInput;
    m_height = height;
    return Acad::eOk;
}

double AcDbText::rotation() const
{
    if (const double* kept = insideOf().rotation)
        return *kept;
    return sideValue().rotation;
}

Acad::ErrorStatus AcDbText::setRotation(double rotation)
{
    if (!std::isfinite(rotation))
        return Acad::eInvalidInput;
    if (double* kept = inside().rotation) {
        *kept = rotation;
        return Acad::eOk;
    }
    // Nearly every text: unturned, nothing kept beside it, nothing to keep.
    if (!hasSideValue() && cad::detail::isPositiveZero(rotation))
        return Acad::eOk;
    // A text that already has an entry must come here even for an angle of zero, or its old angle
    // would remain.
    cad::detail::SideValue value = sideValue();
    value.rotation = rotation;
    putSideValue(value);
    return Acad::eOk;
}

double AcDbText::widthFactor() const
{
    // None of the text classes here keeps the width factor inside, so it is read from the side
    // table or its default.
    return sideValue().widthFactor;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor)
{
    if (!std::isfinite(factor) || factor <= 0.0)
        return Acad::eInvalidInput;
    // Skipping is right only while there is no entry: going back from 0.8 to 1.0 has to reach the
    // table.
    if (!hasSideValue() && factor == 1.0)
        return Acad::eOk;
    cad::detail::SideValue value = sideValue();
    value.widthFactor = factor;
    putSideValue(value);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode)
{
    // The range check also guards the bit field, since a larger value would spill into the
    // vertical bits.
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit)
        return Acad::eInvalidInput;
    // Just the horizontal bits are replaced, so the vertical mode stays as it was.
    m_kindBits = Adesk::UInt16((m_kindBits & ~kHorizontalBits) | unsigned(mode));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode)
{
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop)
        return Acad::eInvalidInput;
    m_kindBits = Adesk::UInt16((m_kindBits & kHorizontalBits) | (unsigned(mode) << kVerticalShift));
    return Acad::eOk;
}

// Builds the rectangle in the text's own unturned coordinates, with the anchor at zero, and leaves
// turning and moving to placeBox. The corners are an estimate, so picks and extents are
// approximate too.
void AcDbText::cadTextBox(AcGePoint3d corners[4]) const
{
    const double h = std::fabs(m_height);
    const auto mode = horizontalMode();
    // Both modes ignore the stored rotation, the width factor and the text length. From (0, 0) to
    // (3, 4) the box is 5 long and leans along that line; two equal points give a box of no width
    // at angle zero.
    if (mode == AcDb::kTextAlign || mode == AcDb::kTextFit) {
        // The text runs from the position to the alignment point.
        const AcGePoint3d end = storedAlignment();
        const double dx = end.x - m_position.x, dy = end.y - m_position.y;
        placeBox(m_position, std::atan2(dy, dx), 0.0, 0.0, std::hypot(dx, dy), h, corners);
        return;
    }
    // Five characters of height 2 at width factor 1 give 0.6 * 2 * 5 = 6; centred text then starts
    // at -3 and right-aligned text at -6.
    const double w = kCharacterWidth * h * widthFactor() * double(characterCount(m_text));
    double x0 = 0.0;
    if (mode == AcDb::kTextCenter || mode == AcDb::kTextMid)
        x0 = -w / 2.0;
    else if (mode == AcDb::kTextRight)
        x0 = -w;
    double y0 = 0.0;
    // kTextMid is a horizontal mode, yet it centres the height as well, whatever the vertical mode
    // says. Modes not named here leave the box standing on the anchor.
    if (mode == AcDb::kTextMid || verticalMode() == AcDb::kTextVertMid)
        y0 = -h / 2.0;
    else if (verticalMode() == AcDb::kTextTop)
        y0 = -h;
    // The offsets are applied before the turn, so justification follows the text's own baseline
    // and not the x axis.
    placeBox(alignmentPoint(), rotation(), x0, y0, w, h, corners);
}

Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    extentsOf(corners, extents);
    return Acad::eOk;
}

bool AcDbText::cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    return boxCornersInside(corners, {min, max});
}

bool AcDbText::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    return boxCornersMeet(corners, {min, max});
}

// --- Attributes --------------------------------------------------------------------------------

AcDbAttribute::~AcDbAttribute() = default;

ACHAR* AcDbAttribute::tag() const
{
    return acutNewString(m_tag.c_str());
}

Acad::ErrorStatus AcDbAttribute::setTag(const ACHAR* tag)
{
    // Null is refused and the old tag kept; an empty string is a valid tag.
    if (!tag)
        return Acad::eInvalidInput;
    m_tag = tag;
    return Acad::eOk;
}

AcDbAttributeDefinition::~AcDbAttributeDefinition() = default;

ACHAR* AcDbAttributeDefinition::tag() const
{
    return acutNewString(m_tag.c_str());
}

Acad::ErrorStatus AcDbAttributeDefinition::setTag(const ACHAR* tag)
{
    if (!tag)
        return Acad::eInvalidInput;
    m_tag = tag;
    return Acad::eOk;
}

ACHAR* AcDbAttributeDefinition::prompt() const
{
    // A fresh copy for the caller to free, like the one from tag.
    return acutNewString(m_prompt.c_str());
}

Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const ACHAR* prompt)
{
    if (!prompt)
        return Acad::eInvalidInput;
    m_prompt = prompt;
    return Acad::eOk;
}

// --- AcDbMText -------------------------------------------------------------------------------

AcDbMText::~AcDbMText() = default;

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& point)
{
    m_location = point;
    return Acad::eOk;
}

ACHAR* AcDbMText::contents() const
{
    return acutNewString(m_contents.c_str());
}

Acad::ErrorStatus AcDbMText::setContents(const ACHAR* text)
{
    if (!text)
        return Acad::eInvalidInput;
    m_contents = text;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double height)
{
    if (!std::isfinite(height))
        return Acad::eInvalidInput;
    m_textHeight = height;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setWidth(double width)
{
    // Zero and negative widths are let through and mean no set width: cadTextBox then falls back
    // on the longest line.
    if (!std::isfinite(width))
        return Acad::eInvalidInput;
    m_width = width;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setRotation(double rotation)
{
    if (!std::isfinite(rotation))
        return Acad::eInvalidInput;
    m_rotation = rotation;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint attachment)
{
    // cadTextBox derives row and column from this number by division, so a value outside the nine
    // points must not get in.
    if (attachment < kTopLeft || attachment > kBottomRight)
        return Acad::eInvalidInput;
    m_attachment = Adesk::UInt8(attachment);
    return Acad::eOk;
}

void AcDbMText::cadTextBox(AcGePoint3d corners[4]) const
{
    // Counting starts at one line, so empty contents still get the height of a line.
    std::size_t lines = 1, longest = 0, current = 0;
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        // The contents "AB\PCDE" give two lines and a longest line of 3. Near the end compare
        // takes just the characters that are left, so a single trailing backslash is an ordinary
        // character.
        const bool paragraph = m_contents.compare(i, 2, "\\P") == 0;
        if (paragraph || m_contents[i] == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
            // Steps over the P of the paragraph mark, which would otherwise count towards the next
            // line.
            i += paragraph ? 1 : 0;
        } else if ((static_cast<unsigned char>(m_contents[i]) & 0xC0) != 0x80) {
            ++current;
        }
    }
    // The last line has no break after it to record its length, so it is compared here.
    longest = std::max(longest, current);
    const double h = std::fabs(m_textHeight);
    const double w = m_width > 0.0 ? m_width : kCharacterWidth * h * double(longest);
    // Each further line adds 5/3 of the text height: two lines of height 3 take 3 + 5 = 8.
    const double totalHeight = h * (1.0 + 5.0 / 3.0 * double(lines - 1));
    // The nine attachment points are numbered row by row from the top left. Number 6 gives column
    // 2 and row 1, so the box ends at the location and is centred on its height.
    const int column = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    const double x0 = -w * column / 2.0;
    const double y0 = row == 0 ? -totalHeight : (row == 1 ? -totalHeight / 2.0 : 0.0);
    placeBox(m_location, m_rotation, x0, y0, w, totalHeight, corners);
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    extentsOf(corners, extents);
    return Acad::eOk;
}

bool AcDbMText::cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    return boxCornersInside(corners, {min, max});
}

bool AcDbMText::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    AcGePoint3d corners[4];
    cadTextBox(corners);
    return boxCornersMeet(corners, {min, max});
}

// --- AcDbBlockReference ----------------------------------------------------------------------

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : m_position(position), m_block(blockTableRecord)
{
}

AcDbBlockReference::~AcDbBlockReference() = default;

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position)
{
    m_position = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block)
{
    // The id is not checked here; a block that does not resolve shows up later as eInvalidExtents
    // from getGeomExtents.
    m_block = block;
    // A reference inside a block changes what that block covers.
    if (space() == cad::Space::Block)
        cad::detail::BlockExtents::blockChanged(database());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale)
{
    // Zero and negative factors pass; a negative one mirrors the block along that axis.
    if (!std::isfinite(scale.sx) || !std::isfinite(scale.sy) || !std::isfinite(scale.sz))
        return Acad::eInvalidInput;
    m_scale = scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double rotation)
{
    if (!std::isfinite(rotation))
        return Acad::eInvalidInput;
    m_rotation = rotation;
    return Acad::eOk;
}

AcGePoint3d AcDbBlockReference::cadBlockToWorld(const AcGePoint3d& point) const
{
    AcGePoint3d origin;
    // The database comes from the block id and not from this reference, so the mapping also works
    // before the reference is added to a drawing. If the block is not found, the origin keeps its
    // default.
    if (const AcDbDatabase* db = m_block.database()) {
        if (const auto* block = AcDbBlockTableRecord::cast(cad::objectAt(*db, m_block.index())))
            origin = block->origin();
    }
    // The order is origin, scale, turn, move, so unequal factors act along the block's own axes.
    // With origin (1, 0), scale 2, a quarter turn and position (10, 10), the point (3, 0) becomes
    // (4, 0) and lands on (10, 14).
    const double x = (point.x - origin.x) * m_scale.sx, y = (point.y - origin.y) * m_scale.sy;
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    return {m_position.x + x * c - y * s, m_position.y + x * s + y * c,
            m_position.z + (point.z - origin.z) * m_scale.sz};
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const
{
    extents = AcDbExtents();
    const AcDbDatabase* db = m_block.database();
    const auto* block =
        db ? AcDbBlockTableRecord::cast(cad::objectAt(*db, m_block.index())) : nullptr;
    AcDbExtents content;
    // A missing block and one whose content has no extents are reported alike, and the caller's
    // extents stay empty.
    if (!block || block->cadContentExtents(content) != Acad::eOk)
        return Acad::eInvalidExtents;
    const AcGePoint3d& lo = content.minPoint();
    const AcGePoint3d& hi = content.maxPoint();
    // The bits of the counter choose low or high for x, y and z; corner 5 is high x, low y, high
    // z. All eight are needed because turning or mirroring changes which corner is outermost. The
    // result encloses the content but need not fit it tightly.
    for (int corner = 0; corner < 8; ++corner) {
        const AcGePoint3d p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                            (corner & 4) ? hi.z : lo.z);
        extents.addPoint(cadBlockToWorld(p));
    }
    return Acad::eOk;
}

bool AcDbBlockReference::cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const
{
    return AcDbEntity::cadCrossesBox(min, max);
}
