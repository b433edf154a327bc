#include "host/batch_run.h"

#include "core/database/session.h"

namespace skar {

bool RunHostTurn(Session&) {
    // The turn engine and the turn files join here as they land; until then the host ends after opening.
    return true;
}

}  // namespace skar
