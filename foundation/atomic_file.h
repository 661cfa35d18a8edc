// Whole-file reads and crash-safe rewrites of the player's files. A rewrite goes to a
// temporary file beside the target, is flushed to the disk, then renamed over the target:
// at every moment the target holds either its old or its new content, never a mix.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct AtomicFile {
    struct ReadResult {
        enum class Status { OK, MISSING, FAILED };
        Status status = Status::MISSING;
        std::string bytes;
        std::string error;
    };

    // Points of a rewrite at which tests can break in.
    enum class Stage { TEMP_OPENED, HALF_WRITTEN, TEMP_WRITTEN, TEMP_SYNCED, RENAMED };
    // CRASH stops the rewrite on the spot and leaves what a killed process would leave;
    // FAIL behaves as an I/O error there (a full disk), which the writer cleans up after.
    enum class Fault { NONE, CRASH, FAIL };
    using FaultHook = std::function<Fault(Stage stage, const std::string& targetPath)>;

    static ReadResult Read(const std::string& path);

    // True when the new content is in place; otherwise `error` says why and the target is
    // unchanged.
    static bool Write(const std::string& path, std::string_view bytes, std::string& error);

    // Renames the file to path + "." + tag + "-" + local time, never over an existing file.
    // Returns the new path, or "" (with `error`) when the file could not be moved.
    static std::string MoveAside(const std::string& path, const std::string& tag,
                                 std::string& error);

    // The local time as "YYYYMMDD-HHMMSS", for the names of files kept aside.
    static std::string LocalStamp();

    // The temporary file a rewrite of `path` goes through.
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

    // Installs a hook consulted at every stage of every rewrite; returns the previous one.
    static FaultHook SetFaultHookForTests(FaultHook hook);
};
