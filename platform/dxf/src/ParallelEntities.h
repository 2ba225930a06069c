// The ENTITIES section of an ASCII drawing read on several threads. Private to the reader.
#pragma once

#include "Tokenizers.h"
#include "dxf/Structure.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dxf::detail {

// The calling thread cuts the section's bytes into chunks where a record begins, threads group
// each chunk's pairs into records and give them to the chunk's stretch of the sink, and the
// calling thread hands what the stretch made, and the records it left, to the sink in file
// order. The sink sees what one thread would show it: the same records, warnings counted where
// they arose, and the first error in file order.
class ParallelEntities
{
public:
    ParallelEntities(InputBuffer& input, AsciiTokenizer& tokenizer, const ReadThreads& threads);
    ~ParallelEntities();
    ParallelEntities(const ParallelEntities&) = delete;
    ParallelEntities& operator=(const ParallelEntities&) = delete;

    // Reads the section from the tokenizer's place on, each record left by the sink's stretches
    // through record or selected, and leaves the tokenizer where one thread would: after the
    // ENDSEC, or at the "0 SECTION" or "0 EOF" that ends the section instead. Throws the first
    // ReadFailure in file order.
    void read(StructureSink& sink, Record& record, SelectedRecord& selected, Warnings& warnings);

private:
    struct Chunk;

    void work();
    void parse(Chunk& chunk) const;
    // The next chunk from the input; a failure to read it is kept in the chunk.
    std::unique_ptr<Chunk> cut();
    // Input in memory is cut where it lies; other input is copied into the chunk.
    void cutInPlace(Chunk& chunk);
    void cutCopy(Chunk& chunk);
    void hand(Chunk& chunk, StructureSink& sink, Record& record, SelectedRecord& selected,
              Warnings& warnings) const;
    // Gives the bytes past the section's end back to the input; the tokenizer goes on there.
    void giveBack(const Chunk& ended);

    InputBuffer& m_input;
    AsciiTokenizer& m_tokenizer;
    ReadThreads m_threads;

    const char* m_pos = nullptr; // of the input not yet cut into chunks
    std::vector<char> m_carry;   // bytes past the last chunk's cut
    bool m_opening = false;      // the next chunk is the section's first
    bool m_allCut = false;       // and the last chunk is cut
    std::uint64_t m_lines = 0;   // before the first chunk in flight
    std::deque<std::unique_ptr<Chunk>> m_inFlight;
    std::vector<std::unique_ptr<Chunk>> m_spare; // read and handed on, to be cut again

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_parsed;
    std::deque<Chunk*> m_waiting; // chunks no thread has taken yet
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};

} // namespace dxf::detail
