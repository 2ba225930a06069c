// The builder functions, one per DXF entity type, found through findBuilder's table.
#pragma once

#include "DrawingBuilder.h"

namespace dxf::detail {

std::unique_ptr<AcDbEntity> buildPoint(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildText(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildAttributeDefinition(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildAttribute(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildMText(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildInsert(DrawingBuilder& builder, const Record& record);

std::unique_ptr<AcDbEntity> buildLine(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildCircle(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildArc(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildLwPolyline(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildPolyline(DrawingBuilder& builder, const Record& record);
std::unique_ptr<AcDbEntity> buildVertex(DrawingBuilder& builder, const Record& record);

} // namespace dxf::detail
