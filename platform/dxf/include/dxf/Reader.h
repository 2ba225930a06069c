// Reading a DXF drawing (ASCII or binary, R12 to 2018) into a new cad database.
#pragma once

#include "dxf/Error.h"
#include "dxf/Input.h"
#include "dxf/Structure.h"
#include "dxf/Warnings.h"

#include <cstddef>
#include <cstdint>
#include <dbdatabase.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxf {

// The threads a read of a drawing of this many bytes uses when not told: one for a small drawing,
// where starting threads costs more than they save, and more as it grows, up to one per core and
// at most 8.
unsigned defaultReadThreads(std::uint64_t bytes);
inline constexpr unsigned kMaxReadThreads = 64;
// A thread count as an option gives it: a whole number from 1 to kMaxReadThreads.
std::optional<unsigned> parseReadThreads(std::string_view text);

struct ReadOptions
{
    // The code page of drawings before AC1021 that declare none ($DWGCODEPAGE name).
    std::string defaultCodepage = "ANSI_1252";
    // When set, the code page of drawings before AC1021 whatever they declare (a name that
    // isKnownCodepage accepts), for drawings whose $DWGCODEPAGE is missing or wrong. It always
    // wins, also over reading texts as UTF-8.
    std::string codepage;
    // Called after each chunk of about 1 MiB; returning false cancels ("reading cancelled").
    Progress progress;
    // Threads that read the ENTITIES section of an ASCII drawing; 1 reads it on the calling
    // thread, none chooses by the drawing's size. The drawing read is the same for any number.
    std::optional<unsigned> threads;
    // The bytes a thread takes at a time (tests make it small so that chunks end everywhere).
    std::size_t chunkBytes = ReadThreads().chunkBytes;
};

// How many records of one type on one layer the ENTITIES section held, model and paper space,
// read or not (VERTEX, SEQEND and ATTRIB included).
struct EntityCount
{
    std::string type;
    std::string layer;
    std::uint64_t count = 0;
};

struct Drawing
{
    std::unique_ptr<AcDbDatabase> database; // null when the drawing could not be read
    std::optional<DxfError> error;
    Warnings warnings;
    std::vector<EntityCount> entityCounts; // sorted by type, then layer

    bool ok() const { return database != nullptr; }
};

// Reads a drawing held in memory; path only names it in messages. Never throws.
Drawing readDrawing(std::string_view bytes, std::string_view path, const ReadOptions& options = {});
// Reads a drawing from a stream of bytes, as a file that cannot be mapped is read. Never throws.
Drawing readDrawing(ByteSource& source, std::string_view path, const ReadOptions& options = {});
// Reads a drawing file, mapped or in chunks, so that memory holds the database and not the file
// (the pages of a mapping are handed back once read). The database's file name is set to path.
// Never throws.
Drawing openDrawing(const std::string& path, const ReadOptions& options = {});

} // namespace dxf
