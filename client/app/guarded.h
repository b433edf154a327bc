// A step of a command that the database can fail: the user is told of the failure (critical icon, with
// the number and the description), the busy pointer goes, and the step ends.
#pragma once

#include <string>
#include <string_view>

#include "core/common/errors.h"
#include "core/database/session.h"

namespace skar::client {

// Returns true when the work ran to its end.
template <class Work>
bool Guarded(Session& session, Work work, std::string_view title = "") {
    try {
        work();
        return true;
    } catch (const Fault& f) {
        session.ui().SetBusy(false);
        session.ui().Message(std::to_string(f.Number()) + ": " + f.Description(), Icon::Critical, title);
        return false;
    }
}

}  // namespace skar::client
