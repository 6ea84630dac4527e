/*
 * Swaps in the recording flag atomically and signals only when the value differed, so repeated
 * reports stay silent.
 */
#include "RecordState.h"

namespace vl {

void RecordState::set(bool recording) {
    if (m_recording.exchange(recording) != recording) emit changed(recording);
}

} // namespace vl

#include "moc_RecordState.cpp"
