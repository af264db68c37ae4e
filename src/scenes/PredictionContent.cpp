/*
 * Sets up the cannon's trajectory prediction by handing it iteration limits, a template for the
 * simulated ball, one template for each of five peg shapes, and the look of the aim line.
 * BuildPrediction drives it and writes everything into the Canon. Nothing is spawned here: each
 * template wraps a function that adds the components to a root entity whenever a copy is made. The
 * ball's values are read while its template is being built, but a peg's geometry is looked up anew
 * for each copy.
 */
#include "scenes/PredictionContent.h"

#include <memory>
#include <vector>

#include "assets/GameArt.h"
#include "board/PegShapes.h"
#include "platform/core/Entity.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "scenes/SceneValues.h"
#include "shooting/Ball.h"
#include "shooting/Canon.h"
#include "shooting/DummyBall.h"
#include "shooting/DummyPeg.h"

namespace hexpeg {

using namespace platform;

namespace {

// A peg's copy: the board's collider of that shape (see BoardLoader) and nothing to see.
PrefabRef DummyPegTemplate(PegShape shape) {
    // Only the shape's enum value is captured, so the template holds no reference to a board peg.
    return std::make_shared<Prefab>("DummyPeg", [shape](Entity& root) {
        root.SetTag("Peg");
        const PegGeometry& g = PegShapes::Get(shape);
        if (g.circle) {
            root.AddComponent<CircleCollider2D>().SetRadius(g.radius);
        } else {
            PolygonCollider2D& polygon = root.AddComponent<PolygonCollider2D>();
            // One path per convex piece, with the piece's index as the path's index: a shape of
            // three pieces fills paths 0, 1 and 2 of a single collider.
            for (std::size_t k = 0; k < g.convexPieces.size(); ++k) {
                std::vector<Vec2> path;
                for (const ShapePoint& q : g.convexPieces[k])
                    path.push_back({q.x, q.y});
                polygon.SetPath(static_cast<int>(k), std::move(path));
            }
        }
        root.AddComponent<DummyPeg>();
    });
}

}  // namespace

PrefabRef MakeDummyBallTemplate(const Ball& ball) {
    const Entity& real = ball.entity();
    const CircleCollider2D* shape = real.GetComponent<CircleCollider2D>();
    const Rigidbody2D* body = real.GetComponent<Rigidbody2D>();
    // Copied now, so a later change to the ball (a test's, a tuning) shows as a mismatch.
    const float radius = shape ? shape->radius() : kBallRadius;
    const Vec2 offset = shape ? shape->offset() : Vec2{};
    const float density = shape ? shape->density() : 1.0f;
    // Only the pointer is copied, so the dummy shares the ball's material object, and edits made
    // inside that object reach both. Null when the ball has no collider.
    std::shared_ptr<PhysicsMaterial2D> material =
        shape ? shape->sharedMaterial() : std::shared_ptr<PhysicsMaterial2D>();
    // Rigidbody2D's own defaults when the ball has no body.
    float mass = 1.0f, gravity = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    bool autoMass = false, freeze = false;
    CollisionDetectionMode2D detection = CollisionDetectionMode2D::Discrete;
    if (body) {
        mass = body->mass();
        gravity = body->gravityScale();
        drag = body->drag();
        angularDrag = body->angularDrag();
        autoMass = body->useAutoMass();
        freeze = body->freezeRotation();
        detection = body->collisionDetectionMode();
    }
    const int layer = real.layer();
    // Captures by value because the template can outlive this call and the ball. Use only the
    // copied locals in here: shape and body would be captured as bare pointers and could dangle.
    return std::make_shared<Prefab>("DummyBall", [=](Entity& root) {
        root.SetLayer(layer);
        CircleCollider2D& circle = root.AddComponent<CircleCollider2D>();
        circle.SetRadius(radius);
        circle.SetOffset(offset);
        circle.SetDensity(density);
        circle.SetSharedMaterial(material);
        Rigidbody2D& rb = root.AddComponent<Rigidbody2D>();
        rb.SetMass(mass);
        rb.SetUseAutoMass(autoMass);
        rb.SetGravityScale(gravity);
        rb.SetDrag(drag);
        rb.SetAngularDrag(angularDrag);
        rb.SetFreezeRotation(freeze);
        rb.SetCollisionDetectionMode(detection);
        root.AddComponent<DummyBall>();
    });
}

void BuildPrediction(Scene&, Canon& canon, const SceneValues& values) {
    canon.maxIterations = values.Int("Canon", "maxIterations");
    canon.maxCollisions = values.Int("Canon", "maxCollisions");
    canon.maxStraightIterations = values.Int("Canon", "maxStraightIterations");
    // Starts at the full limit, so it has to come after maxIterations is read.
    canon.currentMaxIterations = canon.maxIterations;

    // With no ball set, dummyBallTemplate keeps whatever it held before.
    if (const Ball* ball = canon.ball.get()) canon.dummyBallTemplate = MakeDummyBallTemplate(*ball);
    canon.dummyPegTemplate = DummyPegTemplate(PegShape::Round);
    canon.dummyBrickTemplate = DummyPegTemplate(PegShape::Brick);
    canon.dummyBrickCurvedMediumTemplate = DummyPegTemplate(PegShape::CurvedBrickMedium);
    canon.dummyBrickCurvedSoftTemplate = DummyPegTemplate(PegShape::CurvedBrickSoft);
    canon.dummyBrickCurvedHardTemplate = DummyPegTemplate(PegShape::CurvedBrickHard);

    // Dots that crawl along the line as the prediction's fixed steps scroll it.
    if (LineRenderer* line = canon.lineRenderer.get()) {
        // Without the sprite the line keeps its current texture, while the tile length below is
        // still applied.
        if (const SpritePtr dash = GameArt::Get("aim_dash")) line->texture = dash->texture();
        line->textureTileLength = values.Float("Canon", "lineDashLength");
    }
}

}  // namespace hexpeg
