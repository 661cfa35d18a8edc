// Builds the bubble shooter's scene. The world is seen by an orthographic camera 20 units
// high; the canvas matches the screen's height (1920 units), so one world unit is 96 canvas
// units at every screen shape and canvas controls can sit over world objects. A window shows
// the engine's 9:16 logical screen, which this fills exactly; matching the height still
// matters on an exact phone screen taller than 9:16, where the board narrows with the width
// while the controls keep their place over it. On a screen wider than 9:16 (an exact size
// only) the board keeps the 9:16 width and stands in the middle. Templates live
// under the hidden "BubbleShooterLevel/BubblePivots"; the shared flying pieces under "Pivots".
#include "bubbles/bubble_shooter_scene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "bubbles/bubble_art.h"
#include "bubbles/bubble_kinds.h"
#include "bubbles/bubble_layout.h"
#include "bubbles/bubble_levels_screen.h"
#include "bubbles/bubble_shooter_level.h"
#include "bubbles/level_button.h"
#include "bubbles/shooter_path.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/particle_emitter.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_view.h"
#include "engine/render/text_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_focus_navigator.h"
#include "foundation/app_settings.h"
#include "foundation/sounds.h"
#include "shell/dialog_msg_box_ui.h"

using engine::Color;
using engine::SceneObject;
using engine::SpriteView;
using engine::UiBuilder;
using engine::UiLayout;
using engine::Vec2;
using engine::Vec3;

namespace {

// The wall game uses layers 8 to 11, the space shooter 16 to 19.
constexpr int LAYER_PLACEHOLDER = 20;
// The world-to-canvas factor, used by CanvasAt and by the touch zones around the shooter. It
// follows the camera's half height; offsets written directly in canvas units, such as the top
// bar's 290, do not.
constexpr float CANVAS_PER_UNIT = 1920.0f / (2.0f * BubbleLayout::CAMERA_HALF_HEIGHT);
constexpr int DOT_POOL = 240;

// Sprites and texts are drawn by these orders, lowest first; particle bursts draw at order 0,
// so the board and its bubbles sit below them and the effects and shows above.
constexpr int ORDER_BOARD = -10;
// The orders from -10 to -3 are all taken: backdrop, board and walls at -10 to -8, the shooter's
// ring and the collector at -7, then bubble -6, symbol -5, lock -4 and highlight -3. A new layer
// in between means shifting its neighbours.
constexpr int ORDER_BUBBLE = -6;
constexpr int ORDER_MARK = -3;
constexpr int ORDER_EFFECT = 2;
// The pieces placed around this order run from one below it (the splash band, 7) to three above it
// (flying points and stars, 11), so flying pieces draw over the win show.
constexpr int ORDER_SHOW = 8;

const Color GOLD{1.0f, 0.85f, 0.2f, 1.0f};
const Color INK{0.95f, 0.97f, 1.0f, 1.0f};

// The position is local, so a piece's world place is the sum along its parents: the win medal at y
// 4.4 under a model at -12 starts at -7.6.
SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 local = Vec3(0.0f)) {
    SceneObject* object = engine::CreateObject(name, parent);
    object->GetTransform().SetLocalPosition(local);
    return object;
}

engine::TextView* Text3D(SceneObject* object, const std::string& text, float size, Color color,
                         int order) {
    auto* view = object->AddComponent<engine::TextView>(text, size, color);
    view->bold = true;
    view->sortingOrder = order;
    return view;
}

// The lists below fill this by position, so a field inserted or moved here silently changes what
// their numbers mean. Two shapes are in use: a count with loop off gives a single puff, and a
// count of 0 with loop on and a rate gives a steady stream.
struct BurstDef {
    int count = 20;
    float speed = 4.0f;
    float size = 0.25f;
    float life = 0.6f;
    Color start{1.0f};
    Color end{1.0f, 1.0f, 1.0f, 0.0f};
    float gravity = 0.0f;
    bool loop = false;
    float rate = 0.0f;
};

// Puts the emitter on a new child of the parent and derives the spreads from the definition: a
// speed of 6 gets a spread of 3.6. A single puff lasts as long as its particles' basic life, while
// a stream repeats a cycle of one second.
engine::ParticleEmitter* Burst(SceneObject* parent, const std::string& name, const BurstDef& d) {
    SceneObject* object = Child(parent, name);
    auto* e = object->AddComponent<engine::ParticleEmitter>();
    e->loop = d.loop;
    e->duration = d.loop ? 1.0f : d.life;
    e->rate = d.rate;
    // With a count of 0 no burst is entered, and the rate alone feeds the emitter.
    if (d.count > 0) e->bursts = {{0.0f, d.count}};
    // The floor of 200 leaves room for the streams, whose count is 0: the glitter of 60 a second
    // living 1.5 seconds keeps about 90 alive, the rain of 25 a second living 4 seconds about 100.
    e->maxParticles = std::max(d.count, 200);
    e->startLifetime = d.life;
    e->lifetimeSpread = d.life * 0.35f;
    e->startSpeed = d.speed;
    e->speedSpread = d.speed * 0.6f;
    e->startSize = d.size;
    e->sizeSpread = d.size * 0.4f;
    e->endSizeFactor = 0.3f;
    e->startColor = d.start;
    e->endColor = d.end;
    e->coneAngle = 180.0f;
    e->direction = {0.0f, 0.0f, -1.0f};
    e->gravityFactor = d.gravity;
    // Released particles stay in world space and do not follow their emitter, so one that moves
    // leaves them behind as a trail.
    e->simulationSpace = engine::ParticleEmitter::Space::WORLD;
    return e;
}

BubbleShooterLevel* Controller() { return BubbleShooterLevel::FromScene(); }

// Looked up by path at each call, so the touch and button handlers hold no pointer to the
// component. They do nothing when this returns null.
ShooterPath* Shooter() {
    SceneObject* object = Utils::Find("BubbleShooterLevel/ShooterPath");
    return object ? object->GetComponent<ShooterPath>() : nullptr;
}

// Turns a controller method into a click handler. Only the method pointer is stored, because the
// canvas is built before the controller component is added; the controller is looked up at the
// click, and without one the click has no effect.
std::function<void()> OnMain(void (BubbleShooterLevel::*handler)()) {
    return [handler] {
        if (BubbleShooterLevel* main = Controller()) (main->*handler)();
    };
}

void SetUpLayers() {
    engine::Layers::Define(LAYER_PLACEHOLDER, "Placeholder");
    // Nothing of the bubble board collides: the aim is traced on the board's data.
    for (int a = LAYER_PLACEHOLDER; a <= LAYER_PLACEHOLDER + 3; ++a) {
        // Layers 20 to 23 are each cut off from every layer, their own included.
        for (int b = 0; b < engine::Layers::COUNT; ++b)
            engine::Physics::SetLayerCollision(a, b, false);
    }
}

void MakeCamera() {
    SceneObject* object = engine::CreateObject("Main Camera");
    object->SetTag("MainCamera");
    // The camera stands on the negative side of the board's plane, so a smaller z is nearer to it:
    // pieces at -0.5 lie in front of the bubbles, those at 5 and 6 behind. The projection is
    // orthographic, so depth does not change a piece's size.
    object->GetTransform().SetPosition({0.0f, 0.0f, -BubbleLayout::CAMERA_DISTANCE});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->projection = engine::Camera::Projection::ORTHOGRAPHIC;
    camera->orthographicSize = BubbleLayout::CAMERA_HALF_HEIGHT;
    camera->nearClipPlane = 0.3f;
    // Must stay beyond CAMERA_DISTANCE + 6, the depth of the backdrop, or the backdrop is cut
    // away.
    camera->farClipPlane = 100.0f;
    camera->backgroundColor = {0.01f, 0.03f, 0.08f, 1.0f};
}

// ---- Kind templates ----

void MakeFlatBubble(SceneObject* folder, const std::string& name, const std::string& code,
                    bool symbols) {
    SceneObject* flat = Child(folder, name);
    // The placeholder kind gets an object but no ball sprite, so its template marks a place
    // without drawing a ball there.
    if (code != BubbleKinds::PLACEHOLDER)
        SpriteView::AddTo(flat, BubbleArt::BubbleSprite(code), ORDER_BUBBLE);
    // A kind without symbol art gets no "Symbol" child at all, so code that switches symbols has
    // to accept bubbles that lack one.
    if (auto symbol = BubbleArt::SymbolSprite(code)) {
        SceneObject* mark = Child(flat, "Symbol", {0.0f, 0.0f, -0.005f});
        SpriteView::AddTo(mark, symbol, ORDER_BUBBLE + 1)->size = {0.46f, 0.46f};
        // The mark is built even when the setting is off, so symbols can be switched on later
        // without rebuilding the bubble.
        mark->SetActive(symbols);
    }
}

void MakeEffects(SceneObject* pivots) {
    SceneObject* effects = Child(pivots, "Effects");
    SceneObject* line = Child(effects, "AnimateLine");
    // The walls are 10 units apart, so a level beam 24 long reaches both of them from any centre
    // between them: from x = -5 it still ends at 7.
    SpriteView::AddTo(line, BubbleArt::BeamSprite(), ORDER_EFFECT)->size = {24.0f, 0.9f};
    Burst(line, "Sparks",
          {40, 6.0f, 0.18f, 0.5f, {0.8f, 0.95f, 1.0f, 1.0f}, {0.5f, 0.8f, 1.0f, 0.0f}});
    SceneObject* bomb = Child(effects, "AnimateBomb");
    SpriteView::AddTo(bomb, BubbleArt::ShockSprite(), ORDER_EFFECT);
    Burst(bomb, "Fire",
          {60, 7.0f, 0.4f, 0.8f, {1.0f, 0.8f, 0.3f, 1.0f}, {1.0f, 0.2f, 0.05f, 0.0f}});
    SceneObject* mega = Child(effects, "AnimateMega1");
    Burst(mega, "Gold", {160, 9.0f, 0.45f, 2.5f, GOLD, {1.0f, 0.5f, 0.1f, 0.0f}, 0.6f});
    // This stream loops and does not run out like the gold burst beside it; it goes on until its
    // object is hidden or destroyed.
    Burst(mega, "Glitter",
          {0, 2.0f, 0.2f, 1.5f, {1, 1, 1, 1}, {1, 0.9f, 0.5f, 0}, 0.0f, true, 60.0f});
}

void MakeExplosions(SceneObject* level) {
    SceneObject* folder = Child(level, "BubbleExplosions");
    const std::pair<const char*, float> kinds[] = {{"BubbleExplosion", 1.0f},
                                                   {"BubbleExplosionMin", 0.6f}};
    // The factor shrinks counts, speeds and sizes but leaves lifetimes alone. The casts drop the
    // fraction, so the small explosion has 13 drops (from 13.2) and 4 puffs of mist (from 4.8).
    for (const auto& [name, size] : kinds) {
        SceneObject* explosion = Child(folder, name);
        SceneObject* parts = Child(explosion, "Parts");
        Burst(parts, "Drops",
              {static_cast<int>(22 * size),
               5.0f * size,
               0.28f * size,
               0.55f,
               {1, 1, 1, 1},
               {1, 1, 1, 0},
               0.8f});
        Burst(parts, "Mist",
              {static_cast<int>(8 * size),
               1.5f * size,
               0.6f * size,
               0.35f,
               {1, 1, 1, 0.8f},
               {1, 1, 1, 0}});
    }
    folder->SetActive(false);
}

void MakePivots(SceneObject* level, bool symbols) {
    SceneObject* pivots = Child(level, "BubblePivots");
    SceneObject* generic = Child(pivots, "BubblePivot");
    // The ring belongs to the generic pivot and not to the kind templates, so one marker serves
    // every kind. It starts hidden.
    SceneObject* marker = Child(generic, "Highlighter", {0.0f, 0.0f, -0.02f});
    SpriteView::AddTo(marker, BubbleArt::RingSprite(), ORDER_MARK, {1.0f, 1.0f, 0.75f, 0.95f})
        ->size = {1.12f, 1.12f};
    marker->SetActive(false);

    SceneObject* basic = Child(pivots, "BasicBubbles");
    const std::pair<const char*, const char*> colours[] = {
        {"g", "FlatBubbleGreen"},  {"b", "FlatBubbleBlue"}, {"o", "FlatBubbleOrange"},
        {"p", "FlatBubblePurple"}, {"r", "FlatBubbleRed"},  {"y", "FlatBubbleYellow"}};
    // The six colours go under "BasicBubbles" and the special kinds straight under "BubblePivots",
    // so the path of a template depends on its group. Code that finds templates by path must
    // follow a move between the two.
    for (const auto& [code, name] : colours) MakeFlatBubble(basic, name, code, symbols);
    const std::pair<const char*, const char*> specials[] = {
        {"h", "FlatBubbleHorizontalSelection"},
        {"dr", "FlatBubbleDiagonalRightSelection"},
        {"dl", "FlatBubbleDiagonalLeftSelection"},
        {"bomb", "FlatBubbleBomb"},
        {"sticky", "FlatBubbleSticky"},
        {"mega1", "FlatBubbleMega1"},
        {"asteroid", "FlatBubbleAsteroid"},
        {"placeholder", "FlatBubblePlaceholder"}};
    for (const auto& [code, name] : specials) MakeFlatBubble(pivots, name, code, symbols);

    SceneObject* lock = Child(pivots, "InnerLocker");
    SpriteView::AddTo(lock, BubbleArt::LockSprite(), ORDER_BUBBLE + 2);
    MakeEffects(pivots);
    // Only the folder is switched off. The ball, lock and effect templates stay on themselves and
    // are hidden through this parent alone; the highlight ring has its own switch as well.
    pivots->SetActive(false);
}

// ---- Board ----

void MakeBoard(SceneObject* level) {
    // The camera shows 20 units of height, so 80 units of width fill screens up to 4:1. The same
    // texture stands again one unit nearer as the board, at its sprite's own size and without the
    // dimming tint.
    SceneObject* backdrop = Child(level, "Backdrop", {0.0f, 0.0f, 6.0f});
    SpriteView::AddTo(backdrop, engine::Sprite::Create(BubbleArt::BackdropTexture(), 25.6f),
                      ORDER_BOARD, {0.45f, 0.5f, 0.6f, 1.0f})
        ->size = {80.0f, 20.0f};
    SceneObject* board = Child(level, "Board", {0.0f, 0.0f, 5.0f});
    SpriteView::AddTo(board, engine::Sprite::Create(BubbleArt::BackdropTexture(), 25.6f),
                      ORDER_BOARD + 1);

    SceneObject* walls = Child(level, "Walls");
    // Fixed places, whatever the screen. In the full 1080-unit column, which is 11.25 world units
    // wide, walls at -5 and 5 leave 0.625 units free on either side.
    for (const auto& [name, x] : {std::pair{"Left", -5.0f}, {"Right", 5.0f}}) {
        SceneObject* wall = Child(walls, name, {x, 0.0f, 0.0f});
        SpriteView::AddTo(wall, BubbleArt::BarSprite(), ORDER_BOARD + 2,
                          {0.45f, 0.85f, 1.0f, 0.55f})
            ->size = {0.14f, 20.0f};
    }
    SceneObject* lines = Child(level, "Lines");
    // The two lines and the floor below are bare objects that mark a height and draw nothing. Only
    // the ceiling has a sprite, and it starts level with the upper line.
    Child(lines, "UpperLine", {0.0f, BubbleLayout::UPPER_LINE, 0.0f});
    Child(lines, "LowerLine", {0.0f, BubbleLayout::LOWER_LINE, 0.0f});
    SceneObject* ceiling = Child(lines, "Ceiling", {0.0f, BubbleLayout::UPPER_LINE, 0.0f});
    SpriteView::AddTo(ceiling, BubbleArt::BarSprite(), ORDER_BOARD + 2, {0.6f, 0.9f, 1.0f, 0.8f})
        ->size = {BubbleLayout::MAX_BOARD_WIDTH, 0.12f};
    Child(level, "Floor", {0.0f, BubbleLayout::FLOOR_Y, 0.0f});

    SceneObject* all = Child(level, "AllBubbles");
    // The placeholders hang under the bubbles' parent, so moving "AllBubbles" moves both together
    // and the free cells stay in step with the board.
    Child(all, "AllPlaceholders");
}

void MakeShooter(SceneObject* level) {
    // The shooter's own origin is the middle of the centre ball. MakeAiming and MakeSwitchButtons
    // work out their canvas heights from the same SHOOTER_Y, so changing that constant moves the
    // touch zones along.
    SceneObject* shooter =
        Child(level, "ShooterPath", {BubbleLayout::SHOOTER_X, BubbleLayout::SHOOTER_Y, 0.0f});
    shooter->AddComponent<ShooterPath>();
    SceneObject* base = Child(shooter, "Base", {0.0f, 0.0f, 0.1f});
    SpriteView::AddTo(base, BubbleArt::RingSprite(), ORDER_BUBBLE - 1, {0.5f, 0.9f, 1.0f, 0.7f})
        ->size = {1.9f, 1.9f};
    // The offsets of the side balls, 1.7 across and 0.65 down, are written again in
    // MakeSwitchButtons. Change both, or the tap zones no longer lie over the balls.
    const std::tuple<const char*, Vec3, float> balls[] = {
        {"BallCenter", {0.0f, 0.0f, -0.3f}, 1.35f},
        {"BallLeft", {-1.7f, -0.65f, -0.3f}, 0.85f},
        {"BallRight", {1.7f, -0.65f, -0.3f}, 0.85f}};
    for (const auto& [name, at, size] : balls) {
        SceneObject* holder = Child(shooter, name, at);
        SceneObject* bubble = Child(holder, "Bubble");
        // The size is set on the inner "Bubble" and the holder keeps scale 1, so a piece put
        // straight under the holder is not resized with the ball.
        bubble->GetTransform().SetLocalScale(Vec3(size));
    }

    SceneObject* dots = Child(level, "Dots");
    // The whole pool, "Dot0" to "Dot239", is made hidden at build time, so showing a dot means
    // placing it and switching it on, with no object created while the player drags.
    for (int i = 0; i < DOT_POOL; ++i) {
        SceneObject* dot = Child(dots, "Dot" + std::to_string(i));
        SpriteView::AddTo(dot, BubbleArt::DotSprite(), ORDER_MARK)->size = {0.17f, 0.17f};
        dot->SetActive(false);
    }

    SceneObject* hand = Child(level, "Hand", {0.0f, -4.0f, -2.0f});
    SpriteView::AddTo(hand, BubbleArt::HandSprite(), ORDER_SHOW + 2);
    SceneObject* ripple = Child(hand, "HandRipleAnimator", {-0.12f, 0.45f, 0.01f});
    SpriteView::AddTo(ripple, BubbleArt::RingSprite(), ORDER_SHOW + 1, {1, 1, 1, 0.8f})->size = {
        0.6f, 0.6f};
    // The ripple has its own switch besides the hand's, so showing the hand alone does not show
    // the ripple.
    ripple->SetActive(false);
    hand->SetActive(false);

    SceneObject* star = Child(level, "ShootingStar", {-4.2f, -8.7f, -0.5f});
    SpriteView::AddTo(star, BubbleArt::SparkleSprite(), ORDER_EFFECT, {1.0f, 0.95f, 0.6f, 0.9f})
        ->size = {0.8f, 0.8f};
    // At 12 sparks a second living about one second, some dozen trail behind the star. Unlike the
    // hand, the star is left switched on.
    Burst(star, "Trail",
          {0, 0.6f, 0.12f, 1.0f, {1, 0.95f, 0.6f, 0.9f}, {1, 0.6f, 0.2f, 0}, 0.0f, true, 12.0f});

    SceneObject* collector = Child(level, "BallsCollector", {0.0f, -9.35f, 0.0f});
    SceneObject* face = Child(collector, "Face");
    SpriteView::AddTo(face, BubbleArt::BarSprite(), ORDER_BUBBLE - 1, {0.25f, 0.55f, 0.8f, 0.9f})
        ->size = {6.0f, 0.45f};
    for (int k = 1; k <= 3; ++k) {
        // The three sparkles stand at x -2, 0 and 2 on the collector's face, each one hidden until
        // it is switched on by itself.
        SceneObject* shine = Child(face, "ShiningStar" + std::to_string(k),
                                   {-2.0f + 2.0f * static_cast<float>(k - 1), 0.15f, -0.1f});
        SpriteView::AddTo(shine, BubbleArt::SparkleSprite(), ORDER_EFFECT, {1, 1, 0.8f, 1})
            ->size = {0.7f, 0.7f};
        shine->SetActive(false);
    }
}

void MakeSplashAndShows(SceneObject* level) {
    SceneObject* splash = Child(level, "Splash");
    // At 20 units of height, 40 units of width let the band run from edge to edge on screens up to
    // 2:1.
    SceneObject* band = Child(splash, "Band", {0.0f, 1.0f, -0.5f});
    SpriteView::AddTo(band, BubbleArt::BarSprite(), ORDER_SHOW - 1, {0.05f, 0.1f, 0.25f, 0.75f})
        ->size = {40.0f, 3.2f};
    SceneObject* notes = Child(splash, "SplashNotes");
    for (const auto& [type, text] :
         {std::pair{"Basic", "POP THEM ALL!"}, {"Mega1", "FREE THE GOLDEN STAR!"}}) {
        // Both notes stand in the same place and have their own switches, so showing a splash
        // takes two steps: switch on the splash, and exactly one note.
        SceneObject* note = Child(notes, type, {0.0f, 1.0f, -1.0f});
        Text3D(note, text, 0.9f, GOLD, ORDER_SHOW);
        note->SetActive(false);
    }
    splash->SetActive(false);

    SceneObject* models = Child(level, "LevelFinisheModels");
    // The model's origin lies 2 units below the bottom edge of the view, which is at -10. Its
    // medal and stars are placed relative to that low start, so a change of -12 shifts all of
    // them.
    SceneObject* win = Child(models, "LevelWinModel", {0.0f, -12.0f, -1.0f});
    SceneObject* medal = Child(win, "Medal", {0.0f, 4.4f, 0.0f});
    SpriteView::AddTo(medal, BubbleArt::BubbleSprite("mega1"), ORDER_SHOW)->size = {3.2f, 3.2f};
    SceneObject* stars = Child(win, "Stars");
    // Each star flies 6 units above where it stands when the show starts (model at -12).
    const Vec3 starAt[] = {{-2.6f, 5.6f, -0.5f}, {0.0f, 6.1f, -0.5f}, {2.6f, 5.6f, -0.5f}};
    // With the model at -12 the middle star stands at -5.9 and ends its flight at 0.1; the outer
    // two stand at -6.4 and end at -0.4. Each star has its own switch, so a win can show fewer
    // than three.
    for (int k = 0; k < 3; ++k) {
        SceneObject* star = Child(stars, "Star" + std::to_string(k + 1), starAt[k]);
        SpriteView::AddTo(star, BubbleArt::StarSprite(), ORDER_SHOW + 1, GOLD)->size = {1.8f, 1.8f};
        star->SetActive(false);
    }
    win->SetActive(false);
    SceneObject* fail = Child(models, "LevelFail", {0.0f, 2.2f, -1.0f});
    Text3D(fail, "OUT OF SHOTS", 1.2f, {1.0f, 0.45f, 0.45f, 1.0f}, ORDER_SHOW);
    SceneObject* sad = Child(fail, "Bubble", {0.0f, 2.4f, 0.0f});
    SpriteView::AddTo(sad, BubbleArt::BubbleSprite("asteroid"), ORDER_SHOW)->size = {2.0f, 2.0f};
    fail->SetActive(false);

    // One unit above the top edge of the view at 10, so the stars start out of sight and gravity
    // brings them in.
    SceneObject* rain = Child(level, "RainOfStars", {0.0f, 11.0f, -0.8f});
    Burst(rain, "Stars",
          {0,
           1.0f,
           0.25f,
           4.0f,
           {0.7f, 0.75f, 0.9f, 0.7f},
           {0.5f, 0.5f, 0.7f, 0.0f},
           0.3f,
           true,
           25.0f});
    rain->SetActive(false);
    SceneObject* note = Child(level, "YouWinNote", {0.0f, 5.7f, -1.0f});
    Text3D(note, "YOU WIN!", 1.5f, GOLD, ORDER_SHOW + 2);
    note->SetActive(false);
    SceneObject* shining = Child(level, "StaticShiningStars", {0.0f, 3.0f, -0.8f});
    Burst(shining, "Glitter",
          {0, 1.5f, 0.22f, 1.2f, {1, 1, 0.8f, 1}, {1, 0.8f, 0.3f, 0}, 0.0f, true, 30.0f});
    shining->SetActive(false);

    SceneObject* buttons = Child(level, "StaticButtons");
    for (const auto& [name, text, x, color] :
         {std::tuple{"NextLevel", "NEXT", 1.9f, Color(0.25f, 0.75f, 0.35f, 1.0f)},
          {"RetryLevel", "RETRY", -1.9f, Color(0.3f, 0.5f, 0.9f, 1.0f)}}) {
        // These are only drawings and take no taps. The taps go to the invisible buttons of
        // MakeEndPanels, which repeat the same x, y and size (1.9 or -1.9, -5.2, 3.2 by 1.2);
        // change both places together.
        SceneObject* button = Child(buttons, name, {x, -5.2f, -1.0f});
        SpriteView::AddTo(button, BubbleArt::BarSprite(), ORDER_SHOW, color)->size = {3.2f, 1.2f};
        SceneObject* label = Child(button, "Text", {0.0f, -0.05f, -0.05f});
        Text3D(label, text, 0.6f, INK, ORDER_SHOW + 1);
        button->SetActive(false);
    }
}

void MakeFlyingPieces() {
    // A root of its own, outside the level object, so hiding or moving the level's parts leaves
    // these templates alone.
    SceneObject* pivots = engine::CreateObject("Pivots");
    SceneObject* folder = Child(pivots, "FlyingUIPivots");
    SceneObject* label = Child(folder, "FlyingLabel");
    Text3D(Child(label, "Text"), "100", 0.55f, {1.0f, 0.95f, 0.55f, 1.0f}, ORDER_SHOW + 3);
    SceneObject* star = Child(folder, "FlyingStar");
    star->GetTransform().SetLocalScale(Vec3(0.1f));
    SpriteView::AddTo(star, BubbleArt::StarSprite(), ORDER_SHOW + 3, GOLD);
    Burst(folder, "Sparks", {30, 3.0f, 0.22f, 0.8f, {1, 0.95f, 0.5f, 1}, {1, 0.6f, 0.1f, 0}});
    // Switches off each direct child rather than the folder, so a piece added above is hidden
    // without a line of its own. The label's inner "Text" stays on and shows as soon as its parent
    // does.
    for (engine::Transform* child : folder->GetTransform().Children()) {
        child->Object().SetActive(false);
    }
}

// ---- Canvas ----

Vec2 CanvasAt(Vec2 world) { return world * CANVAS_PER_UNIT; }

// Builds a standard button and then restyles it: the sprite becomes the rounded panel and the
// caption gets the shared colour, weight and size. The builder's button must carry an Image, which
// is used unchecked, while a missing "Text" child just skips the caption's styling.
engine::Button* MakeButton(SceneObject* parent, const std::string& name, const UiLayout& layout,
                           const std::string& caption, Color color, std::function<void()> onClick,
                           float fontSize = 44.0f) {
    engine::Button* button =
        UiBuilder::MakeButton(parent, name, layout, caption, color, std::move(onClick));
    button->Object().GetComponent<engine::Image>()->sprite = BubbleArt::PanelSprite();
    if (engine::Transform* text = button->Object().GetTransform().Find("Text")) {
        auto* label = text->Object().GetComponent<engine::Label>();
        label->color = INK;
        label->bold = true;
        label->fontSize = fontSize;
    }
    return button;
}

// Adds one switch to the menu. The y offset is measured from the menu button, which is the parent,
// and the handler goes through OnMain like the other controller buttons.
void MakeOption(SceneObject* menu, const std::string& name, float y, const std::string& caption,
                void (BubbleShooterLevel::*handler)()) {
    engine::Button* button =
        MakeButton(menu, name, UiLayout::At({0.0f, y}, {150.0f, 130.0f}), caption,
                   {0.2f, 0.35f, 0.7f, 0.95f}, OnMain(handler), 34.0f);
    engine::Image* off = UiBuilder::MakeImage(&button->Object(), "ImageButtonOff",
                                              UiLayout::At({0.0f, 0.0f}, {170.0f, 16.0f}),
                                              {1.0f, 0.3f, 0.25f, 0.95f});
    // A thin bar turned by 40 degrees makes the stroke across the caption that marks the option as
    // off. It starts hidden, and with raycasts off it does not catch the tap meant for the button
    // beneath.
    off->Object().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 40.0f});
    off->raycastTarget = false;
    off->Object().SetActive(false);
}

void MakeHud(SceneObject* root) {
    // Stretched over the full width, 290 high with its centre 145 below the top edge, so it ends
    // exactly 290 down. MakeAiming uses the same 290 as its top inset.
    engine::Image* top = UiBuilder::MakeImage(
        root, "TopBar",
        UiLayout::Between({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 290.0f}, {0.0f, -145.0f}),
        {0.02f, 0.05f, 0.14f, 1.0f});
    top->raycastTarget = false;

    SceneObject* bar =
        &UiBuilder::MakeImage(root, "ProgressBarPoints",
                              UiLayout::At({0.0f, -75.0f}, {620.0f, 38.0f}, {0.5f, 1.0f}),
                              {0.12f, 0.16f, 0.32f, 0.95f}, BubbleArt::PanelSprite())
             ->Object();
    bar->GetComponent<engine::Image>()->raycastTarget = false;
    engine::Image* line = UiBuilder::MakeImage(bar, "ProgressLine", UiLayout::Fill(5, 5, 5, 5),
                                               {0.35f, 0.85f, 1.0f, 1.0f});
    // The line lies full length inside the bar and shows progress through its fill amount, so it
    // starts at 0 and is not resized.
    line->fillAmount = 0.0f;
    line->raycastTarget = false;

    SceneObject* stars =
        &UiBuilder::MakePanel(root, "Stars",
                              UiLayout::At({0.0f, -75.0f}, {620.0f, 38.0f}, {0.5f, 1.0f}))
             ->Object();
    const float bars[] = {BubbleShooterLevel::star1bar, BubbleShooterLevel::star2bar,
                          BubbleShooterLevel::star3bar};
    for (int i = 0; i < 3; ++i) {
        // This panel has the bar's place and width, so a threshold turns into an offset from the
        // middle: 0.5 gives 0, 0.75 gives 155 and 0.9 gives 248. The stars thus stand about where
        // the line reaches their share, and follow the constants.
        engine::Image* empty =
            UiBuilder::MakeImage(stars, "Star" + std::to_string(i + 1),
                                 UiLayout::At({(bars[i] - 0.5f) * 620.0f, 0.0f}, {78.0f, 78.0f}),
                                 {0.3f, 0.32f, 0.45f, 0.95f}, BubbleArt::StarSprite());
        empty->raycastTarget = false;
        // The gold star lies over the grey one as its child. Earning a star means switching this
        // child on; the grey one stays in place below it.
        engine::Image* full = UiBuilder::MakeImage(&empty->Object(), "StarFull", UiLayout::Fill(),
                                                   GOLD, BubbleArt::StarSprite());
        full->raycastTarget = false;
        full->Object().SetActive(false);
    }
    SceneObject* points =
        &UiBuilder::MakePanel(root, "PointsText",
                              UiLayout::At({0.0f, -175.0f}, {420.0f, 90.0f}, {0.5f, 1.0f}))
             ->Object();
    UiBuilder::MakeLabel(points, "Text", UiLayout::Fill(), "0", 72.0f, INK)->bold = true;

    // Placed from a world x, so the counter keeps its distance to the shooter at every screen
    // width: -3.9 units are 374.4 canvas units left of the middle.
    SceneObject* shots = &UiBuilder::MakeImage(root, "ShotsCounter",
                                               UiLayout::At({CanvasAt({-3.9f, 0.0f}).x, 190.0f},
                                                            {170.0f, 170.0f}, {0.5f, 0.0f}),
                                               {0.15f, 0.3f, 0.6f, 0.9f}, BubbleArt::RoundSprite())
                              ->Object();
    shots->GetComponent<engine::Image>()->raycastTarget = false;
    UiBuilder::MakeLabel(shots, "Text", UiLayout::Fill(0, 20, 0, 0), "0", 70.0f, INK)->bold = true;
    UiBuilder::MakeLabel(shots, "Caption", UiLayout::At({0.0f, -52.0f}, {170.0f, 40.0f}), "SHOTS",
                         26.0f, {0.85f, 0.92f, 1.0f, 1.0f});
    shots->SetActive(false);

    engine::Button* levels = MakeButton(
        root, "LevelsScreenButton", UiLayout::At({-40.0f, -230.0f}, {200.0f, 70.0f}, {1.0f, 1.0f}),
        "Level", {0.2f, 0.45f, 0.3f, 0.85f},
        OnMain(&BubbleShooterLevel::OnClick_LevelsScreenButton), 30.0f);
    levels->Object().SetActive(false);
}

void MakeSwitchButtons(SceneObject* root) {
    // The layout counts from the bottom edge, while the world's y counts from the middle, so the
    // camera's half height is added before scaling. The 0.65 is the drop of the side balls below
    // the shooter.
    const float bottom =
        (BubbleLayout::CAMERA_HALF_HEIGHT + BubbleLayout::SHOOTER_Y - 0.65f) * CANVAS_PER_UNIT;
    for (const auto& [name, x, right] :
         {std::tuple{"SwitchBallLeft", -1.7f, false}, {"SwitchBallRight", 1.7f, true}}) {
        // Fully transparent, because the ball drawn in the world is what the player sees. The flag
        // is captured by an initializer, as a lambda could not capture a structured binding by
        // name before C++20.
        engine::Button* button =
            UiBuilder::MakeButton(root, name,
                                  UiLayout::At({CanvasAt({x, 0.0f}).x, bottom}, {170.0f, 170.0f},
                                               {0.5f, 0.0f}, {0.5f, 0.5f}),
                                  "", {1, 1, 1, 0.0f}, [right = right] {
                                      if (ShooterPath* shooter = Shooter()) {
                                          right ? shooter->ShooterPath_OnSwitchRight()
                                                : shooter->ShooterPath_OnSwitchLeft();
                                      }
                                  });
        (void)button;
    }
}

void MakeAiming(SceneObject* root) {
    // The aiming area runs from the height of the shooter's centre up to the top bar, so a touch
    // that begins below the shooter does not start an aim.
    const float bottom =
        (BubbleLayout::CAMERA_HALF_HEIGHT + BubbleLayout::SHOOTER_Y) * CANVAS_PER_UNIT;
    engine::PointerHandlers* aim =
        UiBuilder::MakeTouchArea(root, "PanelAiming", UiLayout::Fill(0, bottom, 0, 290));
    // The three handlers pass the pointer's position on unchanged. Each finds the shooter for
    // itself, so a drag or release after the shooter is gone is simply dropped.
    aim->onPointerDown = [](Vec2 p) {
        if (ShooterPath* s = Shooter()) s->ShooterPath_OnPointerDown(p);
    };
    aim->onDrag = [](Vec2 p) {
        if (ShooterPath* s = Shooter()) s->ShooterPath_OnDrag(p);
    };
    aim->onPointerUp = [](Vec2 p) {
        if (ShooterPath* s = Shooter()) s->ShooterPath_OnPointerUp(p);
    };
    // The keys aim and shoot while nothing covers the aiming panel.
    engine::UiFocusNavigator::Current().SetGameSurface(&aim->Object());
}

void MakeNotes(SceneObject* root) {
    SceneObject* level =
        &UiBuilder::MakePanel(root, "LevelNumber", UiLayout::At({0.0f, 420.0f}, {1000.0f, 160.0f}))
             ->Object();
    UiBuilder::MakeLabel(level, "Text", UiLayout::Fill(), "LEVEL", 120.0f, GOLD)->bold = true;
    level->SetActive(false);

    SceneObject* info = &UiBuilder::MakePanel(root, "InformationPanels")->Object();
    // Both hints share one place, so no more than one should be on at a time. Their folder stays
    // on; each panel has its own switch.
    for (const auto& [name, text] : {std::pair{"InfoAimAndShoot", "Drag to aim, let go to shoot"},
                                     {"InfoSwitchColor", "Tap a side ball to swap it in"}}) {
        engine::Image* panel =
            UiBuilder::MakeImage(info, name, UiLayout::At({0.0f, -150.0f}, {860.0f, 130.0f}),
                                 {0.05f, 0.1f, 0.3f, 0.85f}, BubbleArt::PanelSprite());
        // Raycasts are off so that a drag starting on the hint still reaches the aiming area
        // beneath.
        panel->raycastTarget = false;
        UiBuilder::MakeLabel(&panel->Object(), "Text", UiLayout::Fill(), text, 48.0f, INK)->bold =
            true;
        panel->Object().SetActive(false);
    }
}

void MakeEndPanels(SceneObject* root) {
    engine::Image* won =
        UiBuilder::MakeImage(root, "LevelWinPanel", UiLayout::Fill(), {0.0f, 0.0f, 0.05f, 0.35f});
    // The win panel only tints the screen and takes no taps itself; its two buttons do.
    won->raycastTarget = false;
    for (const auto& [name, x, handler] :
         {std::tuple{"ButtonNext", 1.9f, &BubbleShooterLevel::OnClick_NextLevel},
          {"ButtonRetry", -1.9f, &BubbleShooterLevel::OnClick_RetryLevel}}) {
        // Invisible buttons laid over the drawn "NEXT" and "RETRY" of MakeSplashAndShows. CanvasAt
        // converts both place and size: (1.9, -5.2) becomes (182.4, -499.2), and 3.2 by 1.2
        // becomes 307.2 by 115.2.
        UiBuilder::MakeButton(&won->Object(), name,
                              UiLayout::At(CanvasAt({x, -5.2f}), CanvasAt({3.2f, 1.2f})), "",
                              {1, 1, 1, 0.0f}, OnMain(handler));
    }
    won->Object().SetActive(false);

    engine::Image* failed = UiBuilder::MakeImage(root, "LevelFailedPanel", UiLayout::Fill(),
                                                 {0.05f, 0.0f, 0.02f, 0.45f});
    UiBuilder::MakeLabel(&failed->Object(), "Title", UiLayout::At({0.0f, -60.0f}, {900.0f, 100.0f}),
                         "No shots left", 60.0f, {1.0f, 0.8f, 0.8f, 1.0f});
    // Unlike the win panel's buttons, this one has its own sprite and caption and needs no drawing
    // in the world behind it.
    MakeButton(&failed->Object(), "ButtonRetry", UiLayout::At({0.0f, -420.0f}, {420.0f, 140.0f}),
               "TRY AGAIN", {0.3f, 0.5f, 0.95f, 1.0f},
               OnMain(&BubbleShooterLevel::OnClick_RetryLevel), 56.0f);
    failed->Object().SetActive(false);
}

void MakeLevelsScreen(SceneObject* root) {
    // Builds one page of level buttons, used again for each page: the arrows call TurnPage on the
    // component and no further buttons are made here. The screen is hidden at the end, once all
    // its children exist.
    engine::Image* screen =
        UiBuilder::MakeImage(root, "LevelsScreen", UiLayout::Fill(), {0.02f, 0.05f, 0.14f, 1.0f});
    SceneObject* object = &screen->Object();
    auto* pages = object->AddComponent<BubbleLevelsScreen>();
    (void)pages;
    UiBuilder::MakeLabel(object, "Title",
                         UiLayout::At({0.0f, -330.0f}, {900.0f, 120.0f}, {0.5f, 1.0f}), "LEVELS",
                         96.0f, GOLD)
        ->bold = true;
    SceneObject* grid =
        &UiBuilder::MakePanel(object, "Grid", UiLayout::At({0.0f, -40.0f}, {900.0f, 1100.0f}))
             ->Object();
    for (int i = 0; i < BubbleLevelsScreen::BUTTONS_PER_PAGE; ++i) {
        // Four columns centred on 0, with integer division giving the row. Button 0 lands at
        // (-322.5, 430) and button 5, in column 1 of row 1, at (-107.5, 215). Row 2 lies on the
        // middle, so the grid is balanced for five rows.
        const float x = (static_cast<float>(i % 4) - 1.5f) * 215.0f;
        const float y = (2.0f - static_cast<float>(i / 4)) * 215.0f;
        // Made with an empty click handler, because the LevelButton it has to call can only be
        // added once the button exists. The listener is attached just after that, and its pointer
        // is to a component on the same object.
        engine::Button* button = MakeButton(grid, "LevelButton" + std::to_string(i + 1),
                                            UiLayout::At({x, y}, {180.0f, 180.0f}), "1",
                                            {0.3f, 0.65f, 1.0f, 1.0f}, {}, 64.0f);
        auto* level = button->Object().AddComponent<LevelButton>();
        button->onClick.AddListener([level] { level->OnClick_LevelButton(); });
        engine::Image* lock = UiBuilder::MakeImage(&button->Object(), "Lock",
                                                   UiLayout::At({0.0f, -55.0f}, {60.0f, 60.0f}),
                                                   {1, 1, 1, 0.9f}, BubbleArt::LockSprite());
        lock->raycastTarget = false;
        for (int k = 1; k <= 3; ++k) {
            // The stars stand at x -45, 0 and 45 along the button's lower part. Raycasts are off
            // for them and for the lock, so a tap on either still presses the button.
            engine::Image* star = UiBuilder::MakeImage(
                &button->Object(), "Star" + std::to_string(k),
                UiLayout::At({(static_cast<float>(k) - 2.0f) * 45.0f, -62.0f}, {44.0f, 44.0f}),
                GOLD, BubbleArt::StarSprite());
            star->raycastTarget = false;
        }
    }
    for (const auto& [name, caption, x, by] :
         {std::tuple{"PagePrevious", "<", -330.0f, -1}, {"PageNext", ">", 330.0f, 1}}) {
        // The arrows step by -1 and 1. The pointer they capture is to the component on the screen
        // object, their own parent.
        MakeButton(
            object, name, UiLayout::At({x, 200.0f}, {160.0f, 130.0f}, {0.5f, 0.0f}), caption,
            {0.2f, 0.35f, 0.7f, 0.95f}, [pages, by = by] { pages->TurnPage(by); }, 64.0f);
    }
    object->SetActive(false);
}

void MakeMenu(SceneObject* root) {
    SceneObject* menu = &UiBuilder::MakePanel(root, "MenuFolder")->Object();
    MakeButton(menu, "ButtonBack", UiLayout::At({40.0f, -40.0f}, {150.0f, 130.0f}, {0.0f, 1.0f}),
               "<", {0.2f, 0.35f, 0.7f, 0.9f}, OnMain(&BubbleShooterLevel::OnClick_LevelScreenShow),
               64.0f)
        ->Object()
        .SetActive(false);
    // The three options are made as children of this button, so hiding it hides them too. They
    // stand 150 apart and are 130 high, which leaves gaps of 20.
    engine::Button* button = MakeButton(
        menu, "ButtonMenu", UiLayout::At({-40.0f, -40.0f}, {150.0f, 130.0f}, {1.0f, 1.0f}), "=",
        {0.2f, 0.35f, 0.7f, 0.9f}, OnMain(&BubbleShooterLevel::OnClick_MenuButton), 64.0f);
    SceneObject* menuObject = &button->Object();
    MakeOption(menuObject, "ButtonSounds", -160.0f, "FX",
               &BubbleShooterLevel::OnClick_ButtonSounds);
    MakeOption(menuObject, "ButtonMusic", -310.0f, "Music",
               &BubbleShooterLevel::OnClick_ButtonMusic);
    MakeOption(menuObject, "ButtonSymbols", -460.0f, "Signs",
               &BubbleShooterLevel::OnClick_ButtonSymbols);
    menuObject->SetActive(false);
}

void MakeCanvas(SceneObject* controller) {
    engine::Canvas* canvas = UiBuilder::MakeCanvas("Canvas");
    // Scales the canvas by height alone. With any share of the width in it, CANVAS_PER_UNIT would
    // hold at one screen shape only, and the touch zones would drift off the balls and drawn
    // buttons.
    canvas->matchWidthOrHeight = 1.0f;
    SceneObject* canvasRoot = &canvas->Object();
    SceneObject* root = &UiBuilder::MakePanel(canvasRoot, "BubbleShooterCanvas")->Object();

    // The board's column: as wide as the screen, never wider than 9:16.
    const float screenAspect = static_cast<float>(engine::Screen::width) /
                               static_cast<float>(std::max(engine::Screen::height, 1));
    // A 1080 by 2400 screen gives 864 units; 1080 by 1920 and anything wider gives 1080. The
    // divisor above is kept at 1 or more, so a height of 0 causes no division by zero.
    const float column = std::min(1920.0f * screenAspect, 1080.0f);
    SceneObject* corners =
        &UiBuilder::MakePanel(root, "CanvasCorners",
                              UiLayout::Between({0.5f, 0.0f}, {0.5f, 1.0f}, {column, 0.0f}))
             ->Object();
    // Panels of zero size that draw nothing. They mark the column's top corners, from which the
    // board's edges can be read as positions.
    for (const auto& [name, anchor] :
         {std::pair{"LeftTop", Vec2(0.0f, 1.0f)}, {"RightTop", Vec2(1.0f, 1.0f)}}) {
        UiBuilder::MakePanel(corners, name, UiLayout::At({0.0f, 0.0f}, {0.0f, 0.0f}, anchor));
    }
    // The order matters where panels overlap, as later ones lie on top. The switch buttons reach
    // about 23 units into the aiming area and must come after it; the levels screen has to cover
    // the HUD, and the menu comes last to stay within reach above it.
    MakeAiming(root);
    MakeHud(root);
    MakeSwitchButtons(root);
    MakeNotes(root);
    MakeEndPanels(root);
    MakeLevelsScreen(root);
    MakeMenu(root);
    // A sibling after the game's panel, so message boxes lie over everything in it. The builder
    // receives the controller's object before the BubbleShooterLevel component has been added to
    // it.
    SceneObject* dialogs = engine::CreateObject("Dialogs", canvasRoot);
    BuildDialogMsgBox(*dialogs, controller);
}

}  // namespace

// Builds the scene in one pass, with nothing loaded from a scene file. Most helpers hang their
// pieces under the level object by fixed names, which other code uses to find them by path, so
// renaming a piece here means changing its users too.
void BuildBubbleShooterScene(engine::Scene&) {
    SetUpLayers();
    // Read once and handed to the templates, so they start out matching the player's choice;
    // symbols are on when nothing is stored.
    const bool symbols = AppSettings::GetValueBool(BubbleShooterLevel::SYMBOLS_SETTING, true);
    // Made first so that it starts and steps before the rest of the board.
    SceneObject* level = engine::CreateObject(BubbleShooterLevel::OBJECT_NAME);
    MakeCamera();
    engine::CreateObject("Runtime");
    MakeFlyingPieces();
    MakeBoard(level);
    MakePivots(level, symbols);
    MakeExplosions(level);
    MakeShooter(level);
    MakeSplashAndShows(level);
    MakeCanvas(level);
    Sounds::CreateSceneObjects();
    // Added last, so the board, templates, canvas and sounds all exist by the time the controller
    // first looks for them. Until this line, Controller() finds nothing.
    level->AddComponent<BubbleShooterLevel>();
}
