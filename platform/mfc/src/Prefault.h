// Pages of a large block of framework memory made resident by a thread of their own, ahead of
// their first use: the system zeroes each page of fresh memory when it is first touched, and for
// a million records and list rows the thread that fills them spent a tenth of a second on that.
#pragma once

#include <cstddef>

namespace mfc::detail {

// Asks for the pages of the block to be made resident soon, and returns at once. The block's
// bytes stay as they are (only missing pages are mapped, zeroed), so the caller goes on using
// it meanwhile. For blocks of long-lived storage: one freed before its pages are reached costs
// at most those pages.
void prefault(void* block, std::size_t size);

} // namespace mfc::detail
