// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace sabilot {

// Says texts aloud, for a player without a screen reader.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Speaks text after what is being said now.
    virtual void say(const QString& text) = 0;
    // Something is being said or waits to be.
    virtual bool speaking() const = 0;
};

} // namespace sabilot
