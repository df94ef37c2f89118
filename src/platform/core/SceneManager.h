#pragma once
// SceneManager: scenes by name, each a builder function that fills the Scene.
//
// Contract: `load(name)` is deferred to the end of the frame: every root object that does
// not survive loads is destroyed (onDisable/onDestroy run; what they spawn goes too), then
// the builder runs inside a Build, then awake/onEnable run; start follows at the beginning
// of the next frame. Loading an unknown name logs an error and changes nothing. Main thread
// only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class Scene;
class Log;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager(Scene& scene, Log& log) : scene(scene), log(log) {}

    void registerScene(std::string name, Builder builder);
    bool hasScene(std::string_view name) const;
    void load(std::string_view name);
    bool loadPending() const { return !pending.empty(); }
    /// The name of the scene loaded last ("" before the first load).
    const std::string& loadedSceneName() const { return loaded; }
    int loadsCompleted() const { return loadCount; }

    /// Engine side: carries out a pending load.
    void processPendingLoad();

private:
    Scene& scene;
    Log& log;
    std::map<std::string, Builder, std::less<>> builders;
    std::string pending;
    std::string loaded;
    int loadCount = 0;
};

} // namespace platform
