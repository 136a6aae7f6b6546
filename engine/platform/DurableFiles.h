#pragma once
// Makes files just written durable where writing alone does not: on the desktop a synced
// write is on disk and this does nothing; in a browser page the data folder lives in memory
// and is copied to the browser's IndexedDB, in the background, as far as the browser allows.
namespace engine {

class DurableFiles {
public:
    // The folder the page keeps in IndexedDB (mounted by the page before the game starts).
    static constexpr const char* kWebDataFolder = "/data";
    // Starts copying the data folder to durable storage; a copy asked for while one runs
    // follows it, so the last change is always copied.
    static void Persist() {
#ifdef __EMSCRIPTEN__
        PersistWebDataFolder();
#endif
    }

private:
    static void PersistWebDataFolder();  // DurableFilesWeb.cpp
};

}  // namespace engine
