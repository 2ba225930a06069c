// A byte stream that hands its bytes out a few at a time, as a file that cannot be mapped is
// read: pairs and records then straddle every refill of the reader's window.
#pragma once

#include "dxf/Input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dxftest {

class TrickleSource final : public dxf::ByteSource
{
public:
    TrickleSource(std::string_view bytes, std::size_t step) : m_bytes(bytes), m_step(step) {}
    std::size_t read(char* buffer, std::size_t size) override
    {
        const std::size_t n = std::min({size, m_step, m_bytes.size() - m_at});
        std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        return n;
    }
    std::uint64_t size() const override { return m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_step;
    std::size_t m_at = 0;
};

} // namespace dxftest
