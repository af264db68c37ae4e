#include "board/PegManager.h"

#include <algorithm>

#include "board/Peg.h"
#include "platform/core/Prefab.h"
#include "platform/tournament/TournamentPlatform.h"
#include "presentation/Library.h"

namespace hexpeg {

using namespace platform;

namespace {

int Draw(int n) {
    return TournamentPlatform::Random(0, n);
}

int SizeOf(const PrefabRef& entry) {
    if (!entry) return 0;
    const nlohmann::json& data = entry->data();
    const auto it = data.find("patternSize");
    return it != data.end() && it->is_number_integer() ? it->get<int>() : 1;
}

// Draws until `eligible` accepts, as the layout requires. The loader refuses section sets that
// could leave no eligible entry; the check here keeps any other set from hanging: -1, no draw.
template <class Eligible>
int DrawUntil(int n, Eligible eligible) {
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = eligible(i);
    if (!any) return -1;
    for (;;) {
        const int idx = Draw(n);
        if (eligible(idx)) return idx;
    }
}

Ref<LevelPattern> Place(const PrefabRef& entry, const Ref<Transform>& container) {
    if (!entry) return {};
    Entity& section = Instantiate(entry, container.get());
    return Ref<LevelPattern>(section.GetComponent<LevelPattern>());
}

}  // namespace

void PegManager::Awake() {
    const Library* library = Library::Instance();
    if (!library || library->levelPatternsObjects.empty()) return;
    const std::vector<PrefabRef>& entries = library->levelPatternsObjects;
    const int n = static_cast<int>(entries.size());
    auto size = [&](int i) { return SizeOf(entries[static_cast<std::size_t>(i)]); };

    const int a = Draw(n);
    drawn.sections[0] = a;
    topPattern = Place(entries[static_cast<std::size_t>(a)], topPatternContainer);
    const int topSize = size(a);
    if (topSize == 3) return;

    int b = -1;
    if (topSize == 1) {
        b = DrawUntil(n, [&](int i) { return i != a && size(i) <= 2; });
        drawn.sections[1] = b;
        if (b >= 0) {
            middlePattern = Place(entries[static_cast<std::size_t>(b)], middlePatternContainer);
            if (size(b) == 2) return;
        }
    }
    const int c = DrawUntil(n, [&](int i) { return i != a && i != b && size(i) <= 1; });
    drawn.sections[2] = c;
    if (c >= 0) bottomPattern = Place(entries[static_cast<std::size_t>(c)], bottomPatternContainer);
}

void PegManager::Start() {
    // No section drawn (no library): the list stays as the scene set it.
    if (!topPattern) return;
    pegs.clear();
    for (const Ref<LevelPattern>* section : {&topPattern, &middlePattern, &bottomPattern}) {
        if (!*section) continue;
        for (const Ref<Peg>& peg : (*section)->pegs)
            if (peg) pegs.push_back(peg);
    }
    for (const Ref<Peg>& peg : pegs) {
        Transform& t = peg->transform();
        peg->originalScale = t.localScale().xy();
        t.SetLocalScale({0.0f, 0.0f, 0.0f});
    }
}

void PegManager::SetupPegs() {
    ConvertPegs();
    StartRoutine(SetupPegsRoutine());
}

void PegManager::ConvertDrawnPegs(PegKind kind, int amount) {
    auto eligible = [&](int i) {
        const Peg* peg = pegs[static_cast<std::size_t>(i)].get();
        return peg && !peg->kind && peg->pegMaterial != PegMaterial::Metal;
    };
    std::vector<int>& record = drawn.converted[static_cast<std::size_t>(kind)];
    for (int k = 0; k < amount; ++k) {
        const int idx = DrawUntil(static_cast<int>(pegs.size()), eligible);
        if (idx < 0) return;  // nothing left to convert
        pegs[static_cast<std::size_t>(idx)]->Convert(kind);
        record.push_back(idx);
    }
}

void PegManager::ConvertPegs() {
    counts = LowerSpecialCounts(static_cast<int>(pegs.size()), counts);
    for (const PegKindDescription& d : PegKinds())
        ConvertDrawnPegs(d.kind, counts[d.kind]);
}

Routine PegManager::SetupPegsRoutine() {
    // A copy of the list: a peg destroyed meanwhile reads as empty and is skipped.
    const std::vector<Ref<Peg>> order = pegs;
    for (const Ref<Peg>& peg : order) {
        if (!peg) continue;
        peg->SpawnPeg();
        co_await WaitForSeconds{0.035f};
    }
    if (Callback finish = FinishSetup) finish();
}

void PegManager::AddPegToHitList(Peg& pegToAdd) {
    hitPegs.emplace_back(pegToAdd);
}

int PegManager::GetPegsHitAmount() const {
    return static_cast<int>(hitPegs.size());
}

int PegManager::GetRemainingPegs() const {
    int remaining = 0;
    for (const Ref<Peg>& peg : pegs)
        if (peg && !peg->hit && peg->pegMaterial != PegMaterial::Metal) ++remaining;
    return remaining;
}

Routine PegManager::EvaluateCurrentPegsRoutine() {
    co_await WaitForSeconds{0.5f};
    // By index: nothing adds to the list while counting, but a count may reach back in.
    for (std::size_t i = 0; i < hitPegs.size(); ++i) {
        if (Peg* peg = hitPegs[i].get()) peg->CountPeg();
        co_await WaitForSeconds{0.05f};
    }
    hitPegs.clear();
    // A copy: the notification may assign a new one while it runs.
    if (Callback finish = FinishEvaluation) finish();
}

void PegManager::EvaluateCurrentPegs() {
    StartRoutine(EvaluateCurrentPegsRoutine());
}

}  // namespace hexpeg
