#include "engine/platform/DurableFiles.h"

#include <emscripten/emscripten.h>

namespace engine {

void DurableFiles::PersistWebDataFolder() {
    // FS.syncfs(false) copies the in-memory folder to IndexedDB. Two copies must not run at
    // once, so a request during a copy only marks that another is due.
    EM_ASM({
        var s = Module["maskrunSync"] || (Module["maskrunSync"] = {running : false, again : false});
        if (s.running) {
            s.again = true;
            return;
        }
        var run = function() {
            s.running = true;
            s.again = false;
            FS.syncfs(
                false, function(err) {
                    if (err) console.warn("maskrun: cannot save the data folder: " + err);
                    s.running = false;
                    if (s.again) {
                        run();
                    } else {
                        Module["maskrunSaves"] = (Module["maskrunSaves"] || 0) + 1;
                        if (Module["onDataSaved"]) Module["onDataSaved"]();
                    }
                });
        };
        run();
    });
}

}  // namespace engine
