/*
 * Both read-modify-write steps of the boolean; the exchange retries the compare-and-swap until it
 * succeeds.
 */
#include "bridge/support/AtomicBoolean.h"

namespace Velnora {

bool AtomicBoolean::compareTo_andSetValue(bool expected, bool value) {
    int32_t word = expected ? 1 : 0;
    return word_.compare_exchange_strong(word, value ? 1 : 0, std::memory_order_seq_cst);
}

bool AtomicBoolean::getAndSetValue(bool value) {
    for (;;) {
        const bool current = getValue();
        // Fails only when another thread flipped the word after the read.
        if (compareTo_andSetValue(current, value)) return current;
    }
}

}  // namespace Velnora
