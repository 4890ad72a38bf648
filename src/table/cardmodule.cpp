// SPDX-License-Identifier: MIT
#include "table/cardmodule.h"

#include "table/scheduler.h"

namespace sabilot {

// Has the scheduler run then once, after 500 milliseconds; the id can cancel it.
quint64 CardModule::pause(std::function<void()> then) {
    return scheduler.after(500, std::move(then));
}

} // namespace sabilot
