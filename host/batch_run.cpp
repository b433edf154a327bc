#include "host/batch_run.h"

#include <string>

#include "core/database/session.h"
#include "core/engine/engine.h"
#include "core/rules/lookups.h"
#include "core/turnfiles/orders_file.h"
#include "core/turnfiles/results_file.h"

namespace skar {

bool RunHostTurn(Session& session) {
    Db& db = session.db();
    Ui& ui = session.ui();
    for (const auto& player : db.Query("SELECT * FROM Player WHERE OnLine = FALSE ORDER BY PlayerKey")) {
        int32_t key = player.Int32("PlayerKey");
        ui.SetCaption("Importing File. Player " + std::to_string(key));
        if (ImportOrdersFile(session, key))
            db.Exec("UPDATE Player SET TurnCompleted = ? WHERE PlayerKey = ?", GameTurn(session) + 1, key);
    }

    ui.SetCaption("Processing... ");
    if (!ProcessTurn(session)) return false;

    bool exported = true;
    for (const auto& player : db.Query("SELECT * FROM Player WHERE OnLine = FALSE ORDER BY PlayerKey")) {
        int32_t key = player.Int32("PlayerKey");
        ui.SetCaption("Exporting File. Player " + std::to_string(key));
        exported = ExportResultsFile(session, key) && exported;
    }
    return exported;
}

}  // namespace skar
