// Selection filters: a result-buffer filter compiled once per pick and tested on each entity.
#pragma once

#include "dbmain.h"

#include <memory>
#include <string>

namespace cad::detail {

class CompiledFilter
{
public:
    CompiledFilter();
    ~CompiledFilter();
    CompiledFilter(CompiledFilter&&) noexcept;
    CompiledFilter& operator=(CompiledFilter&&) noexcept;

    // Compiles the chain (null: everything passes). False with error set to a message naming the
    // item (1-based) and the fault, for unbalanced or unknown operators and bad values.
    bool compile(const struct resbuf* filter, std::string& error);
    bool matches(const AcDbEntity& entity) const;
    bool isEmpty() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace cad::detail
