/*
 * Turns build.json into the ordered list of scene paths, or throws a SceneError. A document that
 * cannot hold a list at all (malformed JSON, wrong top-level kind, missing or mistyped "scenes")
 * ends the load at once, while unknown keys and problems of single entries are gathered so that
 * one run shows them together. AssetFolder supplies the text and the check of single paths,
 * ParseAssetJson the JSON or its problem.
 */
#include "engine/scene/BuildList.h"

#include <filesystem>
#include <set>

#include "engine/scene/AssetFolder.h"
#include "engine/scene/AssetText.h"
#include "engine/scene/SceneError.h"

namespace engine {

namespace {
constexpr const char* kFile = "build.json";
// The game names a scene by cutting exactly these characters off its file name.
constexpr std::string_view kSceneExtension = ".scene";
}  // namespace

std::vector<std::string> BuildList::Load(const AssetFolder& assets) {
    const std::string text = assets.Read(kFile);
    const ParsedJson parsed = ParseAssetJson(text);
    const std::string at = std::string(kFile) + ": ";
    if (!parsed.problem.empty()) throw SceneError(at + parsed.problem);
    const Json& doc = parsed.value;
    if (!doc.is_object()) {
        throw SceneError(at + "expected an object {\"scenes\": [...]}, got " +
                         codecs::JsonKind(doc));
    }

    std::vector<std::string> problems;
    for (const auto& [key, value] : doc.items()) {
        if (key != "scenes") problems.push_back(at + "unknown key " + Quoted(key));
    }
    const auto scenes = doc.find("scenes");
    if (scenes == doc.end()) {
        problems.push_back(at + "missing \"scenes\"");
        throw SceneError(problems);
    }
    if (!scenes->is_array()) {
        problems.push_back(at + "\"scenes\" must be a list of paths, got " +
                           codecs::JsonKind(*scenes));
        throw SceneError(problems);
    }
    if (scenes->empty()) problems.push_back(at + "\"scenes\" lists no scene");

    std::vector<std::string> paths;
    // Holds normalized paths, so "scenes/A.scene" and "scenes/./A.scene" count as the same scene.
    // A path enters only after passing the checks before it.
    std::set<std::string> seen;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        const std::string label = at + "scene " + std::to_string(i);
        if (!entry.is_string()) {
            problems.push_back(label + ": expected a path, got " + codecs::JsonKind(entry));
            continue;
        }
        const std::string path = entry.get<std::string>();
        const std::string where = label + " " + Quoted(path);
        const std::string_view view(path);
        const size_t slash = view.find_last_of('/');
        // A bare extension is no scene: for "scenes/.scene" the part after the last slash is 6
        // characters long, like the extension itself, which would leave an empty name.
        const std::string_view fileName = slash == view.npos ? view : view.substr(slash + 1);
        if (!view.ends_with(kSceneExtension)) {
            problems.push_back(where + ": must end in \".scene\"");
        } else if (fileName.size() == kSceneExtension.size()) {
            problems.push_back(where + ": has no name before \".scene\"");
        } else if (std::string problem = assets.ProblemWith(path); !problem.empty()) {
            problems.push_back(where + ": " + problem);
        } else if (!seen.insert(std::filesystem::path(path).lexically_normal().generic_string())
                        .second) {
            problems.push_back(where + ": listed twice");
        }
        // Refused paths are added too, but the list is returned only when there was no problem, so
        // a path's position equals its index in the file.
        paths.push_back(path);
    }
    if (!problems.empty()) throw SceneError(problems);
    return paths;
}

}  // namespace engine
