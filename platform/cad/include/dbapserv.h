// The host application services: the working database.
#pragma once

#include "dbdatabase.h"

class CAD_API AcDbHostApplicationServices
{
public:
    virtual ~AcDbHostApplicationServices();
    // The drawing the commands work on; null before the host opened one.
    AcDbDatabase* workingDatabase() const;
    // Makes db the working database (not owned; cad::setWorkingDatabase hands over ownership).
    void setWorkingDatabase(AcDbDatabase* db);
};

CAD_API AcDbHostApplicationServices* acdbHostApplicationServices();
