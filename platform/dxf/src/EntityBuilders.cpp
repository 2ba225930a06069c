// Builders of points, texts, attribute definitions, multi-line texts and block references.
#include "BuilderFunctions.h"

#include <cmath>
#include <numbers>

namespace dxf::detail {

static constexpr double kDegrees = std::numbers::pi / 180.0;

template <typename R> std::unique_ptr<AcDbEntity> buildPoint(BuildContext& builder, const R& record)
{
    // A POINT's location is in world coordinates whatever its extrusion; a surveyed point at an
    // invented place would be a wrong row of the export, so it is never taken as the origin.
    return std::make_unique<AcDbPoint>(builder.point(record, 10, BuildContext::Absent::Fails));
}

namespace {

// The groups that place a text, read once: they also choose the kind of text made.
struct TextPlacement
{
    std::int64_t horizontal;
    std::int64_t vertical;
    double degrees;

    // As fillText sets an alignment point, and a rotation that is not +0.
    bool justified() const { return horizontal != 0 || vertical != 0; }
    bool turned() const { return degrees != 0.0 || std::signbit(degrees); }
};

// TEXT, ATTDEF and ATTRIB share the text groups; only the vertical mode's code differs.
template <typename R> TextPlacement placementOf(const R& record, int verticalCode)
{
    return {record.integerOr(72, 0), record.integerOr(verticalCode, 0), record.realOr(50, 0.0)};
}

} // namespace

template <typename R>
static void fillText(BuildContext& builder, const R& record, AcDbText& text,
                     const TextPlacement& placement)
{
    const AcGeVector3d normal = builder.extrusion(record);
    const AcGePoint3d position = BuildContext::toWorld(builder.point(record, 10), normal);
    const std::int64_t horizontal = placement.horizontal;
    const std::int64_t vertical = placement.vertical;
    text.setPosition(position);
    if (placement.justified()) {
        AcGePoint3d alignment = position;
        if (record.find(11)) {
            alignment = BuildContext::toWorld(builder.point(record, 11), normal);
        } else {
            builder.warnings().add(Warning::JustifiedTextWithoutAlignment, record.positionKind(),
                                   record.position());
        }
        text.setAlignmentPoint(alignment);
    }
    const bool horizontalKnown = horizontal >= 0 && horizontal <= 5;
    const bool verticalKnown = vertical >= 0 && vertical <= 3;
    if (!horizontalKnown || !verticalKnown)
        builder.warnings().add(Warning::JustificationOutOfRange, record.positionKind(),
                               record.position());
    text.setHorizontalMode(AcDb::TextHorzMode(horizontalKnown ? horizontal : 0));
    text.setVerticalMode(AcDb::TextVertMode(verticalKnown ? vertical : 0));
    const auto* string = record.find(1);
    if (!string)
        record.fail(std::string(record.type()) + " has no group 1 (its string)");
    text.setTextString(std::string(builder.text(record, *string)));
    const double height = record.realOr(40, 0.0);
    if (height > 0)
        text.setHeight(height);
    text.setRotation(placement.degrees * kDegrees);
    const double width = record.realOr(41, 1.0);
    if (width > 0)
        text.setWidthFactor(width);
}

template <typename R> std::unique_ptr<AcDbEntity> buildText(BuildContext& builder, const R& record)
{
    // A text made justified or turned keeps its alignment point or rotation inside.
    const TextPlacement placement = placementOf(record, 73);
    auto text = cad::newText(placement.justified(), placement.turned());
    fillText(builder, record, *text, placement);
    return text;
}

template std::unique_ptr<AcDbEntity> buildPoint(BuildContext&, const Record&);
template std::unique_ptr<AcDbEntity> buildPoint(BuildContext&, const SelectedRecord&);
template std::unique_ptr<AcDbEntity> buildText(BuildContext&, const Record&);
template std::unique_ptr<AcDbEntity> buildText(BuildContext&, const SelectedRecord&);

std::unique_ptr<AcDbEntity> buildAttributeDefinition(BuildContext& builder, const Record& record)
{
    auto definition = std::make_unique<AcDbAttributeDefinition>();
    fillText(builder, record, *definition, placementOf(record, 74));
    if (const RecordGroup* tag = record.find(2))
        definition->setTag(std::string(builder.text(record, *tag)).c_str());
    if (const RecordGroup* prompt = record.find(3))
        definition->setPrompt(std::string(builder.text(record, *prompt)).c_str());
    return definition;
}

std::unique_ptr<AcDbEntity> buildAttribute(BuildContext&, const Record&)
{
    // Attributes belong to the INSERT before them and are not entities of a space of their own.
    return nullptr;
}

std::unique_ptr<AcDbEntity> buildMText(BuildContext& builder, const Record& record)
{
    auto mtext = std::make_unique<AcDbMText>();
    // MTEXT's insertion point is in world coordinates.
    mtext->setLocation(builder.point(record, 10));
    // Long contents come as group-3 chunks followed by the last piece in group 1. Writers cut
    // them anywhere, also inside a "\U+03C8" escape or a double-byte character
    // (inkscape-testdata-2000-binary), so the chunks are joined before they are decoded.
    std::string raw;
    for (const RecordGroup& group : record.groups()) {
        if (group.code == 3)
            raw += record.text(group);
    }
    const RecordGroup* last = record.find(1);
    if (last)
        raw += record.text(*last);
    const RecordGroup* first = record.find(3) ? record.find(3) : last;
    mtext->setContents(first ? std::string(builder.text(record, *first, raw)).c_str() : "");
    const double height = record.realOr(40, 0.0);
    if (height > 0)
        mtext->setTextHeight(height);
    const double width = record.realOr(41, 0.0);
    if (width > 0)
        mtext->setWidth(width);
    const std::int64_t attachment = record.integerOr(71, 1);
    if (attachment >= 1 && attachment <= 9)
        mtext->setAttachment(AcDbMText::AttachmentPoint(attachment));
    if (record.find(11)) {
        const AcGePoint3d direction = builder.point(record, 11);
        mtext->setRotation(std::atan2(direction.y, direction.x));
    } else {
        mtext->setRotation(record.realOr(50, 0.0) * kDegrees);
    }
    return mtext;
}

std::unique_ptr<AcDbEntity> buildInsert(BuildContext& builder, const Record& record)
{
    const RecordGroup* name = record.find(2);
    if (!name)
        record.fail("INSERT has no group 2 (its block name)");
    auto insert = std::make_unique<AcDbBlockReference>();
    const AcGeVector3d normal = builder.extrusion(record);
    insert->setPosition(BuildContext::toWorld(builder.point(record, 10), normal));
    insert->setScaleFactors(
        AcGeScale3d(record.realOr(41, 1.0), record.realOr(42, 1.0), record.realOr(43, 1.0)));
    insert->setRotation(record.realOr(50, 0.0) * kDegrees);
    builder.referToBlock(*insert, record, *name);
    return insert;
}

} // namespace dxf::detail
