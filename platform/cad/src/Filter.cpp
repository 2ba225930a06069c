// Selection filters as the host evaluates them: implied AND at the top, -4 relational operators
// for the next item, and the grouping operators <AND AND> <OR OR> <XOR XOR> <NOT NOT>.
#include "Filter.h"

#include "ObjectAccess.h"
#include "RecentAnswers.h"
#include "WcMatch.h"
#include "adscodes.h"
#include "cad/AsciiText.h"
#include "cad/DatabaseQueries.h"
#include "dbcurves.h"
#include "dbents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace cad::detail {
namespace {

// Compiles a resbuf chain into a tree of Nodes and tests entities against it. Parser keeps the
// open groups on a stack and turns value items into Test nodes; evaluate then walks the tree, with
// valueOf fetching the entity's value and testValue comparing it. Tests of codes 0 and 8 remember
// their answers by class or layer, and a filter that needs nothing else is decided through Impl
// once per class and layer. Before a successful compile, a filter matches everything.
enum class Op
{
    Any,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    BitAnd,
    BitEq
};
enum class ValueKind
{
    String,
    Real,
    Integer,
    Point,
    // Such a test passes for whatever entity it meets, so the item does not narrow the selection.
    Ignored,
    Never
};

ValueKind kindOf(int code)
{
    // This test must come first: code 5 also lies in the string range 0 to 9 below.
    if (code == -1 || code == 5 || code == 105 || code >= 1000 || code == 100 || code == 102)
        return ValueKind::Ignored;
    if (code == -3)
        return ValueKind::Never; // no entity here carries extended data
    if ((code >= 0 && code <= 9) || (code >= 300 && code <= 309) || (code >= 410 && code <= 419))
        return ValueKind::String;
    if ((code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210)
        return ValueKind::Point;
    if ((code >= 19 && code <= 59) || (code >= 140 && code <= 149) || (code >= 211 && code <= 239))
        return ValueKind::Real;
    if ((code >= 60 && code <= 99) || (code >= 170 && code <= 179) ||
        (code >= 270 && code <= 289) || (code >= 370 && code <= 389) ||
        (code >= 400 && code <= 409))
        return ValueKind::Integer;
    // Codes outside the ranges are ignored, not rejected, so a filter holding them still compiles.
    return ValueKind::Ignored;
}

bool ignoresCase(int code)
{
    // Text contents, code 1, are missing from this list and so compare with case.
    return code == 0 || code == 2 || code == 6 || code == 7 || code == 8;
}

std::optional<Op> parseOp(std::string_view s)
{
    static const std::pair<std::string_view, Op> ops[] = {
        {"*", Op::Any}, {"=", Op::Eq},     {"!=", Op::Ne},    {"/=", Op::Ne},
        {"<>", Op::Ne}, {"<", Op::Lt},     {"<=", Op::Le},    {">", Op::Gt},
        {">=", Op::Ge}, {"&", Op::BitAnd}, {"&=", Op::BitEq},
    };
    for (auto [text, op] : ops) {
        if (s == text)
            return op;
    }
    return std::nullopt;
}

using Value = std::variant<std::monostate, std::string_view, double, long, AcGePoint3d>;

// The view points into the layer record, so it must not outlive that record. An entity without a
// layer yields an empty name, not a missing value.
std::string_view layerName(const AcDbEntity& e)
{
    const AcDbLayerTableRecord* layer = layerOf(e);
    return layer ? layer->cadName() : std::string_view();
}

// The entity's value for a group code, as its DXF record would carry it; monostate when it has
// none.
Value valueOf(const AcDbEntity& e, int code)
{
    // The cast also succeeds for attributes and attribute definitions, which therefore answer the
    // text codes too. Code 0 goes by isA, so their type names stay distinct.
    const auto* text = AcDbText::cast(&e);
    switch (code) {
    case 0:
        return std::string_view(e.isA()->dxfName() ? e.isA()->dxfName() : "");
    case 8:
        return layerName(e);
    case 6:
        // A fixed answer, as for code 7 below: a filter on another linetype name finds nothing
        // here.
        return std::string_view("BYLAYER");
    case 62:
        return long(e.colorIndex());
    case 67:
        return long(e.space() == cad::Space::Paper ? 1 : 0);
    default:
        break;
    }
    if (text) {
        switch (code) {
        case 1:
            return text->cadText();
        case 7:
            return std::string_view("STANDARD");
        case 10:
            return text->position();
        case 11:
            return text->alignmentPoint();
        case 40:
            return text->height();
        case 50:
            // The angle is stored in radians but group 50 is in degrees, so pi / 2 is compared as
            // 90.
            return text->rotation() * 180.0 / std::numbers::pi;
        case 72:
            return long(text->horizontalMode());
        case 73:
            return long(text->verticalMode());
        }
        return {};
    }
    if (const auto* point = AcDbPoint::cast(&e))
        return code == 10 ? Value(point->position()) : Value();
    if (const auto* line = AcDbLine::cast(&e)) {
        if (code == 10)
            return line->startPoint();
        return code == 11 ? Value(line->endPoint()) : Value();
    }
    if (const auto* circle = AcDbCircle::cast(&e)) {
        if (code == 10)
            return circle->center();
        return code == 40 ? Value(circle->radius()) : Value();
    }
    if (const auto* arc = AcDbArc::cast(&e)) {
        if (code == 10)
            return arc->center();
        return code == 40 ? Value(arc->radius()) : Value();
    }
    if (const auto* mtext = AcDbMText::cast(&e)) {
        switch (code) {
        case 1:
            return std::string_view(mtext->contentsConst());
        case 10:
            return mtext->location();
        case 40:
            return mtext->textHeight();
        }
        return {};
    }
    if (const auto* insert = AcDbBlockReference::cast(&e)) {
        if (code == 10)
            return insert->position();
        if (code == 2) {
            const AcDbDatabase* db = insert->blockTableRecord().database();
            const auto* block =
                db ? AcDbBlockTableRecord::cast(cad::object(*db, insert->blockTableRecord()))
                   : nullptr;
            return block ? Value(block->cadName()) : Value();
        }
    }
    // Having no value is not the same as having a different one: string, real, integer and point
    // tests then fail, even with != or *.
    return {};
}

template <typename T> bool compare(Op op, T a, T b)
{
    switch (op) {
    case Op::Any:
        return true;
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::Lt:
        return a < b;
    case Op::Le:
        return a <= b;
    case Op::Gt:
        return a > b;
    case Op::Ge:
        return a >= b;
    case Op::BitAnd:
    // The bit operators make sense for integers alone, and testValue handles them before it calls
    // compare.
    case Op::BitEq:
        return false;
    }
    return false;
}

// A group node uses its children; a Test node uses the fields from code on and has no children.
// The cache is filled during evaluation even through a const Node, so one filter must not be
// evaluated by two threads at once.
struct Node
{
    enum Kind
    {
        And,
        Or,
        Xor,
        Not,
        Test,
        Constant
    } kind = And;
    std::vector<Node> children;
    // Test
    int code = 0;
    ValueKind valueKind = ValueKind::Ignored;
    // Points take one operator per axis; the other kinds look at the first alone.
    Op ops[3] = {Op::Eq, Op::Eq, Op::Eq};
    std::string pattern;
    // Set when the pattern has no wildcards, which lets testString compare directly and skip
    // wcMatch.
    bool literal = false;
    double real = 0.0;
    long integer = 0;
    AcGePoint3d point;
    bool constant = true;
    // Group 0 and 8 results by class and by layer, filled as entities are met.
    mutable std::unordered_map<const void*, bool> cache;
};

bool testString(const Node& n, std::string_view value)
{
    if (n.ops[0] == Op::Any)
        return true;
    bool match;
    // makeTest has already put the pattern in upper case for these codes, so just the entity's
    // value is converted here.
    if (n.literal)
        match = ignoresCase(n.code) ? asciiUpper(value) == n.pattern : value == n.pattern;
    else
        match = wcMatch(value, n.pattern, ignoresCase(n.code));
    return n.ops[0] == Op::Ne ? !match : match;
}

bool testValue(const Node& n, const AcDbEntity& e)
{
    const Value value = valueOf(e, n.code);
    switch (n.valueKind) {
    case ValueKind::Ignored:
        return true;
    case ValueKind::Never:
        return false;
    case ValueKind::String: {
        const auto* s = std::get_if<std::string_view>(&value);
        return s && testString(n, *s);
    }
    case ValueKind::Real: {
        const double* d = std::get_if<double>(&value);
        return d && compare(n.ops[0], *d, n.real);
    }
    case ValueKind::Integer: {
        const long* i = std::get_if<long>(&value);
        if (!i)
            return false;
        // For a filter value of 6, an entity value of 2 passes & because one bit is shared, but
        // fails &= because both bits are required.
        if (n.ops[0] == Op::BitAnd)
            return (*i & n.integer) != 0;
        if (n.ops[0] == Op::BitEq)
            return (*i & n.integer) == n.integer;
        return compare(n.ops[0], *i, n.integer);
    }
    case ValueKind::Point: {
        const auto* p = std::get_if<AcGePoint3d>(&value);
        if (!p)
            return false;
        // Plain equality goes to isEqualTo for the point as a whole. Mixed operators such as
        // ">,>,*" compare axis by axis, and the * leaves z open.
        if (n.ops[0] == Op::Eq && n.ops[1] == Op::Eq && n.ops[2] == Op::Eq)
            return p->isEqualTo(n.point);
        for (unsigned k = 0; k < 3; ++k) {
            if (!compare(n.ops[k], (*p)[k], n.point[k]))
                return false;
        }
        return true;
    }
    }
    return false;
}

bool evaluate(const Node& n, const AcDbEntity& e)
{
    switch (n.kind) {
    case Node::Constant:
        return n.constant;
    case Node::Test: {
        if (n.code != 0 && n.code != 8)
            return testValue(n, e);
        // Types and layers repeat across millions of entities: decide each once.
        const void* key =
            n.code == 0 ? static_cast<const void*>(e.isA()) : static_cast<const void*>(layerOf(e));
        // The false is a placeholder, overwritten at once for a new key, so one lookup serves both
        // finding and adding. Entities without a layer share the null key, which is right because
        // they share the empty name.
        auto [it, inserted] = n.cache.try_emplace(key, false);
        if (inserted)
            it->second = testValue(n, e);
        return it->second;
    }
    case Node::And:
        // An And without children is true, which is how an empty filter would accept an entity.
        return std::all_of(n.children.begin(), n.children.end(),
                           [&](const Node& c) { return evaluate(c, e); });
    case Node::Or:
        return std::any_of(n.children.begin(), n.children.end(),
                           [&](const Node& c) { return evaluate(c, e); });
    case Node::Xor:
        // Both children exist because closeGroup refuses an XOR without exactly two operands; it
        // likewise ensures the one child of Not.
        return evaluate(n.children[0], e) != evaluate(n.children[1], e);
    case Node::Not:
        return !evaluate(n.children[0], e);
    }
    return false;
}

// True when the node's answer for an entity follows from its class and its layer alone.
bool readsOnlyClassAndLayer(const Node& n)
{
    // Ignored and never-matching tests qualify as well, since their answer is the same for
    // whatever entity comes.
    if (n.kind == Node::Test)
        return n.code == 0 || n.code == 8 || n.valueKind == ValueKind::Ignored ||
               n.valueKind == ValueKind::Never;
    return std::all_of(n.children.begin(), n.children.end(), readsOnlyClassAndLayer);
}

// A class on a layer (by the layer's slot in the picking drawing's object table).
struct ClassOnLayer
{
    const AcRxClass* cls;
    Adesk::UInt32 layerSlot;
    bool operator==(const ClassOnLayer&) const = default;
};

struct ClassOnLayerHash
{
    std::size_t operator()(const ClassOnLayer& key) const
    {
        // Layer slots are small neighbouring numbers; the multiplication spreads them over the
        // word before they are mixed with the class hash.
        return std::hash<const void*>()(key.cls) ^
               (std::size_t(key.layerSlot) * 0x9E3779B97F4A7C15ull);
    }
};

} // namespace

struct CompiledFilter::Impl
{
    Node root;
    bool empty = true;
    // A filter of types and layers only (the common one) is decided once per class and layer,
    // not once per entity; a pick's entities all come from one drawing.
    bool byClassAndLayer = false;
    // The key holds a slot number, which means something in one drawing alone, so the answers must
    // not be carried over to another. compile clears them.
    std::unordered_map<ClassOnLayer, bool, ClassOnLayerHash> decided;
    // A survey's entities take turns among a few classes and layers.
    RecentAnswers<ClassOnLayer, bool> recent;

    bool decide(const AcDbEntity& entity)
    {
        const ClassOnLayer key{entity.isA(), ObjectAccess::layerSlot(entity)};
        // The recent answers are tried first, then the map, and the tree is walked just for a pair
        // not met before.
        if (const bool* answer = recent.find(key))
            return *answer;
        auto [it, inserted] = decided.try_emplace(key, false);
        if (inserted)
            it->second = evaluate(root, entity);
        recent.remember(key, it->second);
        return it->second;
    }
};

CompiledFilter::CompiledFilter() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here and not in the header, because destroying Impl needs its full definition.
CompiledFilter::~CompiledFilter() = default;
CompiledFilter::CompiledFilter(CompiledFilter&&) noexcept = default;
CompiledFilter& CompiledFilter::operator=(CompiledFilter&&) noexcept = default;

namespace {

// State for one parse: it stops at the first problem, leaving the message in the caller's string.
struct Parser
{
    std::string& error;
    int item = 0;

    // Returns false in both branches so that callers can write "return fail(...)". A null rb
    // stands for a fault of the filter as a whole, such as a group left open.
    bool fail(const resbuf* rb, const std::string& why)
    {
        if (!rb) {
            error = "selection filter: " + why;
            return false;
        }
        std::string value;
        // resval is a union, so rstring may be read for string items and operators alone. An
        // unknown operator in third place reads: selection filter item 3 (-4 "<XR"): unknown
        // operator.
        if (rb && (rb->restype == -4 || kindOf(rb->restype) == ValueKind::String))
            value = rb->resval.rstring ? " \"" + std::string(rb->resval.rstring) + "\"" : " null";
        error = "selection filter item " + std::to_string(item) + " (" +
                std::to_string(rb->restype) + value + "): " + why;
        return false;
    }

    bool setOps(Node& n, std::string_view text, const resbuf* rb)
    {
        std::vector<std::string_view> parts;
        for (std::size_t start = 0;;) {
            const std::size_t comma = text.find(',', start);
            // ">,>,*" splits into three parts, one per axis, while a single operator is copied to
            // the three axes. An empty text gives one empty part, which parseOp then refuses.
            parts.push_back(
                text.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (parts.size() != 1 && parts.size() != 3)
            return fail(rb, "unknown operator");
        for (std::size_t k = 0; k < 3; ++k) {
            auto op = parseOp(parts[parts.size() == 1 ? 0 : k]);
            if (!op)
                return fail(rb, "unknown operator");
            n.ops[k] = *op;
        }
        return true;
    }

    bool makeTest(const resbuf* rb, Node& n)
    {
        n.kind = Node::Test;
        n.code = rb->restype;
        n.valueKind = kindOf(rb->restype);
        // The operators must already be in the node, since what is allowed depends on them; parse
        // calls setOps first.
        const bool bitwise = n.ops[0] == Op::BitAnd || n.ops[0] == Op::BitEq;
        switch (n.valueKind) {
        case ValueKind::String:
            if (!rb->resval.rstring)
                return fail(rb, "string value missing");
            if (n.ops[0] != Op::Any && n.ops[0] != Op::Eq && n.ops[0] != Op::Ne)
                return fail(rb, "only =, != and * compare strings");
            // The pattern is prepared once here, so that testing an entity does not have to
            // convert it again.
            n.literal = isLiteralPattern(rb->resval.rstring);
            n.pattern = n.literal && ignoresCase(n.code) ? asciiUpper(rb->resval.rstring)
                                                         : rb->resval.rstring;
            return true;
        case ValueKind::Real:
            if (bitwise)
                return fail(rb, "& and &= need an integer group");
            n.real = rb->resval.rreal;
            return true;
        case ValueKind::Integer:
            n.integer = rb->resval.rint;
            return true;
        case ValueKind::Point:
            if (bitwise)
                return fail(rb, "& and &= need an integer group");
            n.point.set(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
            return true;
        case ValueKind::Ignored:
        case ValueKind::Never:
            return true;
        }
        return true;
    }

    bool closeGroup(std::vector<Node>& stack, Node::Kind kind, const resbuf* rb)
    {
        // The bottom of the stack is the implied AND, which no item may close. The kinds must
        // agree as well, so "<OR" followed by "AND>" is an error.
        if (stack.size() < 2 || stack.back().kind != kind)
            return fail(rb, "closes a group that is not open");
        Node group = std::move(stack.back());
        stack.pop_back();
        const std::size_t n = group.children.size();
        if ((kind == Node::Xor && n != 2) || (kind == Node::Not && n != 1) || n == 0)
            return fail(rb, kind == Node::Xor ? "XOR needs exactly two operands"
                                              : (kind == Node::Not ? "NOT needs exactly one operand"
                                                                   : "group without operands"));
        // After the pop the enclosing group is on top, so the finished group becomes its next
        // operand.
        stack.back().children.push_back(std::move(group));
        return true;
    }

    bool parse(const resbuf* chain, Node& root)
    {
        static const std::pair<std::string_view, Node::Kind> opens[] = {
            {"<AND", Node::And}, {"<OR", Node::Or}, {"<XOR", Node::Xor}, {"<NOT", Node::Not}};
        static const std::pair<std::string_view, Node::Kind> closes[] = {
            {"AND>", Node::And}, {"OR>", Node::Or}, {"XOR>", Node::Xor}, {"NOT>", Node::Not}};
        // The one starting node has the default kind And, which joins the items at the top level.
        std::vector<Node> stack(1);
        std::optional<std::string> pendingOp;
        const resbuf* pendingRb = nullptr;
        for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
            ++item;
            if (rb->restype != -4) {
                Node test;
                if (pendingOp && !setOps(test, *pendingOp, pendingRb))
                    return false;
                // An operator holds for a single item; the next one is back to plain equality.
                pendingOp.reset();
                if (!makeTest(rb, test))
                    return false;
                stack.back().children.push_back(std::move(test));
                continue;
            }
            if (!rb->resval.rstring)
                return fail(rb, "operator missing");
            // Any -4 item after an operator is refused, group brackets included, so an operator
            // cannot apply to a group.
            if (pendingOp)
                return fail(rb, "an operator must be followed by a value");
            // Upper case makes the group words independent of case: "<and" opens a group too.
            const std::string op = asciiUpper(rb->resval.rstring);
            auto open = std::find_if(std::begin(opens), std::end(opens),
                                     [&](auto& o) { return o.first == op; });
            auto close = std::find_if(std::begin(closes), std::end(closes),
                                      [&](auto& c) { return c.first == op; });
            if (open != std::end(opens)) {
                stack.emplace_back().kind = open->second;
            } else if (close != std::end(closes)) {
                if (!closeGroup(stack, close->second, rb))
                    return false;
            } else {
                // The operator is tried on a throwaway node so that a bad one is reported at its
                // own item and not at the value after it. Misspelt group words end up here as
                // well.
                Node probe;
                if (!setOps(probe, rb->resval.rstring, rb))
                    return false;
                pendingOp = rb->resval.rstring;
                pendingRb = rb;
            }
        }
        if (pendingOp)
            return fail(pendingRb, "an operator must be followed by a value");
        if (stack.size() != 1)
            return fail(nullptr, "a group is not closed");
        root = std::move(stack.front());
        return true;
    }
};

} // namespace

bool CompiledFilter::compile(const struct resbuf* filter, std::string& error)
{
    error.clear();
    // Parsing fills a local tree, so a filter that fails to compile leaves the previous one in
    // force.
    Node root;
    Parser parser{error};
    if (!parser.parse(filter, root))
        return false;
    // A null chain or one without items gives a root with no children, and such a filter matches
    // everything.
    m_impl->empty = root.children.empty();
    m_impl->byClassAndLayer = readsOnlyClassAndLayer(root);
    // The remembered answers belong to the old tree and must go before the new one is used.
    m_impl->decided.clear();
    m_impl->recent.clear();
    m_impl->root = std::move(root);
    return true;
}

bool CompiledFilter::matches(const AcDbEntity& entity) const
{
    if (m_impl->empty)
        return true;
    // Although const, this fills the caches behind m_impl, in both branches.
    return m_impl->byClassAndLayer ? m_impl->decide(entity) : evaluate(m_impl->root, entity);
}

bool CompiledFilter::isEmpty() const
{
    return m_impl->empty;
}

} // namespace cad::detail
