// Curve entities: lines, circles, arcs, light-weight and old-style polylines.
#pragma once

#include "dbmain.h"

#include <vector>

// Base of the curves; its pick tests work on the polygon that cadSegments gives.
class CAD_API AcDbCurve : public AcDbEntity
{
public:
    ACRX_DECLARE_MEMBERS(AcDbCurve);
    ~AcDbCurve() override;

    // The curve as a chain of straight segments in world XY (arcs are cut finely enough for
    // picking, about 2 degrees a piece); closed curves repeat the first point at the end.
    virtual void cadSegments(std::vector<AcGePoint2d>& points) const = 0;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    bool cadIsInsideBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;
    bool cadCrossesBox(const AcGePoint2d& min, const AcGePoint2d& max) const override;

protected:
    AcDbCurve() = default;
};

class CAD_API AcDbLine : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDbLine);
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}
    ~AcDbLine() override;

    AcGePoint3d startPoint() const { return m_start; }
    AcGePoint3d endPoint() const { return m_end; }

    void cadSegments(std::vector<AcGePoint2d>& points) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

private:
    AcGePoint3d m_start;
    AcGePoint3d m_end;
};

class CAD_API AcDbCircle : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDbCircle);
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, double radius) : m_center(center), m_radius(radius) {}
    ~AcDbCircle() override;

    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const { return m_radius; }
    // eOk; eInvalidInput for a negative or non-finite radius.
    Acad::ErrorStatus setRadius(double radius);

    void cadSegments(std::vector<AcGePoint2d>& points) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

private:
    AcGePoint3d m_center;
    double m_radius = 0.0;
};

// Angles in radians, counter-clockwise from start to end.
class CAD_API AcDbArc : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDbArc);
    AcDbArc() = default;
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
        : m_center(center), m_radius(radius), m_startAngle(startAngle), m_endAngle(endAngle)
    {
    }
    ~AcDbArc() override;

    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    double radius() const { return m_radius; }
    Acad::ErrorStatus setRadius(double radius);
    double startAngle() const { return m_startAngle; }
    double endAngle() const { return m_endAngle; }

    void cadSegments(std::vector<AcGePoint2d>& points) const override;

private:
    AcGePoint3d m_center;
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};

// Light-weight polyline (DXF LWPOLYLINE): 2D vertices with bulges at one elevation.
class CAD_API AcDbPolyline : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDbPolyline);
    AcDbPolyline() = default;
    ~AcDbPolyline() override;

    unsigned int numVerts() const { return static_cast<unsigned int>(m_vertices.size()); }
    // Inserts a vertex before index (index == numVerts() appends): eOk, or eInvalidIndex.
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }
    double elevation() const { return m_elevation; }
    void setElevation(double elevation) { m_elevation = elevation; }

    void cadSegments(std::vector<AcGePoint2d>& points) const override;

private:
    struct Vertex
    {
        AcGePoint2d point;
        double bulge;
    };
    std::vector<Vertex> m_vertices;
    double m_elevation = 0.0;
    bool m_closed = false;
};

// Old-style 2D polyline (DXF POLYLINE with VERTEX records). The vertices are held in the
// polyline itself here, not as separate vertex objects.
class CAD_API AcDb2dPolyline : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDb2dPolyline);
    AcDb2dPolyline() = default;
    ~AcDb2dPolyline() override;

    void cadAppendVertex(const AcGePoint3d& point, double bulge = 0.0);
    unsigned int cadVertexCount() const { return static_cast<unsigned int>(m_vertices.size()); }
    AcGePoint3d cadVertexAt(unsigned int index) const { return m_vertices.at(index).point; }
    bool isClosed() const { return m_closed; }
    void makeClosed() { m_closed = true; }

    void cadSegments(std::vector<AcGePoint2d>& points) const override;

private:
    struct Vertex
    {
        AcGePoint3d point;
        double bulge;
    };
    std::vector<Vertex> m_vertices;
    bool m_closed = false;
};

// Old-style 3D polyline (DXF POLYLINE with flag 8); vertices held in the polyline.
class CAD_API AcDb3dPolyline : public AcDbCurve
{
public:
    ACRX_DECLARE_MEMBERS(AcDb3dPolyline);
    AcDb3dPolyline() = default;
    ~AcDb3dPolyline() override;

    void cadAppendVertex(const AcGePoint3d& point) { m_vertices.push_back(point); }
    unsigned int cadVertexCount() const { return static_cast<unsigned int>(m_vertices.size()); }
    AcGePoint3d cadVertexAt(unsigned int index) const { return m_vertices.at(index); }
    bool isClosed() const { return m_closed; }
    void makeClosed() { m_closed = true; }

    void cadSegments(std::vector<AcGePoint2d>& points) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

private:
    std::vector<AcGePoint3d> m_vertices;
    bool m_closed = false;
};
