#pragma once
// ContentChecks: the content invariants the game's components rely on and never test at run
// time (list lengths, catalogue positions the level table uses, references the editor must
// fill), checked once where the game scene is built. Each problem is one line naming the
// component, the field and what is wrong, e.g. "ClothesController.allClothes has 20 garments;
// the level table needs at least 24". Main thread only (reads scene objects).

#include <string>
#include <vector>

namespace content {

struct MainSceneRefs;

/// Every broken invariant of the built game scene; empty when the content is sound.
std::vector<std::string> findContentProblems(const MainSceneRefs& refs);

} // namespace content
