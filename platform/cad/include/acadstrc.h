// The host's database status codes (Acad::ErrorStatus) and their names.
#pragma once

#include "adesk.h"

namespace Acad {
// Numbers are the host's; 0 is success.
enum ErrorStatus : int
{
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eOutOfMemory = 6,
    eBufferTooSmall = 7,
    eInvalidOpenState = 8,
    eNullObjectPointer = 15,
    eNullObjectId = 16,
    eNullBlockName = 17,
    eKeyNotFound = 22,
    eDuplicateKey = 23,
    eInvalidIndex = 24,
    eAlreadyInDb = 26,
    eInvalidExtents = 30,
    eInvalidAdsName = 31,
    eInvalidSymbolTableName = 32,
    eWrongObjectType = 34,
    eWrongDatabase = 35,
    eNotOpenForRead = 44,
    eNotOpenForWrite = 45,
    eNotThatKindOfClass = 46,
    eWasErased = 78,
    eWasOpenForRead = 80,
    eWasOpenForWrite = 81,
    eAtMaxReaders = 88,
    eNotAnEntity = 91,
    eDuplicateRecordName = 93,
    eCannotBeErasedByCaller = 103,
    eWasNotErased = 105,
};
} // namespace Acad

// The status's name ("eNullObjectId"); "eUnknown(N)"-style text for numbers it does not know.
// The pointer stays valid for the life of the process.
CAD_API const ACHAR* acadErrorStatusText(Acad::ErrorStatus es);
