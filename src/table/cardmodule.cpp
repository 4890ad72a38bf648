// SPDX-License-Identifier: MIT
#include "table/cardmodule.h"

#include "table/scheduler.h"

namespace sabilot {

void CardModule::pause(std::function<void()> then) {
    scheduler.after(500, std::move(then));
}

} // namespace sabilot
