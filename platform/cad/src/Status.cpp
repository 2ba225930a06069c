// Names of the host's status codes, as acadErrorStatusText gives them.
#include "acadstrc.h"

#include <map>
#include <string>

namespace {

// Turns a status code into a text that the caller may keep and must not free. Codes listed in the
// switch give string literals; for others knownName returns null, and acadErrorStatusText builds a
// text from the number and stores it in a map that lasts as long as the program.
const char* knownName(Acad::ErrorStatus es)
{
    switch (es) {
    case Acad::eOk:
        return "eOk";
    case Acad::eNotImplementedYet:
        return "eNotImplementedYet";
    case Acad::eNotApplicable:
        return "eNotApplicable";
    case Acad::eInvalidInput:
        return "eInvalidInput";
    case Acad::eOutOfMemory:
        return "eOutOfMemory";
    case Acad::eBufferTooSmall:
        return "eBufferTooSmall";
    case Acad::eInvalidOpenState:
        return "eInvalidOpenState";
    case Acad::eNullObjectPointer:
        return "eNullObjectPointer";
    case Acad::eNullObjectId:
        return "eNullObjectId";
    case Acad::eNullBlockName:
        return "eNullBlockName";
    case Acad::eKeyNotFound:
        return "eKeyNotFound";
    case Acad::eDuplicateKey:
        return "eDuplicateKey";
    case Acad::eInvalidIndex:
        return "eInvalidIndex";
    case Acad::eAlreadyInDb:
        return "eAlreadyInDb";
    case Acad::eInvalidExtents:
        return "eInvalidExtents";
    case Acad::eInvalidAdsName:
        return "eInvalidAdsName";
    case Acad::eInvalidSymbolTableName:
        return "eInvalidSymbolTableName";
    case Acad::eWrongObjectType:
        return "eWrongObjectType";
    case Acad::eWrongDatabase:
        return "eWrongDatabase";
    case Acad::eNotOpenForRead:
        return "eNotOpenForRead";
    case Acad::eNotOpenForWrite:
        return "eNotOpenForWrite";
    case Acad::eNotThatKindOfClass:
        return "eNotThatKindOfClass";
    case Acad::eWasErased:
        return "eWasErased";
    case Acad::eWasOpenForRead:
        return "eWasOpenForRead";
    case Acad::eWasOpenForWrite:
        return "eWasOpenForWrite";
    case Acad::eAtMaxReaders:
        return "eAtMaxReaders";
    case Acad::eNotAnEntity:
        return "eNotAnEntity";
    case Acad::eDuplicateRecordName:
        return "eDuplicateRecordName";
    case Acad::eCannotBeErasedByCaller:
        return "eCannotBeErasedByCaller";
    case Acad::eWasNotErased:
        return "eWasNotErased";
    }
    // Reached by codes without a case; the null sends the caller to the text built from the
    // number.
    return nullptr;
}

} // namespace

const ACHAR* acadErrorStatusText(Acad::ErrorStatus es)
{
    if (const char* name = knownName(es))
        return name;
    // Texts for numbers outside the table are made once and kept, so the pointer stays valid.
    static std::map<int, std::string> s_unknown;
    // Adds an empty text only when the number is new, so asking again for the same code returns
    // the same pointer.
    auto [it, inserted] = s_unknown.try_emplace(int(es));
    // An unlisted code 9999 becomes "eUnknownStatus(9999)".
    if (inserted)
        it->second = "eUnknownStatus(" + std::to_string(int(es)) + ")";
    // A std::map does not move its elements when others are added, and a stored text is not
    // changed after it is filled, so pointers given out earlier stay good.
    return it->second.c_str();
}
