// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/rules/lookups.h"

#include "core/common/errors.h"

namespace skar {

int16_t GameTurn(Session& session) {
    ThrowFault(fault::kInvalidCall);
}

int32_t PlayerKingdom(Db& db, int32_t playerKey) {
    ThrowFault(fault::kInvalidCall);
}

std::string KingdomName(Db& db, int32_t kingdomKey) {
    ThrowFault(fault::kInvalidCall);
}

std::string RaceName(Db& db, int32_t raceKey) {
    ThrowFault(fault::kInvalidCall);
}

std::string RaceNameOrEmpty(Db& db, int32_t raceKey) {
    ThrowFault(fault::kInvalidCall);
}

std::string UnitName(Db& db, int32_t unitKey) {
    ThrowFault(fault::kInvalidCall);
}

int16_t DevelopmentLevel(Db& db, int32_t kingdomKey, int16_t area) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
