// SPDX-License-Identifier: MIT
#include "services/programcontext.h"

#include "cards/signedform.h"
#include "services/scheduler.h"

namespace sabilot {

// Wraps signedForm for callers that need a QString, and the scheduler for the game's fixed delay.
QString signedText(int n) {
    return QString::fromStdString(signedForm(n));
}

quint64 ProgramContext::pause(std::function<void()> then) {
    return scheduler.after(500, std::move(then));
}

} // namespace sabilot
