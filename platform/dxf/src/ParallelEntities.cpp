// Reading the ENTITIES section on several threads, with the outcome of one.
#include "ParallelEntities.h"

#include "StructureReader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace dxf::detail {
namespace {

// The sink of a thread's reader: it only tells which groups a record keeps.
class FilterSink final : public StructureSink
{
public:
    explicit FilterSink(EntityStretch& stretch) : m_stretch(stretch) {}
    bool keepsGroupsOf(std::string_view type) override { return m_stretch.keepsGroupsOf(type); }
    const CodeSelection* firstGroupsOf(std::string_view type) override
    {
        return m_stretch.firstGroupsOf(type);
    }

private:
    EntityStretch& m_stretch;
};

// The last line feed in [begin, end), or null.
const char* lastNewline(const char* begin, const char* end)
{
    while (end != begin) {
        if (*--end == '\n')
            return end;
    }
    return nullptr;
}

// A code line of group 0 in the plain form, which the tokenizer takes without a warning.
bool isBareZero(const char* line, const char* end)
{
    while (line != end && *line == ' ')
        ++line;
    if (line == end || *line++ != '0')
        return false;
    return line == end || (*line == '\r' && line + 1 == end);
}

// Whether a line could be read as a group code: digits, blanks and tabs only.
bool mayBeCode(const char* line, const char* end)
{
    if (line != end && end[-1] == '\r')
        --end;
    bool digits = false;
    for (; line != end; ++line) {
        if (*line >= '0' && *line <= '9')
            digits = true;
        else if (*line != ' ' && *line != '\t')
            return false;
    }
    return digits;
}

// Whether a code line is that of a comment (999).
bool isComment(const char* line, const char* end)
{
    if (!mayBeCode(line, end))
        return false;
    int code = 0;
    for (; line != end && code <= 999; ++line) {
        if (*line >= '0' && *line <= '9')
            code = code * 10 + (*line - '0');
    }
    return code == 999;
}

// Just past the start of the first code line that is not a comment's, or size. A section may
// open with comments, and the chunk that begins it needs a record before its cut: the thread's
// reader takes comments along with the record after them, past the cut.
std::size_t pastOpeningComments(const char* bytes, std::size_t size)
{
    const char* end = bytes + size;
    for (const char* line = bytes;;) {
        const char* codeEnd = std::find(line, end, '\n');
        if (codeEnd == end)
            return size;
        if (!isComment(line, codeEnd))
            return static_cast<std::size_t>(line + 1 - bytes);
        const char* valueEnd = std::find(codeEnd + 1, end, '\n');
        if (valueEnd == end)
            return size;
        line = valueEnd + 1;
    }
}

struct Cut
{
    std::size_t at;  // where the "0" line begins
    std::size_t end; // past the line after it
};

// The last place at or after from where a record surely begins: a "0" line followed by a whole
// line that cannot be a group code. Were the "0" a value, that line would be a group code, and
// reading it fails the same way in the chunks as in one pass, so no cut can hide an error.
std::optional<Cut> findCut(const char* bytes, std::size_t size, std::size_t from)
{
    const char* valueEnd = lastNewline(bytes, bytes + size);
    while (valueEnd) {
        const char* codeEnd = lastNewline(bytes, valueEnd);
        const char* before = codeEnd ? lastNewline(bytes, codeEnd) : nullptr;
        if (!before || static_cast<std::size_t>(before + 1 - bytes) < from)
            return std::nullopt;
        if (isBareZero(before + 1, codeEnd) && !mayBeCode(codeEnd + 1, valueEnd))
            return Cut{static_cast<std::size_t>(before + 1 - bytes),
                       static_cast<std::size_t>(valueEnd + 1 - bytes)};
        valueEnd = codeEnd;
    }
    return std::nullopt;
}

// How far back from a chunk's end a cut is looked for again once more bytes have come.
constexpr std::size_t kSearchedAgain = 4096;

} // namespace

struct ParallelEntities::Chunk
{
    // data[0, cut) holds the chunk's records; [cut, size) the two lines that begin the next
    // chunk, which show that a record begins at the cut. The bytes are the input's own where
    // it is all in memory, else a copy in bytes.
    const char* data = nullptr;
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::size_t cut = 0;
    bool last = false;               // ends where the input ends
    std::exception_ptr inputFailure; // reading the input failed after the chunks before

    // What a thread made of it; lines are counted from the chunk's start. The stretch, made
    // once, keeps what it built; records holds those it left.
    std::unique_ptr<EntityStretch> stretch;
    RecordBatch records;
    // The selected records it left, each after the index of its record; their values stay in
    // the chunk's bytes.
    std::vector<std::pair<std::size_t, SelectedRecord>> selectedLeft;
    std::size_t taken = 0; // records given to the stretch
    // Warnings that arose before the stretch was given the record of that index.
    std::vector<std::pair<std::size_t, Warnings>> warnings;
    std::optional<DxfError> error;
    std::exception_ptr failure;
    std::optional<AsciiTokenizer::Place> end; // where the section ended
    // The "0 SECTION" or "0 EOF" pair that ended it, read and left unread: the text as an
    // offset in the bytes, and where reading goes on after the pair.
    struct Unread
    {
        Group pair;
        std::size_t text = 0;
        AsciiTokenizer::Place after;
    };
    std::optional<Unread> unread;
    std::uint64_t lines = 0; // before the cut
    bool parsed = false;

    // Ready to be cut again, with the storage it has: fresh memory for each chunk would cost
    // page faults for every byte read.
    void clear()
    {
        data = nullptr;
        size = cut = 0;
        last = false;
        inputFailure = nullptr;
        if (stretch)
            stretch->clear();
        records.clear();
        selectedLeft.clear();
        taken = 0;
        warnings.clear();
        error.reset();
        failure = nullptr;
        end.reset();
        unread.reset();
        lines = 0;
        parsed = false;
    }
    // Room for at least capacity bytes, the first size of them kept.
    void reserve(std::size_t wanted, std::size_t kept)
    {
        if (capacity >= wanted)
            return;
        auto grown = std::make_unique_for_overwrite<char[]>(wanted);
        if (kept != 0)
            std::memcpy(grown.get(), bytes.get(), kept);
        bytes = std::move(grown);
        capacity = wanted;
    }
};

ParallelEntities::ParallelEntities(InputBuffer& input, AsciiTokenizer& tokenizer,
                                   const ReadThreads& threads)
    : m_input(input), m_tokenizer(tokenizer), m_threads(threads)
{
    for (unsigned i = 0; i < m_threads.threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

ParallelEntities::~ParallelEntities()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void ParallelEntities::work()
{
    for (;;) {
        Chunk* chunk = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_stop)
                return;
            chunk = m_waiting.front();
            m_waiting.pop_front();
        }
        parse(*chunk);
        {
            const std::lock_guard lock(m_mutex);
            chunk->parsed = true;
        }
        m_parsed.notify_all();
    }
}

void ParallelEntities::parse(Chunk& chunk) const
{
    InputBuffer input(std::string_view(chunk.data, chunk.size));
    Warnings warnings;
    AsciiTokenizer tokenizer(input, warnings, AsciiTokenizer::Stretch{});
    FilterSink sink(*chunk.stretch);
    StructureReader reader(tokenizer, sink, warnings);
    const auto keepWarnings = [&] {
        if (warnings.empty())
            return;
        chunk.warnings.emplace_back(chunk.taken, std::move(warnings));
        warnings = Warnings();
    };
    try {
        for (;;) {
            const AsciiTokenizer::Place place = tokenizer.nextPlace();
            if (!chunk.last && place.offset == chunk.cut) {
                keepWarnings();
                chunk.lines = place.line;
                return;
            }
            const StructureReader::EntityRead read = reader.nextEntity();
            keepWarnings();
            if (read == StructureReader::EntityRead::End) {
                chunk.end = tokenizer.nextPlace();
                if (tokenizer.hasUnread()) {
                    const Group& pair = tokenizer.current();
                    chunk.unread =
                        Chunk::Unread{pair, static_cast<std::size_t>(pair.text.data() - chunk.data),
                                      tokenizer.readPlace()};
                }
                return;
            }
            const bool selected = read == StructureReader::EntityRead::Selected;
            if (selected ? !chunk.stretch->takeSelected(reader.selected(), warnings)
                         : !chunk.stretch->take(reader.record(), warnings)) {
                warnings = Warnings();
                if (selected)
                    chunk.selectedLeft.emplace_back(chunk.taken, reader.selected());
                else
                    chunk.records.append(reader.record());
            }
            ++chunk.taken;
        }
    } catch (const ReadFailure& failure) {
        keepWarnings();
        chunk.error = failure.error();
    } catch (...) {
        keepWarnings();
        chunk.failure = std::current_exception();
    }
}

std::unique_ptr<ParallelEntities::Chunk> ParallelEntities::cut()
{
    std::unique_ptr<Chunk> chunk;
    if (m_spare.empty()) {
        chunk = std::make_unique<Chunk>();
    } else {
        chunk = std::move(m_spare.back());
        m_spare.pop_back();
    }
    try {
        if (m_input.inMemory())
            cutInPlace(*chunk);
        else
            cutCopy(*chunk);
    } catch (...) {
        chunk->inputFailure = std::current_exception();
        chunk->parsed = true;
        m_allCut = true;
    }
    m_opening = false;
    return chunk;
}

void ParallelEntities::cutInPlace(Chunk& chunk)
{
    const std::string_view rest = m_input.inPlace(m_pos);
    std::size_t wanted = m_threads.chunkBytes;
    std::size_t from = 1; // a chunk holds at least its first line
    for (;;) {
        const std::size_t size = std::min(wanted, rest.size());
        if (m_opening)
            from = std::max(from, pastOpeningComments(rest.data(), size));
        const std::optional<Cut> found = findCut(rest.data(), size, from);
        if (found || size == rest.size()) {
            chunk.data = rest.data();
            chunk.cut = found ? found->at : size;
            chunk.size = found ? found->end : size;
            chunk.last = !found;
            m_allCut = !found;
            m_input.takeInPlace(m_pos, chunk.cut);
            return;
        }
        from = std::max(from, size > kSearchedAgain ? size - kSearchedAgain : 1);
        wanted *= 2;
    }
}

void ParallelEntities::cutCopy(Chunk& chunk)
{
    std::size_t wanted = m_carry.size() + m_threads.chunkBytes;
    std::size_t from = 1; // a chunk holds at least its first line
    chunk.reserve(wanted, 0);
    // std::copy, as an empty carry may have no storage to copy from.
    std::copy(m_carry.begin(), m_carry.end(), chunk.bytes.get());
    std::size_t size = m_carry.size();
    for (;;) {
        char* buffer = chunk.bytes.get();
        chunk.data = buffer;
        size += m_input.take(m_pos, buffer + size, wanted - size);
        const bool inputEnded = size < wanted;
        if (m_opening)
            from = std::max(from, pastOpeningComments(buffer, size));
        if (const std::optional<Cut> found = findCut(buffer, size, from)) {
            m_carry.assign(buffer + found->at, buffer + size);
            chunk.cut = found->at;
            chunk.size = found->end;
            return;
        }
        if (inputEnded) {
            m_carry.clear();
            chunk.cut = chunk.size = size;
            chunk.last = true;
            m_allCut = true;
            return;
        }
        from = std::max(from, size > kSearchedAgain ? size - kSearchedAgain : 1);
        wanted *= 2;
        chunk.reserve(wanted, size);
    }
}

void ParallelEntities::read(StructureSink& sink, Record& record, SelectedRecord& selected,
                            Warnings& warnings)
{
    const AsciiTokenizer::Place start = m_tokenizer.nextPlace();
    m_pos = m_input.begin() + (start.offset - m_input.offsetOf(m_input.begin()));
    m_lines = start.line;
    m_carry.clear();
    m_opening = true;
    m_allCut = false;
    // However the section ends, no thread may still read a chunk when it goes.
    struct Drain
    {
        ParallelEntities& reader;
        ~Drain()
        {
            std::unique_lock lock(reader.m_mutex);
            for (Chunk* chunk : reader.m_waiting)
                chunk->parsed = true;
            reader.m_waiting.clear();
            for (const auto& chunk : reader.m_inFlight)
                reader.m_parsed.wait(lock, [&chunk] { return chunk->parsed; });
            reader.m_inFlight.clear();
        }
    } drain{*this};

    const std::size_t depth = m_threads.threads + 2;
    for (;;) {
        while (m_inFlight.size() < depth && !m_allCut) {
            m_inFlight.push_back(cut());
            Chunk& added = *m_inFlight.back();
            if (added.parsed)
                continue;
            if (!added.stretch)
                added.stretch = sink.entityStretch();
            {
                const std::lock_guard lock(m_mutex);
                m_waiting.push_back(&added);
            }
            m_work.notify_one();
        }
        Chunk& front = *m_inFlight.front();
        {
            std::unique_lock lock(m_mutex);
            m_parsed.wait(lock, [&front] { return front.parsed; });
        }
        if (front.inputFailure)
            std::rethrow_exception(front.inputFailure);
        hand(front, sink, record, selected, warnings);
        if (front.end) {
            giveBack(front);
            return;
        }
        m_lines += front.lines;
        if (m_input.inMemory())
            m_input.passed(front.data + front.cut);
        front.clear();
        m_spare.push_back(std::move(m_inFlight.front()));
        m_inFlight.pop_front();
    }
}

void ParallelEntities::hand(Chunk& chunk, StructureSink& sink, Record& record,
                            SelectedRecord& selected, Warnings& warnings) const
{
    std::size_t merged = 0;
    const auto mergeUpTo = [&](std::size_t index) {
        for (; merged < chunk.warnings.size() && chunk.warnings[merged].first <= index; ++merged)
            warnings.merge(chunk.warnings[merged].second, m_lines);
    };
    std::size_t left = 0;
    std::size_t selectedLeft = 0;
    for (std::size_t i = 0; i < chunk.stretch->turns(); ++i) {
        mergeUpTo(i);
        if (chunk.stretch->handNext(m_lines))
            continue;
        if (selectedLeft < chunk.selectedLeft.size() &&
            chunk.selectedLeft[selectedLeft].first == i) {
            selected.assign(chunk.selectedLeft[selectedLeft++].second, m_lines);
            // The sink hears of the type first, as when one thread reads the record.
            sink.firstGroupsOf(selected.type());
            sink.selectedEntity(selected);
            continue;
        }
        chunk.records.load(left++, record, m_lines);
        sink.entity(record);
    }
    mergeUpTo(chunk.taken);
    if (const std::optional<DxfError>& error = chunk.error) {
        throw ReadFailure(error->kind,
                          error->kind == PositionKind::Line ? error->position + m_lines
                                                            : error->position,
                          error->cause);
    }
    if (chunk.failure)
        std::rethrow_exception(chunk.failure);
}

void ParallelEntities::giveBack(const Chunk& ended)
{
    std::string rest(ended.data + ended.end->offset, ended.data + ended.cut);
    for (std::size_t i = 1; i < m_inFlight.size(); ++i) {
        const Chunk& later = *m_inFlight[i];
        if (later.inputFailure)
            std::rethrow_exception(later.inputFailure);
        rest.append(later.data, later.cut);
    }
    rest.append(m_carry.data(), m_carry.size());
    m_carry.clear();
    m_input.giveBack(m_pos, rest);
    if (!ended.unread) {
        m_tokenizer.restartAt(m_pos, m_lines + ended.end->line);
        return;
    }
    // The pair is handed on as read, not read again: its oddities were counted in the chunk.
    const Chunk::Unread& unread = *ended.unread;
    const std::size_t from = ended.end->offset;
    Group pair = unread.pair;
    pair.text = std::string_view(m_pos + (unread.text - from), pair.text.size());
    pair.position += m_lines;
    m_tokenizer.restartAt(m_pos + (unread.after.offset - from), m_lines + unread.after.line, pair,
                          {m_input.offsetOf(m_pos), m_lines + ended.end->line});
}

} // namespace dxf::detail
