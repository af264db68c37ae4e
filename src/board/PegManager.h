// PegManager: owns the board: its seeded layout, the conversions, the pop-in and the evaluation.
#pragma once

#include <array>
#include <vector>

#include "board/LevelPattern.h"
#include "board/PegKinds.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/time/Routine.h"
#include "presentation/Callback.h"

namespace hexpeg {

class Peg;

/// Every board choice draws from TournamentPlatform::Random, in a fixed order, rejected draws
/// included, so every entrant of a match meets the same board. The containers and the Library
/// must be set before the component's entity is first active: the sections are drawn in Awake.
class PegManager : public platform::Singleton<PegManager> {
public:
    Callback FinishSetup;       // set by the caller before SetupPegs
    Callback FinishEvaluation;  // set by the caller before the evaluation starts
    platform::Ref<platform::Transform> topPatternContainer;
    platform::Ref<platform::Transform> middlePatternContainer;
    platform::Ref<platform::Transform> bottomPatternContainer;
    platform::Ref<LevelPattern> topPattern;
    platform::Ref<LevelPattern> middlePattern;  // empty when the top fills two or three slots
    platform::Ref<LevelPattern> bottomPattern;  // empty when the board needs none
    std::vector<platform::Ref<Peg>> pegs;       // every peg of the board; counted ones stay in it
    PegKindCounts counts;  // scene; the special kinds' may be lowered by ConvertPegs

    /// What the seeded draws chose, for the match summary and replays: the library indices of
    /// the top, middle and bottom sections (-1: none) and, by kind, the converted pegs'
    /// indices into `pegs`, in conversion order.
    struct DrawnBoard {
        int sections[3] = {-1, -1, -1};
        std::array<std::vector<int>, kPegKindCount> converted;
    };
    DrawnBoard drawn;

    /// Draws and instantiates the sections.
    void Awake() override;
    /// Collects the sections' pegs and hides them (scale 0).
    void Start() override;

    /// The conversions, then the pop-in; FinishSetup at its end.
    void SetupPegs();
    /// Lowers the special counts to fit the board, then converts every kind in turn, each
    /// from the pegs no kind has taken and that are not Metal.
    void ConvertPegs();
    /// Pops the pegs in 0.035 s of scaled time apart, then invokes FinishSetup.
    platform::Routine SetupPegsRoutine();

    /// Called by a peg as it lights.
    void AddPegToHitList(Peg& pegToAdd);
    /// Pegs lit by the current shot.
    int GetPegsHitAmount() const;
    /// Pegs in `pegs` that are neither lit nor Metal: what is left to clear.
    int GetRemainingPegs() const;
    /// After 0.5 s of scaled time counts the shot's hit pegs 0.05 s apart, clears the list and
    /// invokes FinishEvaluation. Start it on this component, so it dies with the board.
    platform::Routine EvaluateCurrentPegsRoutine();
    /// Starts EvaluateCurrentPegsRoutine on this component.
    void EvaluateCurrentPegs();

private:
    // Converts `amount` pegs into `kind`, each drawn from `pegs` until one is eligible.
    void ConvertDrawnPegs(PegKind kind, int amount);

    std::vector<platform::Ref<Peg>> hitPegs;  // lit by the current shot, in order
};

}  // namespace hexpeg
