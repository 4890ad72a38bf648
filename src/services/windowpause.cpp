// SPDX-License-Identifier: MIT
#include "services/windowpause.h"

#include <utility>

namespace sabilot {

// Counts the pauses held on a WindowPauses and signals when the count leaves zero and when it
// returns there.
WindowPause::WindowPause(WindowPauses& owner)
    : m_owner(&owner) {}

WindowPause::WindowPause(WindowPause&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)) {}

WindowPause& WindowPause::operator=(WindowPause&& other) noexcept {
    if (this != &other) {
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

WindowPause::~WindowPause() {
    release();
}

void WindowPause::release() {
    // m_owner is emptied before end() runs, so a second release, or the destructor after one, does
    // not lower the count again.
    if (WindowPauses* owner = std::exchange(m_owner, nullptr))
        owner->end();
}

WindowPause WindowPauses::hold() {
    if (++m_held == 1)
        emit paused();
    return WindowPause(*this);
}

void WindowPauses::end() {
    if (--m_held == 0)
        emit resumed();
}

} // namespace sabilot
