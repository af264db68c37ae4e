// ResultsManager: the results screen. For now only the final score it hands the platform.
#pragma once

#include "platform/core/Singleton.h"

namespace hexpeg {

class ResultsManager : public platform::Singleton<ResultsManager> {
public:
    /// The match's final score as the results screen last computed it (0 before it has).
    int GetFinalScore() const { return finalScore; }

    int finalScore = 0;
};

}  // namespace hexpeg
