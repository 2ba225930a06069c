// Run-time classes of the host: AcRxObject, AcRxClass and the macros that give a class its record.
#pragma once

#include "acadstrc.h"

class AcRxClass;

// Root of the host's run-time typed classes.
class CAD_API AcRxObject
{
public:
    virtual ~AcRxObject();

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* object) { return const_cast<AcRxObject*>(object); }
    virtual AcRxClass* isA() const;
    // True when this object's class is cls or derives from it.
    bool isKindOf(const AcRxClass* cls) const;

protected:
    AcRxObject() = default;
};

// The run-time class record: name, DXF name, parent. Records are constant data made on first use
// and entered in the system registry's "ClassDictionary".
class CAD_API AcRxClass : public AcRxObject
{
public:
    AcRxClass(const ACHAR* name, const ACHAR* dxfName, AcRxClass* parent,
              const ACHAR* appName = nullptr);
    ~AcRxClass() override;

    static AcRxClass* desc();
    static AcRxClass* cast(const AcRxObject* object);
    AcRxClass* isA() const override;

    const ACHAR* name() const { return m_name; }
    // The DXF entity name ("POINT", "TEXT"); null for classes that have none.
    const ACHAR* dxfName() const { return m_dxfName; }
    const ACHAR* appName() const { return m_appName; }
    AcRxClass* myParent() const { return m_parent; }
    // True when this class is cls or derives from it (a null cls gives false). Inline, as the
    // class tests of every object of a pick are.
    bool isDerivedFrom(const AcRxClass* cls) const
    {
        if (!cls || cls->m_depth > m_depth)
            return false;
        if (cls->m_depth < kLineageDepth)
            return m_lineage[cls->m_depth] == cls;
        return isDerivedFromDeep(cls);
    }

private:
    bool isDerivedFromDeep(const AcRxClass* cls) const;

    // The class's ancestors by their depth below the root, itself last, so that a derivation
    // test is one comparison; classes deeper than this table walk up their parents.
    static constexpr unsigned kLineageDepth = 8;

    const ACHAR* m_name;
    const ACHAR* m_dxfName;
    AcRxClass* m_parent;
    const ACHAR* m_appName;
    unsigned m_depth;
    const AcRxClass* m_lineage[kLineageDepth];
};

inline bool AcRxObject::isKindOf(const AcRxClass* cls) const
{
    const AcRxClass* mine = isA();
    return mine && mine->isDerivedFrom(cls);
}

// Declares the run-time class members of CLASS (desc, cast, isA).
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                \
    static AcRxClass* desc();                                                                      \
    static CLASS* cast(const AcRxObject* object)                                                   \
    {                                                                                              \
        return (object && object->isKindOf(CLASS::desc()))                                         \
                   ? static_cast<CLASS*>(const_cast<AcRxObject*>(object))                          \
                   : nullptr;                                                                      \
    }                                                                                              \
    AcRxClass* isA() const override

// Defines the members of ACRX_DECLARE_MEMBERS; the record is made on first use and entered in the
// class dictionary. DXFNAME may be nullptr.
#define ACRX_DEFINE_MEMBERS_DXF(CLASS, PARENT, DXFNAME)                                            \
    AcRxClass* CLASS::desc()                                                                       \
    {                                                                                              \
        static AcRxClass* s_class = cad::registerClass(#CLASS, DXFNAME, PARENT::desc());           \
        return s_class;                                                                            \
    }                                                                                              \
    AcRxClass* CLASS::isA() const                                                                  \
    {                                                                                              \
        return CLASS::desc();                                                                      \
    }

#define ACRX_DEFINE_MEMBERS(CLASS, PARENT) ACRX_DEFINE_MEMBERS_DXF(CLASS, PARENT, nullptr)

namespace cad {
// Makes the record of a class and enters it in the class dictionary (names are not copied: pass
// literals). A second call with a registered name returns the record already held.
CAD_API AcRxClass* registerClass(const ACHAR* name, const ACHAR* dxfName, AcRxClass* parent);
} // namespace cad

// Rebuilds the class tree after classes were added; the records here keep their parents, so it
// has nothing to repair. Returns true.
CAD_API bool acrxBuildClassHierarchy();
