// A point collection whose layers come from the drawing itself, so that any drawing pairs: the
// first point's layer holds the points, the first text's the numbers and the last text's the
// heights.
#pragma once

#include "points/PointCollection.h"

#include <cad/DatabaseQueries.h>
#include <dbents.h>
#include <string>

class DrawingCollection : public CPointCollection
{
public:
    explicit DrawingCollection(const AcDbDatabase& database)
    {
        cad::forEachEntity(database, cad::Space::Model, [this](const AcDbEntity& entity) {
            const CString layer = LayerOf(entity);
            if (AcDbPoint::cast(&entity) && m_layerPoint.IsEmpty()) {
                m_layerPoint = layer;
            } else if (AcDbText::cast(&entity)) {
                if (m_layerNumber.IsEmpty())
                    m_layerNumber = layer;
                m_layerHeight = layer;
            }
        });
    }

private:
    static CString LayerOf(const AcDbEntity& entity)
    {
        const auto* record = AcDbSymbolTableRecord::cast(
            entity.database() ? cad::object(*entity.database(), entity.layerId()) : nullptr);
        return record ? CString(std::string(record->cadName()).c_str()) : CString();
    }
};
