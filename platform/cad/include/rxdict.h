// The system registry: AcRxDictionary and its iterator, services, and the dynamic linker.
#pragma once

#include "rxobject.h"

#include <memory>

namespace AcRx {
// Iteration order: kDictSorted (0) by key, kDictCollated (1) in the order of insertion.
enum DictIterType
{
    kDictSorted = 0,
    kDictCollated = 1
};
} // namespace AcRx

// Names of the system registry's entries.
#define ACRX_CLASS_DICTIONARY ACRX_T("ClassDictionary")
#define ACRX_DYNAMIC_LINKER ACRX_T("DynamicLinker")
#define ACRX_SERVICE_DICTIONARY ACRX_T("ServiceDictionary")
#define ACRX_COMMAND_DOCK ACRX_T("ACAD_REGISTERED_COMMANDS")

class AcRxDictionaryIterator;

// A string-keyed dictionary of objects; keys are compared exactly (case-sensitively).
// An owning dictionary deletes the objects it holds when they are replaced or removed.
class CAD_API AcRxDictionary : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcRxDictionary);

    explicit AcRxDictionary(bool deleteObjects = false);
    ~AcRxDictionary() override;

    AcRxObject* at(const ACHAR* key) const;
    // Enters object under key. Returns the object that was there before (null when none); an
    // owning dictionary has already deleted it and returns null.
    AcRxObject* atPut(const ACHAR* key, AcRxObject* object);
    bool has(const ACHAR* key) const;
    // Removes the entry and returns its object (an owning dictionary deletes it and returns null).
    AcRxObject* remove(const ACHAR* key);
    // A new iterator, deleted by the caller.
    AcRxDictionaryIterator* newIterator(AcRx::DictIterType type = AcRx::kDictSorted) const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Walks a snapshot of a dictionary's entries taken when it was made.
class CAD_API AcRxDictionaryIterator : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcRxDictionaryIterator);
    ~AcRxDictionaryIterator() override;

    bool done() const;
    // Steps on; false when that was the last entry.
    bool next();
    const ACHAR* key() const;
    AcRxObject* object() const;

    struct Impl;
    explicit AcRxDictionaryIterator(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

// The system registry (an owning dictionary made on first use) with the entries
// "ClassDictionary", "DynamicLinker", "ServiceDictionary" and "ACAD_REGISTERED_COMMANDS".
CAD_API AcRxDictionary* acrxSysRegistry();
#define acrxClassDictionary AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY))

// A named service object held in "ServiceDictionary".
class CAD_API AcRxService : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcRxService);
    AcRxService() = default;
    ~AcRxService() override;
};

// Registers a service under name, or finds the one registered; returns it (null for a null or
// empty name). The service stays registered until the process ends.
CAD_API AcRxObject* acrxRegisterService(const ACHAR* serviceName);
CAD_API bool acrxServiceIsRegistered(const ACHAR* serviceName);

// The dynamic linker: which applications may be unloaded and which work with several documents.
// Applications are named by the id the host passed with the initialise message.
class CAD_API AcRxDynamicLinker : public AcRxObject
{
public:
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker);
    AcRxDynamicLinker() = default;
    ~AcRxDynamicLinker() override;

    // Another application depends on this one: it cannot be unloaded until unlocked again.
    bool lockApplication(void* appId) const;
    bool unlockApplication(void* appId) const;
    bool registerAppMDIAware(void* appId) const;
};

#define acrxDynamicLinker AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER))

// Lets the user unload the application; applications start locked. Returns true for a non-null id.
CAD_API bool acrxUnlockApplication(void* appId);
