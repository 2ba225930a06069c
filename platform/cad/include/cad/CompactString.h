// A string of 16 bytes for the texts a drawing holds by the million: up to 15 bytes live inside
// the object, longer ones in one heap block. std::string takes 32 bytes for the same 15.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

namespace cad {

// Always NUL-terminated. Inline, the last byte holds the unused inline capacity, so a text of
// exactly 15 bytes has its terminator there; on the heap that byte is kHeapTag, the first eight
// bytes point at the block, and the block starts with the length.
class CompactString
{
public:
    CompactString() noexcept { setInline({}); }
    explicit CompactString(std::string_view text) { assign(text); }
    CompactString(const CompactString& other) { assign(other.view()); }
    CompactString(CompactString&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.setInline({});
    }
    ~CompactString() { release(); }

    CompactString& operator=(const CompactString& other)
    {
        if (this != &other)
            *this = other.view();
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.setInline({});
        }
        return *this;
    }
    CompactString& operator=(std::string_view text)
    {
        // Built aside first: text may point into this string.
        CompactString copy(text);
        return *this = std::move(copy);
    }

    const char* c_str() const { return onHeap() ? block() + sizeof(std::size_t) : m_bytes; }
    std::size_t size() const
    {
        if (!onHeap())
            return kInlineCapacity - static_cast<unsigned char>(m_bytes[kLast]);
        std::size_t length;
        std::memcpy(&length, block(), sizeof length);
        return length;
    }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {c_str(), size()}; }
    operator std::string_view() const { return view(); }

private:
    static constexpr std::size_t kLast = 15;
    static constexpr std::size_t kInlineCapacity = 15;
    static constexpr unsigned char kHeapTag = 0xFF;

    bool onHeap() const { return static_cast<unsigned char>(m_bytes[kLast]) == kHeapTag; }
    char* block() const
    {
        char* p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    void setInline(std::string_view text)
    {
        assert(text.size() <= kInlineCapacity && "text too long to hold inline");
        std::memset(m_bytes, 0, sizeof m_bytes);
        if (!text.empty())
            std::memcpy(m_bytes, text.data(), text.size());
        m_bytes[kLast] = static_cast<char>(kInlineCapacity - text.size());
    }
    void assign(std::string_view text)
    {
        if (text.size() <= kInlineCapacity) {
            setInline(text);
            return;
        }
        std::memset(m_bytes, 0, sizeof m_bytes);
        char* p = new char[sizeof(std::size_t) + text.size() + 1];
        const std::size_t length = text.size();
        std::memcpy(p, &length, sizeof length);
        std::memcpy(p + sizeof length, text.data(), length);
        p[sizeof length + length] = '\0';
        std::memcpy(m_bytes, &p, sizeof p);
        m_bytes[kLast] = static_cast<char>(kHeapTag);
    }
    void release()
    {
        if (onHeap())
            delete[] block();
    }

    alignas(8) char m_bytes[16];
};

} // namespace cad
