// Run-time class records, dictionaries, the system registry, services and the dynamic linker.
#include "cad/Host.h"
#include "rxdict.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace cad::detail {
void registerBuiltinClasses();
AcRxDictionary& rawClassDictionary();
AcEdCommandStack& commandStack();
} // namespace cad::detail

// --- AcRxObject / AcRxClass ----------------------------------------------------------------

AcRxObject::~AcRxObject() = default;

AcRxClass* AcRxObject::desc()
{
    // The static initialiser runs registerClass on the first call alone, even with several threads
    // arriving together; later calls return the kept pointer without taking its mutex.
    static AcRxClass* s_class = cad::registerClass("AcRxObject", nullptr, nullptr);
    return s_class;
}

AcRxClass* AcRxObject::isA() const
{
    return AcRxObject::desc();
}

// m_lineage holds the ancestors from the root down, each at the index of its own depth. A root has
// depth 0 and stores itself in slot 0; its child copies that one slot and stores itself in slot 1.
AcRxClass::AcRxClass(const ACHAR* name, const ACHAR* dxfName, AcRxClass* parent,
                     const ACHAR* appName)
    : m_name(name), m_dxfName(dxfName), m_parent(parent), m_appName(appName),
      m_depth(parent ? parent->m_depth + 1 : 0), m_lineage{}
{
    // The count stops at the table's size. Were kLineageDepth 8, a parent at depth 7 or deeper
    // would give min(depth, 7) + 1 = 8 slots.
    if (parent)
        std::copy_n(parent->m_lineage, std::min(parent->m_depth, kLineageDepth - 1) + 1, m_lineage);
    // A class deeper than the table has no slot of its own, so its table lists only ancestors.
    if (m_depth < kLineageDepth)
        m_lineage[m_depth] = this;
}

AcRxClass::~AcRxClass() = default;

AcRxClass* AcRxClass::desc()
{
    // The parent's desc() is evaluated before registerClass is entered, so the parent's
    // registration has released the mutex by then. Registering a parent from inside registerClass
    // would deadlock, as std::mutex is not recursive.
    static AcRxClass* s_class = cad::registerClass("AcRxClass", nullptr, AcRxObject::desc());
    return s_class;
}

AcRxClass* AcRxClass::cast(const AcRxObject* object)
{
    return (object && object->isKindOf(AcRxClass::desc()))
               ? static_cast<AcRxClass*>(const_cast<AcRxObject*>(object))
               : nullptr;
}

AcRxClass* AcRxClass::isA() const
{
    return AcRxClass::desc();
}

// Follows the parent links, so it answers at any depth, also past the end of m_lineage. A class
// counts as derived from itself, and a null cls gives false.
bool AcRxClass::isDerivedFromDeep(const AcRxClass* cls) const
{
    for (const AcRxClass* c = this; c; c = c->m_parent) {
        if (c == cls)
            return true;
    }
    return false;
}

namespace cad {

// The first registration of a name wins: a later call with the same name gets the existing record,
// and its dxfName and parent are ignored.
AcRxClass* registerClass(const ACHAR* name, const ACHAR* dxfName, AcRxClass* parent)
{
    // Records live as long as the process and own copies of their names, so that a class of a
    // module stays readable after the module is unloaded; the dictionary only points at them.
    struct Record
    {
        std::string name;
        std::string dxfName;
        std::unique_ptr<AcRxClass> cls;
    };
    // A deque, because emplace_back leaves earlier elements where they are. The classes are given
    // c_str() pointers into these records, and a short string's characters may lie inside the
    // string object itself, so moving a record could leave them dangling.
    static std::deque<Record> s_records;
    // A class's record is made on its first use, which may come on any thread: a drawing's
    // entities are built on several.
    static std::mutex s_mutex;
    const std::lock_guard lock(s_mutex);
    AcRxDictionary& dictionary = detail::rawClassDictionary();
    if (!name)
        return nullptr;
    if (AcRxObject* existing = dictionary.at(name))
        return static_cast<AcRxClass*>(existing);
    Record& record = s_records.emplace_back(Record{name, dxfName ? dxfName : "", nullptr});
    // Made only once the record is in its final place, so that the name pointers refer to the
    // stored strings and not to the temporary. An absent dxfName is passed on as null, not as an
    // empty string.
    record.cls = std::make_unique<AcRxClass>(record.name.c_str(),
                                             dxfName ? record.dxfName.c_str() : nullptr, parent);
    dictionary.atPut(name, record.cls.get());
    return record.cls.get();
}

} // namespace cad

// Nothing is left to build: each class is linked to its parent and given its lineage when it is
// constructed.
bool acrxBuildClassHierarchy()
{
    return true;
}

// --- AcRxDictionary ------------------------------------------------------------------------

struct AcRxDictionary::Impl
{
    // When set, the dictionary deletes its objects on replacement, on removal and on its own
    // destruction.
    bool owns = false;
    std::vector<std::pair<std::string, AcRxObject*>> entries; // in insertion order
    // Maps a key to its position in entries, and must be kept in step with it. std::less<> lets a
    // string_view be looked up without building a string.
    std::map<std::string, std::size_t, std::less<>> index;

    void reindex()
    {
        index.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            index.emplace(entries[i].first, i);
    }
};

struct AcRxDictionaryIterator::Impl
{
    // A copy of the dictionary's entries, so later puts and removals don't disturb the walk. Only
    // the pointers are copied; the objects are not kept alive.
    std::vector<std::pair<std::string, AcRxObject*>> entries;
    std::size_t position = 0;
};

ACRX_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)
ACRX_DEFINE_MEMBERS(AcRxDictionaryIterator, AcRxObject)

AcRxDictionary::AcRxDictionary(bool deleteObjects) : m_impl(std::make_unique<Impl>())
{
    m_impl->owns = deleteObjects;
}

AcRxDictionary::~AcRxDictionary()
{
    if (!m_impl->owns)
        return;
    for (auto& entry : m_impl->entries)
        delete entry.second;
}

AcRxObject* AcRxDictionary::at(const ACHAR* key) const
{
    if (!key)
        return nullptr;
    auto it = m_impl->index.find(std::string_view(key));
    return it == m_impl->index.end() ? nullptr : m_impl->entries[it->second].second;
}

// Replacing keeps the key's place in the insertion order. The displaced object is returned only if
// it still exists: an owning dictionary deletes it and returns null, the same result as for a new
// key.
AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* object)
{
    if (!key)
        return nullptr;
    auto it = m_impl->index.find(std::string_view(key));
    if (it == m_impl->index.end()) {
        m_impl->index.emplace(key, m_impl->entries.size());
        m_impl->entries.emplace_back(key, object);
        return nullptr;
    }
    AcRxObject* previous = m_impl->entries[it->second].second;
    m_impl->entries[it->second].second = object;
    // Putting the same object again must not delete it, since the entry still points at it.
    if (m_impl->owns && previous != object) {
        delete previous;
        return nullptr;
    }
    return previous;
}

bool AcRxDictionary::has(const ACHAR* key) const
{
    return key && m_impl->index.count(std::string_view(key)) > 0;
}

AcRxObject* AcRxDictionary::remove(const ACHAR* key)
{
    if (!key)
        return nullptr;
    auto it = m_impl->index.find(std::string_view(key));
    if (it == m_impl->index.end())
        return nullptr;
    AcRxObject* object = m_impl->entries[it->second].second;
    m_impl->entries.erase(m_impl->entries.begin() + std::ptrdiff_t(it->second));
    // Erasing shifts every later entry down by one: with A, B, C at 0, 1, 2, removing B moves C to
    // 1 while the index still says 2.
    m_impl->reindex();
    if (m_impl->owns) {
        delete object;
        return nullptr;
    }
    return object;
}

// The caller owns the returned iterator. Any type other than kDictSorted walks in insertion order;
// the sorted order compares characters by code, so "Z" comes before "a".
AcRxDictionaryIterator* AcRxDictionary::newIterator(AcRx::DictIterType type) const
{
    auto impl = std::make_unique<AcRxDictionaryIterator::Impl>();
    impl->entries = m_impl->entries;
    if (type == AcRx::kDictSorted) {
        std::stable_sort(impl->entries.begin(), impl->entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return new AcRxDictionaryIterator(std::move(impl));
}

AcRxDictionaryIterator::AcRxDictionaryIterator(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}

AcRxDictionaryIterator::~AcRxDictionaryIterator() = default;

bool AcRxDictionaryIterator::done() const
{
    return m_impl->position >= m_impl->entries.size();
}

// Returns whether an entry is current after the step: over two entries the first call gives true,
// the second false.
bool AcRxDictionaryIterator::next()
{
    if (done())
        return false;
    ++m_impl->position;
    return !done();
}

// The pointer refers to the iterator's own copy of the key and is valid only as long as the
// iterator.
const ACHAR* AcRxDictionaryIterator::key() const
{
    return done() ? nullptr : m_impl->entries[m_impl->position].first.c_str();
}

AcRxObject* AcRxDictionaryIterator::object() const
{
    return done() ? nullptr : m_impl->entries[m_impl->position].second;
}

// --- The system registry --------------------------------------------------------------------

namespace cad::detail {

// Non-owning, because registerClass's records own the classes. Being a function-local static, it
// is ready even when a class registers during static initialisation.
AcRxDictionary& rawClassDictionary()
{
    static AcRxDictionary s_dictionary(false);
    return s_dictionary;
}

// Owning: acrxRegisterService hands its new objects over to it.
AcRxDictionary& serviceDictionary()
{
    static AcRxDictionary s_dictionary(true);
    return s_dictionary;
}

AcRxDynamicLinker& dynamicLinker()
{
    static AcRxDynamicLinker s_linker;
    return s_linker;
}

std::map<const void*, AppState>& appStates()
{
    static std::map<const void*, AppState> s_states;
    return s_states;
}

} // namespace cad::detail

AcRxDictionary* acrxSysRegistry()
{
    // Its entries are the library's own function-local objects; it owns none of them.
    static AcRxDictionary* s_registry = [] {
        static AcRxDictionary registry(false);
        // Runs once, before the first caller can reach the class dictionary through the registry.
        cad::detail::registerBuiltinClasses();
        registry.atPut(ACRX_CLASS_DICTIONARY, &cad::detail::rawClassDictionary());
        registry.atPut(ACRX_SERVICE_DICTIONARY, &cad::detail::serviceDictionary());
        registry.atPut(ACRX_DYNAMIC_LINKER, &cad::detail::dynamicLinker());
        registry.atPut(ACRX_COMMAND_DOCK, &cad::detail::commandStack());
        return &registry;
    }();
    return s_registry;
}

// --- Services and the dynamic linker -----------------------------------------------------------

ACRX_DEFINE_MEMBERS(AcRxService, AcRxObject)
ACRX_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

AcRxService::~AcRxService() = default;
AcRxDynamicLinker::~AcRxDynamicLinker() = default;

// Registering a name again returns the service already there. The dictionary keeps ownership, so
// the caller must not delete the result.
AcRxObject* acrxRegisterService(const ACHAR* serviceName)
{
    if (!serviceName || !*serviceName)
        return nullptr;
    AcRxDictionary& services = cad::detail::serviceDictionary();
    if (AcRxObject* existing = services.at(serviceName))
        return existing;
    auto* service = new AcRxService;
    services.atPut(serviceName, service);
    return service;
}

bool acrxServiceIsRegistered(const ACHAR* serviceName)
{
    return serviceName && cad::detail::serviceDictionary().has(serviceName);
}

// Locks are counted: each one needs its own unlockApplication before canUnloadApplication can
// agree.
bool AcRxDynamicLinker::lockApplication(void* appId) const
{
    if (!appId)
        return false;
    ++cad::detail::appStates()[appId].dependencyLocks;
    return true;
}

bool AcRxDynamicLinker::unlockApplication(void* appId) const
{
    if (!appId)
        return false;
    auto& state = cad::detail::appStates()[appId];
    // An unlock without a matching lock is refused, which keeps the count from dropping below
    // zero.
    if (state.dependencyLocks == 0)
        return false;
    --state.dependencyLocks;
    return true;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) const
{
    if (!appId)
        return false;
    cad::detail::appStates()[appId].mdiAware = true;
    return true;
}

// Sets a flag separate from the dependency locks and leaves their count alone.
bool acrxUnlockApplication(void* appId)
{
    if (!appId)
        return false;
    cad::detail::appStates()[appId].unlocked = true;
    return true;
}

namespace cad {

AppState appState(const void* appId)
{
    auto& states = detail::appStates();
    // Uses find rather than operator[], so that asking about an unknown application doesn't create
    // an entry for it.
    auto it = states.find(appId);
    return it == states.end() ? AppState{} : it->second;
}

// Needs both the application's own consent and no remaining dependency: after two locks and one
// unlock the answer is still false.
bool canUnloadApplication(const void* appId)
{
    const AppState state = appState(appId);
    return state.unlocked && state.dependencyLocks == 0;
}

// Drops the flags and lock count together, so an application that later gets the same id starts
// from a default state.
void forgetApplication(const void* appId)
{
    detail::appStates().erase(appId);
}

} // namespace cad
