// acedSSGet: the interactive pick with its typed grammar, and the non-interactive modes.
#include "Filter.h"
#include "ObjectAccess.h"
#include "RecentAnswers.h"
#include "SelectionSets.h"
#include "aced.h"
#include "cad/AsciiText.h"
#include "cad/DatabaseQueries.h"
#include "cad/Host.h"
#include "cad/Pick.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string>
#include <unordered_map>

using cad::asciiUpper;

namespace cad {
namespace {

std::function<void(std::span<const AcDbObjectId>)>& observer()
{
    static std::function<void(std::span<const AcDbObjectId>)> s_observer;
    return s_observer;
}

bool& active()
{
    static bool s_active = false;
    return s_active;
}

double& pickBox()
{
    static double s_halfSide = 0.01;
    return s_halfSide;
}

// "x,y" or "x,y,z" (numbers in the C form, never the locale's).
std::optional<AcGePoint2d> parsePoint(std::string_view s)
{
    double v[3] = {0.0, 0.0, 0.0};
    int n = 0;
    for (std::size_t start = 0;;) {
        if (n == 3)
            return std::nullopt; // a fourth coordinate
        const std::size_t comma = s.find(',', start);
        const std::string_view part =
            trimBlanks(s.substr(start, comma == std::string_view::npos ? comma : comma - start));
        const char* end = part.data() + part.size();
        const auto result = std::from_chars(part.data(), end, v[n]);
        if (part.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(v[n]))
            return std::nullopt;
        ++n;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (n < 2)
        return std::nullopt;
    return AcGePoint2d(v[0], v[1]);
}

// Two corners "x1,y1 x2,y2".
std::optional<std::pair<AcGePoint2d, AcGePoint2d>> parseCorners(std::string_view s)
{
    s = trimBlanks(s);
    const std::size_t gap = s.find_first_of(" \t");
    if (gap == std::string_view::npos)
        return std::nullopt;
    auto a = parsePoint(s.substr(0, gap));
    auto b = parsePoint(trimBlanks(s.substr(gap)));
    if (!a || !b)
        return std::nullopt;
    return std::make_pair(*a, *b);
}

// The typed option: a keyword (its capital-letter abbreviation or more of it) or nothing.
enum class Option
{
    None,
    All,
    Window,
    Crossing,
    Last,
    Previous,
    Remove,
    Add,
    Undo
};

Option parseOption(std::string_view word)
{
    struct Keyword
    {
        std::string_view name;
        std::size_t shortest;
        Option option;
    };
    static const Keyword keywords[] = {
        {"ALL", 3, Option::All},           {"WINDOW", 1, Option::Window},
        {"CROSSING", 1, Option::Crossing}, {"LAST", 1, Option::Last},
        {"PREVIOUS", 1, Option::Previous}, {"REMOVE", 1, Option::Remove},
        {"ADD", 1, Option::Add},           {"UNDO", 1, Option::Undo},
    };
    std::string w = asciiUpper(word);
    if (!w.empty() && w.front() == '_')
        w.erase(0, 1);
    for (const Keyword& k : keywords) {
        if (w.size() >= k.shortest && w.size() <= k.name.size() &&
            k.name.compare(0, w.size(), w) == 0)
            return k.option;
    }
    return Option::None;
}

// One pick: the set being built, its undo steps, and the messages of each step.
class Session
{
public:
    Session(const AcDbDatabase& db, const detail::CompiledFilter& filter)
        : m_db(db), m_filter(filter), m_member(cad::objectCount(db), false)
    {
    }

    std::vector<AcDbObjectId>& ids() { return m_ids; }

    // The set as runs of ids, once the pick is over: a pick of one step (ALL, a window) has them
    // in its step already, in the set's order.
    detail::IdRuns takeRuns()
    {
        if (m_stepsTaken == 1 && m_steps.size() == 1 && !m_steps.front().removed)
            return std::move(m_steps.front().changed);
        detail::IdRuns runs;
        runs.assign(m_ids);
        return runs;
    }

    // Adds (or, removing, takes out) the candidates that pass the filter; prints the counts.
    void apply(const std::vector<AcDbObjectId>& candidates, bool removing, bool quiet = false)
    {
        applyEach(
            [&](auto&& consider) {
                for (const AcDbObjectId& id : candidates) {
                    const auto* entity = AcDbEntity::cast(cad::object(m_db, id));
                    if (entity && !entity->isErased())
                        consider(*entity);
                }
            },
            removing, quiet);
    }

    // As above for the candidates that forEachCandidate(consider) hands to consider one by one:
    // the whole drawing is considered without a list of its ids in between.
    // A set never holds more ids than the drawing has objects: with room for all of them, the
    // ids of a pick of millions are added without the set being moved as it grows. Pages of the
    // room that no id reaches are never touched.
    template <typename ForEach>
    void applyEach(ForEach&& forEachCandidate, bool removing, bool quiet)
    {
        if (!removing)
            m_ids.reserve(m_member.size());
        Step step{removing, {}};
        std::size_t found = 0, filtered = 0, duplicates = 0;
        forEachCandidate([&](const AcDbEntity& entity) {
            if (!m_filter.matches(entity)) {
                ++filtered;
                return;
            }
            ++found;
            const AcDbObjectId id = entity.objectId();
            if (m_member[id.index()] != removing) { // already in (adding) or already out (removing)
                if (!removing)
                    ++duplicates;
                return;
            }
            m_member[id.index()] = !removing;
            step.changed.append(id);
            if (!removing)
                m_ids.push_back(id);
        });
        const std::size_t changed = step.changed.size();
        if (removing)
            compact();
        m_steps.push_back(std::move(step));
        ++m_stepsTaken;
        if (!quiet)
            report(found, filtered, duplicates, removing ? changed : 0, removing);
        notify();
    }

    void undo()
    {
        if (m_steps.empty()) {
            print("Nothing to undo");
            return;
        }
        const Step step = std::move(m_steps.back());
        m_steps.pop_back();
        const std::vector<AcDbObjectId> changed = step.changed.ids(cad::serial(m_db));
        for (const AcDbObjectId& id : changed)
            m_member[id.index()] = step.removed;
        if (step.removed)
            m_ids.insert(m_ids.end(), changed.begin(), changed.end());
        else
            compact();
        print(std::to_string(m_ids.size()) + " total");
        notify();
    }

    void notify() const
    {
        if (observer())
            observer()(m_ids);
    }

private:
    // The ids a step added or removed, kept as runs: a step of ALL is a few runs, not a copy of
    // the set.
    struct Step
    {
        bool removed;
        detail::IdRuns changed;
    };

    void compact()
    {
        std::erase_if(m_ids, [this](const AcDbObjectId& id) { return !m_member[id.index()]; });
    }

    void report(std::size_t found, std::size_t filtered, std::size_t duplicates,
                std::size_t removed, bool removing)
    {
        std::string line = std::to_string(found) + " found";
        if (duplicates > 0)
            line += " (" + std::to_string(duplicates) + " duplicate)";
        if (removing)
            line += ", " + std::to_string(removed) + " removed";
        if (m_ids.size() != found || removing)
            line += ", " + std::to_string(m_ids.size()) + " total";
        if (filtered > 0)
            line += "\n" + std::to_string(filtered) + (filtered == 1 ? " was" : " were") +
                    " filtered out";
        print(line);
    }

    const AcDbDatabase& m_db;
    const detail::CompiledFilter& m_filter;
    std::vector<AcDbObjectId> m_ids;
    std::vector<bool> m_member; // by object slot
    std::vector<Step> m_steps;
    std::size_t m_stepsTaken = 0; // undone ones too
};

// Whether a layer is frozen, by its slot, each looked up once: layers are few, entities many.
class FrozenLayers
{
public:
    bool contains(const AcDbEntity& entity)
    {
        const Adesk::UInt32 slot = detail::ObjectAccess::layerSlot(entity);
        if (const bool* frozen = m_recent.find(slot))
            return *frozen;
        const auto [it, inserted] = m_frozen.try_emplace(slot);
        if (inserted) {
            const AcDbLayerTableRecord* layer = detail::layerOf(entity);
            it->second = layer && layer->isFrozen();
        }
        m_recent.remember(slot, it->second);
        return it->second;
    }

private:
    std::unordered_map<Adesk::UInt32, bool> m_frozen;
    detail::RecentAnswers<Adesk::UInt32, bool> m_recent;
};

// Hands every entity of model space on a thawed layer (the user's ALL) to consider; with paper
// space too for "X".
auto allEntities(const AcDbDatabase& db, bool everything)
{
    return [&db, everything](auto&& consider) {
        FrozenLayers frozen;
        for (const std::unique_ptr<AcDbObject>& object : cad::objects(db)) {
            const auto* entity = AcDbEntity::cast(object.get());
            if (!entity || entity->isErased())
                continue;
            if (everything ? entity->space() == Space::Block : entity->space() != Space::Model)
                continue;
            if (!everything && frozen.contains(*entity))
                continue;
            consider(*entity);
        }
    };
}

std::vector<AcDbObjectId> lastEntity(const AcDbDatabase& db)
{
    for (std::size_t i = cad::objectCount(db); i-- > 0;) {
        const auto* entity = AcDbEntity::cast(cad::objectAt(db, i));
        if (entity && !entity->isErased() && entity->space() == Space::Model &&
            isOnVisibleLayer(*entity))
            return {entity->objectId()};
    }
    return {};
}

std::vector<AcDbObjectId> previousEntities(const AcDbDatabase& db)
{
    return detail::previousSelection().ids(cad::serial(db));
}

// A pick takes the nearest entity under the pick box that passes the filter, so that a point
// lying on a line is picked through the line; with none passing the nearest counts as filtered.
std::vector<AcDbObjectId> pointPick(const AcDbDatabase& db, const AcGePoint2d& p,
                                    const detail::CompiledFilter& filter)
{
    const std::vector<AcDbObjectId> under = entitiesAtPoint(db, p, pickBox());
    for (const AcDbObjectId& id : under) {
        const auto* entity = AcDbEntity::cast(cad::object(db, id));
        if (entity && filter.matches(*entity))
            return {id};
    }
    return under.empty() ? std::vector<AcDbObjectId>{} : std::vector<AcDbObjectId>{under.front()};
}

enum class Outcome
{
    Done,
    Cancelled
};

const char* const kInvalid =
    "*Invalid selection*\nExpects a point or Window/Last/Crossing/ALL/Add/Remove/Previous/Undo";

// The prompt loop: reads lines until an empty one (done) or *Cancel* / end of input.
Outcome runPrompt(Session& session, const AcDbDatabase& db, const detail::CompiledFilter& filter,
                  const std::string& selectPrompt, const std::string& removePrompt)
{
    bool removing = false;
    for (;;) {
        const std::optional<std::string> line = readLine(removing ? removePrompt : selectPrompt);
        if (!line)
            return Outcome::Cancelled;
        const std::string_view input = trimBlanks(*line);
        if (input.empty())
            return Outcome::Done;
        if (asciiUpper(input) == "*CANCEL*")
            return Outcome::Cancelled;
        const std::size_t gap = input.find_first_of(" \t");
        const std::string_view word = input.substr(0, gap);
        const std::string_view rest =
            gap == std::string_view::npos ? std::string_view() : input.substr(gap);
        const Option option = parseOption(word);
        switch (option) {
        case Option::All:
            session.applyEach(allEntities(db, false), removing, false);
            continue;
        case Option::Last:
            session.apply(lastEntity(db), removing);
            continue;
        case Option::Previous:
            session.apply(previousEntities(db), removing);
            continue;
        case Option::Remove:
            removing = true;
            continue;
        case Option::Add:
            removing = false;
            continue;
        case Option::Undo:
            session.undo();
            continue;
        case Option::Window:
        case Option::Crossing: {
            const auto corners = parseCorners(rest);
            if (!corners) {
                print("Expects two corners: " + std::string(word) + " x1,y1 x2,y2");
                continue;
            }
            const BoxMode mode = option == Option::Window ? BoxMode::Window : BoxMode::Crossing;
            session.apply(entitiesInBox(db, corners->first, corners->second, mode), removing);
            continue;
        }
        case Option::None:
            break;
        }
        if (const auto point = parsePoint(input)) {
            session.apply(pointPick(db, *point, filter), removing);
            continue;
        }
        print(kInvalid);
    }
}

std::string promptOrDefault(const ACHAR* text, const char* fallback)
{
    return text && *text ? std::string(text) : std::string(fallback);
}

} // namespace

bool selectionActive()
{
    return active();
}

void setPickBoxSize(double halfSide)
{
    if (std::isfinite(halfSide) && halfSide >= 0.0)
        pickBox() = halfSide;
}

double pickBoxSize()
{
    return pickBox();
}

void setSelectionObserver(std::function<void(std::span<const AcDbObjectId>)> callback)
{
    observer() = std::move(callback);
}

} // namespace cad

int acedSSGet(const ACHAR* str, const void* pt1, const void* pt2, const struct resbuf* filter,
              ads_name ss)
{
    using namespace cad;
    if (!ss)
        return RTREJ;
    ss[0] = ss[1] = 0;
    std::string mode = asciiUpper(str ? str : "");
    if (!mode.empty() && mode.front() == '_')
        mode.erase(0, 1);

    detail::CompiledFilter compiled;
    std::string error;
    if (!compiled.compile(filter, error)) {
        print("\n" + error + "\n");
        return RTREJ;
    }
    const AcDbDatabase* db = workingDatabase();
    if (!db)
        return RTERROR;
    if (!detail::hasFreeSelectionSet()) {
        print("\n*Too many selection sets*: free the sets no longer used\n");
        return RTERROR;
    }

    Session session(*db, compiled);
    const auto* p1 = static_cast<const double*>(pt1);
    const auto* p2 = static_cast<const double*>(pt2);
    if (mode == "X" || mode == "A") {
        session.applyEach(allEntities(*db, mode == "X"), false, true);
    } else if (mode == "L") {
        session.apply(lastEntity(*db), false, true);
    } else if (mode == "P") {
        session.apply(previousEntities(*db), false, true);
    } else if ((mode == "W" || mode == "C") && p1 && p2) {
        const BoxMode box = mode == "W" ? BoxMode::Window : BoxMode::Crossing;
        session.apply(entitiesInBox(*db, {p1[0], p1[1]}, {p2[0], p2[1]}, box), false, true);
    } else if (mode.empty() && p1) {
        session.apply(pointPick(*db, {p1[0], p1[1]}, compiled), false, true);
    } else if (mode.empty() || mode == ":$") {
        const auto* prompts = mode == ":$" ? static_cast<const ACHAR* const*>(pt1) : nullptr;
        const std::string selectPrompt =
            promptOrDefault(prompts ? prompts[0] : nullptr, "\nSelect objects: ");
        const std::string removePrompt =
            promptOrDefault(prompts ? prompts[1] : nullptr, "\nRemove objects: ");
        active() = true;
        const Outcome outcome = runPrompt(session, *db, compiled, selectPrompt, removePrompt);
        active() = false;
        if (observer())
            observer()({});
        if (outcome == Outcome::Cancelled)
            return RTCAN;
    } else {
        print("\nacedSSGet: unknown selection mode \"" + std::string(str) + "\"\n");
        return RTREJ;
    }

    if (session.ids().empty())
        return RTERROR;
    detail::previousSelection() = session.takeRuns();
    if (!detail::openSelectionSet(detail::previousSelection(), ss))
        return RTERROR;
    return RTNORM;
}
