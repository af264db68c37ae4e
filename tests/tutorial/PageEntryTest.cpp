// Each tutorial page, entered at any moment of the page before it, shows its demonstration
// clean: no ball of another page left in play, every ball and trail inside the frame, page 1's
// aim line and ghost ball live, page 2's labels apart and for the lit pegs only, page 4's ball
// in the barrel. HEXPEG_SHOTS=dir writes each entry as PNGs there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/PegPoints.h"
#include "platform/core/Entity.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/Rect.h"
#include "platform/render/TextLayout.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"
#include "tutorial/BallTutorial.h"
#include "tutorial/BarrelTutorial.h"
#include "tutorial/CanonTutorial.h"
#include "tutorial/PegTutorial.h"
#include "tutorial/TutorialManager.h"

namespace hexpeg {
namespace {

using namespace platform;

constexpr int kPageIn = 13;  // frames from an arrow to the new page's start
// Frames of each page's first cycle, and a little more.
constexpr int kCycle[] = {240, 330, 410, 110};

// A label's box in world units as drawn now.
Rect LabelBox(const WorldText& text) {
    TextStyle style;
    style.fontSize = text.fontSize;
    style.unitScale = 10.0f;  // 100 layout pixels a world unit
    style.bold = text.bold;
    style.alignment = text.alignment;
    TextLayout layout;
    layout.Update(text.text(), style);
    const Vec3 scale = text.transform().lossyScale();
    const Vec2 size{layout.metrics().width / 100.0f * std::fabs(scale.x),
                    layout.metrics().height / 100.0f * std::fabs(scale.y)};
    const Vec2 at = text.transform().position().xy();
    return Rect::MinMax(at - size * 0.5f, at + size * 0.5f);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

struct Case {
    const char* name;
    int from;                // 1-based page left
    int leaveAt;             // frames into its demonstration
    std::vector<int> pages;  // shown in turn, a moment each; the last one is checked
};

class PageEntryTest : public ::testing::Test {
protected:
    PageEntryTest() : t(test::HeadlessOptions(/*render=*/true)) {}

    void Open() {
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadScene("Home"));
        t.Frames(200);  // the splash
        Scene& home = *SceneManager::GetActiveScene();
        home.FindEntity("TutorialButton")->GetComponent<Button>()->Click();
        tutorial = TutorialManager::Instance();
        ASSERT_NE(tutorial, nullptr);
        balls = {tutorial->ballTutorialPage1.get(), tutorial->ballTutorialPage2.get(),
                 tutorial->ballTutorialPage3.get(), tutorial->ballTutorialPage4.get()};
    }
    // To a neighbouring page, and on until it has started.
    void Turn(int to) {
        if (to > tutorial->page() + 1)
            tutorial->NextPage();
        else
            tutorial->PreviousPage();
        ASSERT_EQ(tutorial->page() + 1, to);
        t.Frames(kPageIn);
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("HEXPEG_SHOTS"))
            t.app().SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    std::vector<PegPoints*> Labels() {
        std::vector<PegPoints*> out;
        SceneManager::GetActiveScene()->ForEachEntity([&](Entity& e) {
            if (PegPoints* p = e.GetComponent<PegPoints>()) out.push_back(p);
        });
        return out;
    }

    test::TestApp t;
    TutorialManager* tutorial = nullptr;
    std::vector<BallTutorial*> balls;
};

TEST_F(PageEntryTest, EachPageEnteredAtAnyMomentShowsItsDemonstrationClean) {
    const Case cases[] = {
        {"page 2 as page 1 fires", 1, 176, {2}},
        {"page 1 again in the second after its shot", 1, 190, {2, 1}},
        {"page 1 back while page 2's ball flies", 2, 60, {1}},
        {"page 3 while page 2's ball flies", 2, 40, {3}},
        {"page 3 while page 2 counts", 2, 279, {3}},
        {"page 4 while page 3's ball flies", 3, 20, {4}},
        {"page 4 late in page 3", 3, 330, {4}},
        {"page 2 back while page 3's ball flies", 3, 30, {2}},
        {"page 3 back while page 4's ball flies", 4, 30, {3}},
        {"page 4 a second time", 4, 50, {3, 4}},
    };
    Open();
    int shown = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (shown != c.from) {
            Turn(shown < c.from ? shown + 1 : shown - 1);
            shown = tutorial->page() + 1;
            t.Frames(kPageIn);
        }
        // Start the page afresh, then leave it at the chosen moment.
        Turn(c.from == 1 ? 2 : c.from - 1);
        t.Frames(kPageIn);
        Turn(c.from);
        t.Frames(static_cast<uint64_t>(c.leaveAt));
        for (int page : c.pages) {
            Turn(page);
            if (page != c.pages.back()) t.Frames(2);
        }
        shown = tutorial->page() + 1;
        const int p = shown - 1;
        std::string shotName = "page" + std::to_string(shown) + "-from" + std::to_string(c.from) +
                               "-at" + std::to_string(c.leaveAt);

        CanonTutorial& canon = *tutorial->canonTutorial;
        const Rect frame = tutorial->demonstrationFrame;
        BarrelTutorial& barrel = *tutorial->barrelTutorial->GetComponent<BarrelTutorial>();
        bool caught = false;
        bool labelsChecked = false;
        std::vector<std::string> labelTexts;
        std::vector<PegTutorial*> lit;
        for (int f = 0; f < kCycle[p]; ++f) {
            t.Frames(1);
            if (f == 10 || f == 45 || f == kCycle[p] / 2) Shot(shotName + "+" + std::to_string(f));
            for (int b = 0; b < 4; ++b) {
                BallTutorial* ball = balls[static_cast<size_t>(b)];
                if (!ball->entity().activeSelf()) continue;
                ASSERT_EQ(b, p) << "page " << b + 1 << "'s ball left in play, frame " << f;
                const Vec2 at = ball->transform().position().xy();
                const float r = ball->Radius() + 1e-3f;
                ASSERT_TRUE(at.x >= frame.x - r && at.x <= frame.xMax() + r &&
                            at.y >= frame.y - r && at.y <= frame.yMax() + r)
                    << "ball at " << at.x << ", " << at.y << " outside the frame, frame " << f;
            }
            if (p != 1 && f > 20) {
                ASSERT_TRUE(Labels().empty()) << "page 2's labels stayed, frame " << f;
            }
            if (p == 0 && f == 20) {
                EXPECT_TRUE(canon.ghostBallTrans->entity().activeSelf());
                EXPECT_TRUE(canon.lineRenderer->enabled());
                EXPECT_TRUE(canon.ableToShoot);
                EXPECT_NEAR(canon.lineRenderer->GetPosition(0).y, canon.shootTrans->position().y,
                            0.05f)
                    << "the line starts at the muzzle";
                EXPECT_FLOAT_EQ(tutorial->fingerPointerTrans->transform().localScale().x, 1.0f);
            }
            if (p == 1) {
                if (lit.empty() && f == 265)
                    for (const auto& peg : tutorial->pegTutorials)
                        if (peg->isHit()) lit.push_back(peg.get());
                const std::vector<PegPoints*> labels = Labels();
                for (PegPoints* label : labels) {
                    const std::string text =
                        label->entity().GetComponentInChildren<WorldText>()->text();
                    if (std::find(labelTexts.begin(), labelTexts.end(), text) == labelTexts.end())
                        labelTexts.push_back(text);
                }
                // Once the last label has popped: all of them up, none over another.
                if (!labelsChecked && !lit.empty() && labels.size() == lit.size() &&
                    f > 265 + 3 * static_cast<int>(lit.size()) + 15) {
                    labelsChecked = true;
                    Shot(shotName + "-labels");
                    std::vector<Rect> boxes;
                    for (PegPoints* label : labels)
                        boxes.push_back(
                            LabelBox(*label->entity().GetComponentInChildren<WorldText>()));
                    for (size_t i = 0; i < boxes.size(); ++i)
                        for (size_t j = i + 1; j < boxes.size(); ++j)
                            EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " over " << j;
                    for (const auto& peg : tutorial->pegTutorials)
                        EXPECT_EQ(peg->entity().activeSelf(), !peg->isHit())
                            << "only the lit pegs are counted";
                }
            }
            if (p == 3 && !barrel.splashPositionTrans->entity().children().empty()) caught = true;
        }
        if (p == 1) {
            EXPECT_TRUE(labelsChecked);
            ASSERT_FALSE(lit.empty());
            ASSERT_EQ(labelTexts.size(), lit.size());
            for (size_t i = 0; i < labelTexts.size(); ++i)
                EXPECT_EQ(labelTexts[i], "+<size=4>" + std::to_string(10 * (i + 1)));
        }
        if (p == 3) {
            EXPECT_TRUE(caught) << "page 4's ball never reached the barrel";
        }
    }
}

// However many pegs the ball lights, their labels come up apart: here every one of them (the
// last few then find room only above the frame).
TEST_F(PageEntryTest, ALongCountsLabelsKeepApart) {
    Open();
    Turn(2);
    t.Frames(60 * 4 + 20);  // the ball's flight
    BallTutorial& ball = *tutorial->ballTutorialPage2;
    Collision2D touch;
    touch.entity = &ball.entity();
    for (const auto& peg : tutorial->pegTutorials)
        peg->OnCollisionEnter2D(touch);
    const size_t pegs = tutorial->pegTutorials.size();
    std::vector<PegPoints*> labels;
    for (int f = 0; f < 120 && labels.size() < pegs; ++f) {
        t.Frames(1);
        labels = Labels();
    }
    ASSERT_EQ(labels.size(), pegs);
    t.Frames(15);  // the last one has popped
    Shot("page2-every-peg-lit");
    std::vector<Rect> boxes;
    for (PegPoints* label : labels)
        boxes.push_back(LabelBox(*label->entity().GetComponentInChildren<WorldText>()));
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " over " << j;
}

}  // namespace
}  // namespace hexpeg
