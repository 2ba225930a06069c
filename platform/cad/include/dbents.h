// Point and text entities, attributes, multi-line text and block references.
#pragma once

#include "cad/CompactString.h"
#include "dbmain.h"

#include <memory>
#include <string>
#include <string_view>

namespace cad::detail {
struct SideValue;
}

class CAD_API AcDbPoint : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbPoint);
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : m_position(position) {}
    ~AcDbPoint() override;

    // The location in world coordinates (DXF group 10).
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;
    bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;

private:
    AcGePoint3d m_position;
};

// Single-line text. Points are in world coordinates (a reader converts from the object system).
class CAD_API AcDbText : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbText);
    AcDbText() = default;
    ~AcDbText() override;
    // A text is a database object: it is made and filled, never copied (a copy would not carry
    // what is kept beside it).
    AcDbText(const AcDbText&) = delete;
    AcDbText& operator=(const AcDbText&) = delete;

    // DXF group 10.
    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    // The point that places the text: group 11 for justified text (horizontal or vertical mode
    // not 0), the position for baseline-left text.
    AcGePoint3d alignmentPoint() const;
    Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);

    // A copy (acutNewString) of the string, freed by the caller with acutDelString.
    ACHAR* textString() const;
    // The string itself, valid while the object lives and is not changed.
    const ACHAR* textStringConst() const { return m_text.c_str(); }
    std::string_view cadText() const { return m_text; }
    // eOk; eInvalidInput for null.
    Acad::ErrorStatus setTextString(const ACHAR* text);
    Acad::ErrorStatus setTextString(std::string text);

    double height() const { return m_height; }
    Acad::ErrorStatus setHeight(double height);
    // Radians.
    double rotation() const;
    Acad::ErrorStatus setRotation(double rotation);
    // eOk; eInvalidInput for a factor that is not finite and positive.
    Acad::ErrorStatus setWidthFactor(double factor);
    AcDb::TextHorzMode horizontalMode() const
    {
        return AcDb::TextHorzMode(m_kindBits & kHorizontalBits);
    }
    Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
    AcDb::TextVertMode verticalMode() const
    {
        return AcDb::TextVertMode(m_kindBits >> kVerticalShift);
    }
    Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);

    // The estimated text box (no fonts here): width 0.6 x height x width factor per character,
    // placed by the justification about the alignment point and turned by the rotation.
    // Corners in order: bottom left, bottom right, top right, top left.
    void cadTextBox(AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;
    bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;

protected:
    // Where a kind of text holds its alignment point and its rotation; null: beside it.
    struct Inside
    {
        AcGePoint3d* alignment = nullptr;
        double* rotation = nullptr;
    };

private:
    // The justification lives in the entity's kind bits: the horizontal mode (0..5, as
    // setHorizontalMode checks) in the low three, the vertical mode (0..3) above them.
    static constexpr unsigned kHorizontalBits = 0x7;
    static constexpr unsigned kVerticalShift = 3;

    // True for baseline-left text, where the alignment point is the position.
    bool isDefaultAlignment() const { return m_kindBits == 0; }
    double widthFactor() const;
    // The alignment point as set (the origin when it never was), whatever the justification.
    AcGePoint3d storedAlignment() const;
    Inside insideOf() const { return const_cast<AcDbText*>(this)->inside(); }
    // What a kind of text keeps inside itself; the rest is kept beside it, once it is set.
    virtual Inside inside() { return {}; }
    cad::detail::SideValue sideValue() const;
    void putSideValue(const cad::detail::SideValue& value);

    // The justification in the entity's spare bits, the string in 16 bytes, and what most
    // texts leave at the default (a width factor other than 1; the alignment point and the
    // rotation, unless made justified or turned) beside the object: a text takes 72 bytes, up
    // to 104 as made justified and turned (a drawing holds millions).
    AcGePoint3d m_position;
    double m_height = 0.0;
    cad::CompactString m_text;
};

namespace cad {
// A text as a reader makes one: a justified one keeps its alignment point inside itself, a
// turned one its rotation; any other keeps them beside it only when it is given them, as most
// texts are baseline-left and not turned.
CAD_API std::unique_ptr<AcDbText> newText(bool justified, bool turned);
} // namespace cad

// An attribute of a block reference (DXF ATTRIB).
class CAD_API AcDbAttribute : public AcDbText
{
public:
    ACRX_DECLARE_MEMBERS(AcDbAttribute);
    AcDbAttribute() = default;
    ~AcDbAttribute() override;

    // A copy (acutNewString) of the tag, freed with acutDelString.
    ACHAR* tag() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);

private:
    std::string m_tag;
};

// An attribute definition in a block (DXF ATTDEF).
class CAD_API AcDbAttributeDefinition : public AcDbText
{
public:
    ACRX_DECLARE_MEMBERS(AcDbAttributeDefinition);
    AcDbAttributeDefinition() = default;
    ~AcDbAttributeDefinition() override;

    ACHAR* tag() const;
    Acad::ErrorStatus setTag(const ACHAR* tag);
    ACHAR* prompt() const;
    Acad::ErrorStatus setPrompt(const ACHAR* prompt);

private:
    std::string m_tag;
    std::string m_prompt;
};

// Multi-line text (DXF MTEXT); contents as stored, formatting codes included.
class CAD_API AcDbMText : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbMText);
    enum AttachmentPoint : int
    {
        kTopLeft = 1,
        kTopCenter,
        kTopRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };
    AcDbMText() = default;
    ~AcDbMText() override;

    AcGePoint3d location() const { return m_location; }
    Acad::ErrorStatus setLocation(const AcGePoint3d& point);
    ACHAR* contents() const;
    const ACHAR* contentsConst() const { return m_contents.c_str(); }
    Acad::ErrorStatus setContents(const ACHAR* text);
    double textHeight() const { return m_textHeight; }
    Acad::ErrorStatus setTextHeight(double height);
    // The reference rectangle's width (0: as wide as the longest line).
    double width() const { return m_width; }
    Acad::ErrorStatus setWidth(double width);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double rotation);
    AttachmentPoint attachment() const { return AttachmentPoint(m_attachment); }
    Acad::ErrorStatus setAttachment(AttachmentPoint attachment);

    // The estimated box (lines split at "\P" and line feeds), corners as AcDbText::cadTextBox.
    void cadTextBox(AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;
    bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;

private:
    AcGePoint3d m_location;
    double m_textHeight = 0.0;
    double m_width = 0.0;
    double m_rotation = 0.0;
    Adesk::UInt8 m_attachment = kTopLeft;
    std::string m_contents;
};

class AcDbBlockTableRecord;

// A block reference (DXF INSERT): a block record placed with position, scale and rotation.
class CAD_API AcDbBlockReference : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbBlockReference);
    AcDbBlockReference() = default;
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
    ~AcDbBlockReference() override;

    AcGePoint3d position() const { return m_position; }
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    AcDbObjectId blockTableRecord() const { return m_block; }
    Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
    Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    double rotation() const { return m_rotation; }
    Acad::ErrorStatus setRotation(double rotation);

    // Maps a point of the block's own coordinates to world coordinates.
    AcGePoint3d cadBlockToWorld(const AcGePoint3d& point) const;

    // The transformed box of the block's content (AcDbBlockTableRecord::cadContentExtents);
    // eInvalidExtents for a missing block or one whose content has none.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;

private:
    AcGePoint3d m_position;
    AcGeScale3d m_scale;
    double m_rotation = 0.0;
    AcDbObjectId m_block;
};
