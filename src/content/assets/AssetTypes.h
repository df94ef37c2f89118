#pragma once
// AssetTypes: the records the asset library hands to the scene builder: garments with their
// folding copies, colour themes, props (board, irons, closet, obstacles, gems), particle
// looks, UI sprites and sounds. Plain data; every asset is shared (`std::shared_ptr`), made
// once per process by buildAssetLibrary() and never changed by it afterwards.
//
// World layout the assets are made for (left-handed, +y up, +z away from the player): the
// board's top lies in the x-z plane at y = 0, centred on the origin, as wide as a portrait
// phone view looking down on it; garments lie flat on it, their local x-z plane being the
// board's. Main thread only, like the engine data they hold.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/AnimationClip.h"

namespace content {

/// Sizes of the board and where things sit on it (world units).
struct BoardLayout {
    /// The flat top of the board (the nose extends past max.y).
    platform::Vec2 topMin{-3.1f, -5.6f};
    platform::Vec2 topMax{3.1f, 5.0f};
    /// Height of the board top; garments lie just above it.
    float topY = 0.f;
    /// Where the iron root may go (the `minPosition`/`maxPosition` limit markers, x and z).
    platform::Vec2 ironMin{-2.5f, -3.6f};
    platform::Vec2 ironMax{2.5f, 3.6f};
    /// Every garment fits in this box around the origin (x, z).
    platform::Vec2 garmentExtent{5.6f, 6.8f};
    /// The iron's resting start (root position) and the park point beside the board
    /// where it waits while the next garment slides in.
    platform::Vec3 ironStart{0.f, 0.f, -2.4f};
    platform::Vec3 parkPoint{4.6f, 0.f, -1.5f};
    /// Height the iron body is lifted to while the finger is up.
    float ironLiftHeight = 0.9f;
};

/// One panel hinge of a folding copy: a node of the copy's object tree. Node 0 is the root
/// (the object carrying the Animation); others hang under `parent` at `localPosition`.
struct FoldNode {
    std::string name;
    int parent = -1;
    platform::Vec3 localPosition{0.f};
};

/// The folding copy of a garment: the same cloth split into panels that hinge over one
/// another. One skinned mesh (two-sided: a folded-over panel shows its back) whose bones are
/// nodes of the tree; clips "1".."n" (2 <= n <= 4) turn the hinges, in folding order. The
/// uvs are the board garment's, so the ironed garment's material shows its paint here too.
struct FoldingAsset {
    std::shared_ptr<platform::Mesh> mesh;
    std::vector<FoldNode> nodes;
    /// For each bone of the mesh, the node it follows.
    std::vector<int> boneNodes;
    std::vector<platform::AnimationClip> clips;
    /// The folded garment's body: a soft slab under the folded cloth (rest space, below y = 0),
    /// carried by the node `stackNode` (a child of the root), which the last clip grows from
    /// nothing, so the garment has its thickness once folded and none while it is flat.
    std::shared_ptr<platform::Mesh> stackMesh;
    int stackNode = -1;
    /// The folded cloth's rest-space (x, z) box once every clip has played.
    platform::Vec2 foldedMin{0.f}, foldedMax{0.f};
};

/// One catalogue garment.
struct GarmentAsset {
    /// Display name ("T-Shirt") and a short key ("tshirt") for object names.
    std::string name;
    std::string key;
    /// The flat cloth on the board: local x-z plane, facing +y, planar uvs over uvArea.
    std::shared_ptr<platform::Mesh> mesh;
    /// The local (x, z) rectangle uv 0..1 covers: PaintableTexture::setUvArea(uvAreaMin, uvAreaMax).
    platform::Vec2 uvAreaMin{-0.5f};
    platform::Vec2 uvAreaMax{0.5f};
    /// Which texels are cloth, row-major from v = 0, maskSize x maskSize bytes (non-zero =
    /// cloth): PaintMask::setClothMask after PaintableTexture::setTextureSize(maskSize, maskSize).
    int maskSize = 256;
    std::vector<std::uint8_t> clothMask;
    /// Share of the mask that is cloth (0..1).
    float clothShare = 0.f;
    /// Fabric print, seams and trims in near-white (the material colour tints it), opaque.
    std::shared_ptr<platform::Texture> mainTexture;
    /// This garment's creases for Cloth mode's wrinkled look (drawn where the paint mask is
    /// unset): a tangent-space normal map in rgb (+z up, uv space) and the crease height in
    /// alpha (255 flat, lower in a crease). The engine's Material has no slot for it, so a
    /// backend that wants the garment's own creases rather than generic ones takes it from here.
    std::shared_ptr<platform::Texture> wrinkleNormals;
    /// Cloth mode, `mainTexture`, white: each garment renderer takes its own instance.
    std::shared_ptr<platform::Material> material;
    /// The progress-row icon (`Clothes.topImage`): a white silhouette with a soft outline.
    std::shared_ptr<platform::Sprite> icon;
    /// `Clothes.percentageForCompletion`.
    float percentageForCompletion = 65.f;
    FoldingAsset folding;
};

/// One colour theme (indexed by the stored "bgColors").
struct ColorTheme {
    std::string name;
    /// `myBGColors`: the background mesh, fog and camera clear colour.
    platform::Color background;
    platform::Color fog;
    platform::Color clear;
    /// `goodBallColors`, `badBallColors`, `myBadHitColors`.
    platform::Color goodBall;
    platform::Color badBall;
    platform::Color badHit;
    /// `UIColors` and `dragFingerColors`.
    platform::Color ui;
    platform::Color dragFinger;
    /// Floating "+N" and praise text colour.
    platform::Color hitText;
    /// Text on panels and on the background.
    platform::Color panelText;
    platform::Color backgroundText;
    /// True when the background is dark (light text goes on it).
    bool dark = false;
};

/// The theme lists as the components take them; all the same length (the number of themes).
struct ThemeLists {
    std::vector<platform::Color> myBGColors;
    std::vector<platform::Color> goodBallColors;
    std::vector<platform::Color> badBallColors;
    std::vector<platform::Color> myBadHitColors;
    std::vector<platform::Color> UIColors;
    std::vector<platform::Color> dragFingerColors;
};

/// Per-level lists (indexed by (level - 1) mod length).
struct LevelLooks {
    std::vector<platform::Color> clothesColor;
    std::vector<platform::Color> ironColors;
    std::vector<platform::Color> ironBoardColors;
    std::vector<std::shared_ptr<platform::Material>> BGMatls;
    /// `IroningBoardSpecialTextures`, for every fourth level.
    std::vector<std::shared_ptr<platform::Texture>> IroningBoardSpecialTextures;
};

/// Shared materials the components tint (a colour set on one shows on every user).
struct SharedMaterials {
    std::shared_ptr<platform::Material> goodBallBase, goodBallShatter;
    std::shared_ptr<platform::Material> badBallBase, badBallShatter;
    std::shared_ptr<platform::Material> badHitMatl;
    std::shared_ptr<platform::Material> hitPSMatl;
    std::shared_ptr<platform::Material> deadMatl, deadMatlFloor;
    /// The iron's two tinted materials (`ironMatl1`: body, `ironMatl2`: trim).
    std::shared_ptr<platform::Material> ironMatl1, ironMatl2;
    /// Soleplate and handle (untinted).
    std::shared_ptr<platform::Material> ironMetal, ironHandle;
    /// `shirtClosetColor`: the garment shown in the closet scene.
    std::shared_ptr<platform::Material> shirtClosetColor;
    std::shared_ptr<platform::Material> board, boardLegs;
    std::shared_ptr<platform::Material> background;
    std::shared_ptr<platform::Material> closet, closetInside;
    /// The folded linen already on the closet's shelves (vertex colours).
    std::shared_ptr<platform::Material> closetStacks;
    std::shared_ptr<platform::Material> plusOne;
    std::shared_ptr<platform::Material> logo;
    /// The iron's soft shadow: black through a soft-edged footprint, blended, unlit.
    std::shared_ptr<platform::Material> shadow;
};

/// One of the store's iron models (tab 0). Mesh origin: the centre of the soleplate's
/// underside, pointing +z.
struct IronModel {
    std::string name;
    std::shared_ptr<platform::Mesh> mesh;
    /// Size of the model: x across, y tall, z nose to tail.
    platform::Vec3 size{1.f};
    /// Where the steam puff comes out, in model space.
    platform::Vec3 steamPoint{0.f};
};

/// Motion kinds of an obstacle (ObstacleObject's flags).
enum class ObstacleMotion : std::uint8_t { UpDownLine, StaticRandRange, LeftRight, RotateDegrees, Squash, Path };

/// A loose piece sitting on an obstacle (`InteractiveCollider.objectsToInteract`): held in
/// place until the iron touches the obstacle, then thrown. Offset from the obstacle's moving
/// object.
struct LoosePart {
    std::shared_ptr<platform::Mesh> mesh;
    std::shared_ptr<platform::Material> material;
    platform::Vec3 offset{0.f};
    /// The piece's box, centred on its offset (mesh origin at its centre).
    platform::Vec3 size{0.2f};
};

/// The look and suggested motion of one obstacle. Positions are world positions over the
/// board; markers only carry the coordinates their motion reads (x of min/max X, z of min/max Z).
struct ObstacleLook {
    std::string name;
    std::vector<ObstacleMotion> motions;
    std::shared_ptr<platform::Mesh> mesh;
    std::shared_ptr<platform::Material> material;
    /// Squash kind: the second moving half (`alternateToMove`); null otherwise.
    std::shared_ptr<platform::Mesh> alternateMesh;
    platform::Vec3 start{0.f};
    platform::Vec3 alternateStart{0.f};
    platform::Vec3 minMarker{0.f};
    platform::Vec3 maxMarker{0.f};
    platform::Vec3 targetRotation{0.f};
    std::vector<platform::Vec3> path;
    /// Pieces knocked loose by the iron, on the moving object and on the alternate one.
    std::vector<LoosePart> looseParts;
    std::vector<LoosePart> alternateLooseParts;
    float durationTime = 3.f;
    platform::Ease ease = platform::Ease::InOutSine;
    platform::LoopType loop = platform::LoopType::Yoyo;
};

/// One gem (`GemObject`): mesh, material, spin and where it lies on the board.
struct GemLook {
    std::string name;
    std::shared_ptr<platform::Mesh> mesh;
    std::shared_ptr<platform::Material> material;
    platform::Vec3 RotateOBJ{0.f, 360.f, 0.f};
    platform::Vec3 position{0.f};
};

/// The closet the garments are folded into.
struct ClosetAsset {
    std::shared_ptr<platform::Mesh> mesh;
    std::shared_ptr<platform::Mesh> insideMesh;
    /// Closet-local: where a garment is folded (in front of the closet) and its scale.
    platform::Vec3 foldPoint{0.f};
    float foldScale = 0.5f;
    /// Closet-local `shootClothesTargets`, one per garment slot, and `rotationClothing`: where
    /// the middle of a thrown garment's folded cloth lands (its rest plane, over its slab), so
    /// the first lies on a shelf, the second on top of it and the third beside them.
    std::vector<platform::Vec3> throwTargets;
    platform::Vec3 rotationClothing{0.f};
    /// The folded linen standing on the shelves from the start (closet-local, vertex colours),
    /// and the box (min, max) of each of its piles.
    std::shared_ptr<platform::Mesh> stacksMesh;
    std::vector<std::pair<platform::Vec3, platform::Vec3>> linenPiles;
    /// Closet-local: the shelves' heights (their middles) and thickness; the inside's half
    /// width and its depth (z from 0 at the front to `insideDepth` at the back); the floor's top.
    std::vector<float> shelfHeights;
    float shelfThickness = 0.f;
    float insideHalfWidth = 0.f;
    float insideDepth = 0.f;
    float floorTop = 0.f;
};

/// The ironing board.
struct BoardAsset {
    std::shared_ptr<platform::Mesh> mesh;     // the padded top with its nose
    std::shared_ptr<platform::Mesh> legsMesh; // the stand under it
    /// The board cover's everyday texture (levels not divisible by 4).
    std::shared_ptr<platform::Texture> coverTexture;
    /// The backdrop behind everything (`myBGMesh` / `myBGMeshCamera`).
    std::shared_ptr<platform::Mesh> backgroundMesh;
};

/// The particle effects' settings (copy into ParticleSystem::settings()).
struct ParticleLooks {
    platform::ParticleSettings steam, confetti, sparkles, poof, celebration, hit, hit2, gemBurst;
    /// Small puffs the iron leaves along its path while it moves (emitted by code, world space).
    platform::ParticleSettings steamTrail;
    /// A soft round dot for backends that draw particles as sprites.
    std::shared_ptr<platform::Sprite> dot;
};

/// The floating "+1" of the "PlusOneOBJ" pool: a chunky 3D "+1" and its text look.
struct PlusOneLook {
    std::shared_ptr<platform::Mesh> mesh;
    std::string text = "+1";
    float fontSize = 64.f;
    platform::Color color = platform::Color::hex(0xFFD23F);
    float riseHeight = 1.2f;
    float lifetime = 0.8f;
};

/// Sprites the UI needs, drawn anti-aliased, white or near-white so Image colour tints them.
/// The title badges, one per colour theme, each drawn the first time it is asked for: a scene
/// shows one, and drawing every theme's at start cost as much as all the other sprites together
/// (the browser, with no threads, waited for each). Safe to ask from several threads.
class ThemeBadges {
public:
    ThemeBadges() = default;
    /// A copy shares the badges drawn so far and draws the rest on its own.
    ThemeBadges(const ThemeBadges& other);
    ThemeBadges& operator=(const ThemeBadges& other);

    void setThemes(std::vector<ColorTheme> themes);
    std::size_t size() const { return themes_.size(); }
    /// The badge in theme `index`'s colours (the first theme's for an index out of range; null
    /// when there are no themes).
    std::shared_ptr<platform::Sprite> forTheme(std::size_t index) const;

private:
    std::vector<ColorTheme> themes_;
    mutable std::mutex drawing_;
    mutable std::vector<std::shared_ptr<platform::Sprite>> sprites_;
};

struct UiSprites {
    std::shared_ptr<platform::Sprite> panel;       // rounded rectangle
    std::shared_ptr<platform::Sprite> button;      // rounded pill with a soft lower lip
    std::shared_ptr<platform::Sprite> roundButton; // circle button
    std::shared_ptr<platform::Sprite> progressBack, progressFill;
    std::shared_ptr<platform::Sprite> checkMark; // check on a filled disc
    std::shared_ptr<platform::Sprite> star, starOutline;
    std::shared_ptr<platform::Sprite> levelMarkerDone, levelMarkerCurrent, levelMarkerNext;
    std::shared_ptr<platform::Sprite> circle;     // filled disc
    std::shared_ptr<platform::Sprite> ring;       // circular gauge ring
    std::shared_ptr<platform::Sprite> hand;       // drag-to-move hint
    std::shared_ptr<platform::Sprite> dragArrows; // the left-right track under the hand
    std::shared_ptr<platform::Sprite> coin;
    std::shared_ptr<platform::Sprite> gem;
    std::shared_ptr<platform::Sprite> flash; // soft edge glow for the wall-hit flashes
    std::shared_ptr<platform::Sprite> gear, bag, play, close, tapHint;
    std::shared_ptr<platform::Sprite> storeArrow; // the closet's cue: this tap puts it away (points up)
    /// The title badge (an iron over cloth) in each theme's colours, by theme index.
    ThemeBadges logos;
    /// A white iron seen from the side, nose to the right, steam at its nose.
    std::shared_ptr<platform::Sprite> ironProfile;
    /// One scallop of the wipe's hem, body to the left (front edge) and mirrored (back edge);
    /// white with darker stitching, tinted with the cover's colour.
    std::shared_ptr<platform::Sprite> wipeHem, wipeHemBack;
    std::shared_ptr<platform::Sprite> white; // plain white, full-screen fades
};

/// The store's and the settings pop-up's pictures. Items are drawn white-backed on a clear
/// ground; the switch pictures carry their own colours.
struct StoreSprites {
    /// Tab 0: each iron model drawn from its own mesh, in item order (as many as irons).
    std::vector<std::shared_ptr<platform::Sprite>> irons;
    /// Tabs 1 and 2: nine stickers and nine stamps for the player's collection.
    std::vector<std::shared_ptr<platform::Sprite>> stickers;
    std::vector<std::shared_ptr<platform::Sprite>> stamps;
    /// Shown on a locked item.
    std::shared_ptr<platform::Sprite> questionMark;
    /// The settings switches, on and off.
    std::shared_ptr<platform::Sprite> hapticsOn, hapticsOff, soundOn, soundOff;
    /// The five page buttons: community, news, photos, videos, the studio's site.
    std::vector<std::shared_ptr<platform::Sprite>> pages;
};

/// The backdrop's moving scenery: one piece of the endless column (a loose cluster of soap
/// bubbles, `pieceHeight` tall, its next piece attaching at y = pieceHeight) and its look.
struct SceneryAsset {
    std::shared_ptr<platform::Mesh> piece;
    std::shared_ptr<platform::Material> material;
    float pieceHeight = 4.f;
};

/// Every clip of the sound manager, and the music loop.
struct SoundBank {
    std::vector<std::shared_ptr<platform::AudioClip>> breakBeadSounds;
    std::shared_ptr<platform::AudioClip> dieSound, winSound, pickupIron, dropIron, loopIroning, ironCompletedSound,
        tapSoundFoldClothes, completedFoldClothes, playBTNSound, coinSound, unlockedCustomization, music;
    /// Every clip above, for checks.
    std::vector<std::shared_ptr<platform::AudioClip>> all() const;

    /// The music source's volume; the clips are levelled for what plays: the music at about
    /// musicLevelDb RMS, the steam loop and every effect clearly above it, nothing clipping.
    static constexpr float musicVolume = 0.45f;
    static constexpr float musicLevelDb = -20.f;
    static constexpr float hissLevelDb = -16.f;
    static constexpr float effectLevelDb = -12.f;
    /// The highest sample of any clip (-1 dBFS).
    static constexpr float peakCeiling = 0.89f;
};

} // namespace content
