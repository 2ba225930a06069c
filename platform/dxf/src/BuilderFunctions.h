// The builder functions, one per DXF entity type, found through findBuilder's table.
#pragma once

#include "BuildContext.h"

namespace dxf::detail {

// The groups buildPoint and buildText read, through the builder's services too (layer, colour,
// space, handle): the first of each is all they need of a record.
inline constexpr CodeSelection kPointGroups{5, 8, 10, 20, 30, 62, 67};
inline constexpr CodeSelection kTextGroups{1,  5,  8,  10, 20, 30, 11,  21,  31, 40,
                                           41, 50, 62, 67, 72, 73, 210, 220, 230};

// Of a Record or a SelectedRecord.
template <typename R>
std::unique_ptr<AcDbEntity> buildPoint(BuildContext& builder, const R& record);
template <typename R> std::unique_ptr<AcDbEntity> buildText(BuildContext& builder, const R& record);
std::unique_ptr<AcDbEntity> buildAttributeDefinition(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildAttribute(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildMText(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildInsert(BuildContext& builder, const Record& record);

std::unique_ptr<AcDbEntity> buildLine(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildCircle(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildArc(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildLwPolyline(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildPolyline(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildVertex(BuildContext& builder, const Record& record);

} // namespace dxf::detail
