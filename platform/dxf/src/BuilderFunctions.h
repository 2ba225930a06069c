// The builder functions, one per DXF entity type, found through findBuilder's table.
#pragma once

#include "BuildContext.h"

namespace dxf::detail {

std::unique_ptr<AcDbEntity> buildPoint(BuildContext& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildText(BuildContext& builder, const Record& record);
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
