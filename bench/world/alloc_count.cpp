// Global operator new and delete, counted.
#include "bench/world/alloc_count.h"

#include <malloc.h>

#include <algorithm>

#include <cstdlib>
#include <new>

namespace bench {

namespace {
// Constant-initialised, so allocations made by other static initialisers before main are already
// counted.
AllocTotals g_totals;
}

AllocTotals alloc_totals() { return g_totals; }

void* counted_alloc(size_t size) {
    // A zero-byte request becomes one byte, so null can only mean failure and operator new never
    // hands out null for an empty object.
    void* p = std::malloc(size ? size : 1);
    if (p) {
        ++g_totals.count;
        // The usable size may exceed the request. counted_free reads the same figure back from the
        // pointer, so live balances without a header on each block.
        g_totals.live += int64_t(malloc_usable_size(p));
    }
    return p;
}

void counted_free(void* p) {
    if (!p) return;
    // Must be read before the block is released.
    g_totals.live -= int64_t(malloc_usable_size(p));
    std::free(p);
}

namespace {
void* counted_aligned(size_t size, size_t align) {
    void* p = nullptr;
    // posix_memalign rejects alignments below the size of a pointer, so on a 64-bit build a
    // request for 4 is raised to 8. Its blocks go back through free, so counted_free serves both
    // allocators.
    if (posix_memalign(&p, std::max(align, sizeof(void*)), size ? size : 1) != 0) return nullptr;
    ++g_totals.count;
    g_totals.live += int64_t(malloc_usable_size(p));
    return p;
}
// Gives the throwing forms of new their bad_alloc; the nothrow forms skip it and pass null on.
void* must(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

}  // namespace bench

void* operator new(size_t n) { return bench::must(bench::counted_alloc(n)); }
void* operator new[](size_t n) { return bench::must(bench::counted_alloc(n)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return bench::counted_alloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return bench::counted_alloc(n); }
void* operator new(size_t n, std::align_val_t a) { return bench::must(bench::counted_aligned(n, size_t(a))); }
void* operator new[](size_t n, std::align_val_t a) { return bench::must(bench::counted_aligned(n, size_t(a))); }
void operator delete(void* p) noexcept { bench::counted_free(p); }
void operator delete[](void* p) noexcept { bench::counted_free(p); }
void operator delete(void* p, size_t) noexcept { bench::counted_free(p); }
void operator delete[](void* p, size_t) noexcept { bench::counted_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { bench::counted_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bench::counted_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { bench::counted_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { bench::counted_free(p); }
