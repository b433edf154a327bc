// Placeholder: every function here fails until it is built.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/engine/production.h"
#include "core/engine/engine.h"

#include "core/common/errors.h"

namespace skar {

void DoProduction(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionPopulation(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionGeneral(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionCharacter(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoProductionCharacterReinforce(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

void DoDevelopment(Engine& e) {
    ThrowFault(fault::kInvalidCall);
}

}  // namespace skar
